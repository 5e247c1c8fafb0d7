#include "platform/services/msgbox.h"

#include <QApplication>
#include <QFontMetrics>
#include <QGridLayout>
#include <QGuiApplication>
#include <QMessageBox>
#include <QPushButton>
#include <vector>

#include "platform/services/script.h"
#include "platform/services/vbtypes.h"
#include "platform/services/screen.h"

namespace plat {

namespace {

// A message box sizes itself to its text and buttons; a window manager cuts a longer title short.
// The box is made at least as wide as its title in the bold face title bars use, with room for
// the window's icon and its buttons on either side. A box without a title shows the program's
// name in its title bar.
void FitTitle(QMessageBox& box) {
  QFont bold = box.font();
  bold.setBold(true);
  const QFontMetrics fm(bold);
  const QString shown =
      box.windowTitle().isEmpty() ? QGuiApplication::applicationDisplayName() : box.windowTitle();
  const int need = fm.horizontalAdvance(shown) + 6 * fm.height();
  auto* grid = qobject_cast<QGridLayout*>(box.layout());
  if (!grid) return;
  grid->addItem(new QSpacerItem(need, 0, QSizePolicy::Minimum, QSizePolicy::Minimum),
                grid->rowCount(), 0, 1, grid->columnCount());
}

}  // namespace

int32_t MsgBox(const std::string& text, int32_t buttons, const std::optional<std::string>& title) {
  const std::string& shown_title = title ? *title : AppTitle();
  if (ServiceScript* script = InstalledServiceScript())
    return script->MsgBox(text, buttons, shown_title);
  if (!qobject_cast<QApplication*>(QCoreApplication::instance())) return vbCancel;

  struct Choice {
    QMessageBox::StandardButton button;
    int32_t answer;
  };
  std::vector<Choice> choices;
  switch (buttons & 0xF) {
    case vbOKCancel: choices = {{QMessageBox::Ok, vbOK}, {QMessageBox::Cancel, vbCancel}}; break;
    case vbAbortRetryIgnore:
      choices = {{QMessageBox::Abort, vbAbort},
                 {QMessageBox::Retry, vbRetry},
                 {QMessageBox::Ignore, vbIgnore}};
      break;
    case vbYesNoCancel:
      choices = {
          {QMessageBox::Yes, vbYes}, {QMessageBox::No, vbNo}, {QMessageBox::Cancel, vbCancel}};
      break;
    case vbYesNo: choices = {{QMessageBox::Yes, vbYes}, {QMessageBox::No, vbNo}}; break;
    case vbRetryCancel:
      choices = {{QMessageBox::Retry, vbRetry}, {QMessageBox::Cancel, vbCancel}};
      break;
    default: choices = {{QMessageBox::Ok, vbOK}}; break;
  }
  QMessageBox box(QMessageBox::NoIcon, ToQString(shown_title), ToQString(text));
  box.setTextFormat(Qt::PlainText);
  for (const Choice& c : choices) box.addButton(c.button);
  size_t def = static_cast<size_t>((buttons >> 8) & 0x3);
  if (def < choices.size()) box.setDefaultButton(choices[def].button);
  // Esc answers Cancel where there is one, OK for a lone OK button.
  for (const Choice& c : choices)
    if (c.answer == vbCancel || (choices.size() == 1)) box.setEscapeButton(c.button);
  FitTitle(box);
  box.exec();
  QAbstractButton* clicked = box.clickedButton();
  for (const Choice& c : choices)
    if (clicked == box.button(c.button)) return c.answer;
  return choices.size() == 1 ? vbOK : vbCancel;
}

}  // namespace plat
