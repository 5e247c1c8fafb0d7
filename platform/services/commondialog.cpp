/*
 * Runs the open-file and colour dialogs modally, with the object's own fields as both input and
 * result. An installed script is asked first, and then no window appears; otherwise the Qt dialog
 * runs, which needs a QApplication. With neither, the call ends as a cancel does.
 */
#include "platform/services/commondialog.h"

#include <QApplication>
#include <QColorDialog>
#include <QFileDialog>
#include <QFileInfo>

#include "platform/services/script.h"

namespace plat {

namespace {

// The dialog's name filter: the Filter pairs when given, else the pattern in FileName.
QString NameFilter(const CommonDialog& d) {
  QStringList parts = ToQString(d.Filter).split('|');
  // "Games|*.pgn;*.txt" becomes "Games (*.pgn *.txt)", as Qt separates patterns by blanks. A last
  // part without a partner is dropped, so an empty Filter yields no pairs.
  QStringList filters;
  for (qsizetype i = 0; i + 1 < parts.size(); i += 2)
    filters << QStringLiteral("%1 (%2)").arg(parts[i], QString(parts[i + 1]).replace(';', ' '));
  QString name = ToQString(d.FileName);
  if (filters.isEmpty() && (name.contains('*') || name.contains('?'))) filters << name;
  return filters.join(QStringLiteral(";;"));
}

void Cancelled(const CommonDialog& d) {
  // With CancelError off the caller gets no signal other than the unchanged field.
  if (d.CancelError) throw Error(cdlCancel, "Cancel was selected.");
}

}  // namespace

void CommonDialog::ShowOpen() {
  bool answered = false;
  if (ServiceScript* script = InstalledServiceScript()) {
    answered = script->ShowOpen(*this);
  } else if (qobject_cast<QApplication*>(QCoreApplication::instance())) {
    QFileDialog dialog(nullptr, ToQString(DialogTitle), ToQString(InitDir), NameFilter(*this));
    dialog.setFileMode(QFileDialog::ExistingFile);
    dialog.setAcceptMode(QFileDialog::AcceptOpen);
    if (!DefaultExt.empty()) dialog.setDefaultSuffix(ToQString(DefaultExt));
    QString name = ToQString(FileName);
    // A pattern such as "*.pgn" names no file to preselect.
    if (!name.isEmpty() && !name.contains('*') && !name.contains('?')) dialog.selectFile(name);
    if (dialog.exec() == QDialog::Accepted && !dialog.selectedFiles().isEmpty()) {
      FileName = FromQString(QFileInfo(dialog.selectedFiles().first()).absoluteFilePath());
      answered = true;
    }
  }
  if (!answered) Cancelled(*this);
}

void CommonDialog::ShowColor() {
  bool answered = false;
  if (ServiceScript* script = InstalledServiceScript()) {
    answered = script->ShowColor(*this);
  } else if (qobject_cast<QApplication*>(QCoreApplication::instance())) {
    QColor chosen = QColorDialog::getColor(ToQColor(Color), nullptr, ToQString(DialogTitle));
    // QColorDialog reports a cancel as an invalid colour, so Color is written only after a real
    // choice.
    if (chosen.isValid()) {
      Color = RGB(chosen.red(), chosen.green(), chosen.blue());
      answered = true;
    }
  }
  if (!answered) Cancelled(*this);
}

}  // namespace plat
