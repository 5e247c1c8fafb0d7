/*
 * Stands in for the user in tests, from two sides. A Script installs itself as the service and
 * form script; a request that needs an answer takes the front of the queue for its kind and is
 * logged. With that queue empty it falls back to the default button, a cancel or doing nothing,
 * and raises one shared unanswered count, so answers must be queued before the request arrives.
 * The free functions play the input side: they send Qt events straight to a control's widget and
 * return once these are handled.
 */
#include "platform/testing/script.h"

#include <QApplication>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QWidget>

#include "platform/forms/dragrouter.h"
#include "platform/services/msgbox.h"

namespace plat::test {

namespace {

// Drops a "&" that has another character after it, so "&File" gives "File". Of a doubled one the
// first stays: "A && B" gives "A & B". A "&" at the very end is kept.
std::string WithoutAmpersands(const std::string& caption) {
  std::string out;
  for (size_t i = 0; i < caption.size(); ++i) {
    if (caption[i] == '&' && i + 1 < caption.size() && caption[i + 1] != '&') continue;
    out += caption[i];
  }
  return out;
}

// The visible entries of a menu, depth first, with their captions as shown.
void VisibleEntries(Menu& menu, const std::string& prefix,
                    std::vector<std::pair<std::string, Menu*>>& out) {
  for (Menu* m : menu.Items()) {
    if (!m->Visible()) continue;
    std::string caption = prefix + WithoutAmpersands(m->Caption());
    out.emplace_back(caption, m);
    if (!m->Items().empty()) VisibleEntries(*m, caption + "/", out);
  }
}

// The low four bits choose the button set and bits 8 and 9 the default button in it: 260 gives set
// 4 and index 1, so vbNo. An unknown set counts as OK alone, and an index past the set gives its
// first button.
int32_t DefaultAnswer(int32_t buttons) {
  static const std::vector<std::vector<int32_t>> kAnswers = {
      {vbOK},        {vbOK, vbCancel},   {vbAbort, vbRetry, vbIgnore}, {vbYes, vbNo, vbCancel},
      {vbYes, vbNo}, {vbRetry, vbCancel}};
  size_t kind = static_cast<size_t>(buttons & 0xF);
  const auto& answers = kind < kAnswers.size() ? kAnswers[kind] : kAnswers[0];
  size_t def = static_cast<size_t>((buttons >> 8) & 0x3);
  return def < answers.size() ? answers[def] : answers[0];
}

QWidget* WidgetOf(Control& control) {
  QWidget* w = control.Widget();
  if (!w) throw Error(91, "The control has no window");
  return w;
}

QPoint PixelsOf(float x, float y) { return QPoint(TwipsToPixelsX(x), TwipsToPixelsY(y)); }

}  // namespace

// The scripts found here are put back by the destructor, so nested Scripts must end in reverse
// order of creation.
Script::Script()
    : previous_services_(InstalledServiceScript()), previous_forms_(InstalledFormScript()) {
  InstallServiceScript(this);
  InstallFormScript(this);
}

Script::~Script() {
  InstallServiceScript(previous_services_);
  InstallFormScript(previous_forms_);
}

void Script::AnswerMsgBox(int32_t answer) { msgbox_answers_.push_back(answer); }
void Script::OnModal(std::function<void(Form&)> handler) {
  modal_handlers_.push_back(std::move(handler));
}
void Script::PickMenuEntry(const std::string& caption_or_name) {
  menu_picks_.push_back(caption_or_name);
}
void Script::AnswerOpen(const std::string& path) { open_answers_.emplace_back(path); }
// An empty optional is a queued cancel: it uses up an answer and is not counted as unanswered.
void Script::CancelOpen() { open_answers_.emplace_back(std::nullopt); }
void Script::AnswerColor(OleColor colour) { color_answers_.emplace_back(colour); }
void Script::CancelColor() { color_answers_.emplace_back(std::nullopt); }

int32_t Script::MsgBox(const std::string& text, int32_t buttons, const std::string& title) {
  int32_t answer;
  if (msgbox_answers_.empty()) {
    answer = DefaultAnswer(buttons);
    ++unanswered_;
  } else {
    answer = msgbox_answers_.front();
    msgbox_answers_.pop_front();
  }
  msgboxes_.push_back({text, buttons, title, answer});
  return answer;
}

bool Script::ShowOpen(CommonDialog& dialog) {
  // Logged before the answer overwrites FileName, so the record holds the name the caller
  // proposed.
  open_dialogs_.push_back({dialog.DialogTitle, dialog.InitDir, dialog.DefaultExt, dialog.FileName});
  if (open_answers_.empty()) {
    ++unanswered_;
    return false;
  }
  std::optional<std::string> answer = open_answers_.front();
  open_answers_.pop_front();
  if (!answer) return false;
  dialog.FileName = *answer;
  return true;
}

bool Script::ShowColor(CommonDialog& dialog) {
  color_dialogs_.push_back(dialog.DialogTitle);
  if (color_answers_.empty()) {
    ++unanswered_;
    return false;
  }
  std::optional<OleColor> answer = color_answers_.front();
  color_answers_.pop_front();
  if (!answer) return false;
  dialog.Color = *answer;
  return true;
}

void Script::WinHelp(const std::string& file, int32_t command, int32_t data) {
  help_.push_back({file, command, data});
}

void Script::ShowModal(Form& form) {
  modal_forms_.push_back(form.Name());
  if (modal_handlers_.empty()) {
    ++unanswered_;
    return;
  }
  // Taken off the queue before it runs, so a handler that brings up another modal form leaves that
  // form the next handler.
  auto handler = std::move(modal_handlers_.front());
  modal_handlers_.pop_front();
  handler(form);
}

Menu* Script::PopupMenu(Menu& menu) {
  std::vector<std::pair<std::string, Menu*>> entries;
  // A hidden entry takes its sub-entries with it, so neither is logged nor can be picked.
  VisibleEntries(menu, "", entries);
  PopupCall call;
  call.menu = menu.Name();
  for (const auto& e : entries)
    if (!e.second->IsSeparator()) call.entries.push_back(e.first);
  Menu* picked = nullptr;
  if (menu_picks_.empty()) {
    ++unanswered_;
  } else {
    std::string want = menu_picks_.front();
    menu_picks_.pop_front();
    if (!want.empty()) {
      std::string want_caption = WithoutAmpersands(want);
      for (const auto& e : entries) {
        std::string shown = WithoutAmpersands(e.second->Caption());
        // The first match wins, by own caption, by path such as "Edit/Copy", or by exact name.
        // Disabled entries, separators and parents of sub-entries are passed over, as a user could
        // not run them.
        if ((shown == want_caption || e.first == want_caption || e.second->Name() == want) &&
            e.second->Enabled() && !e.second->IsSeparator() && e.second->Items().empty()) {
          picked = e.second;
          call.picked = shown;
          break;
        }
      }
      // The pick is used up although nothing matched, so only this count shows the miss; ""
      // dismisses without counting.
      if (!picked) ++unanswered_;
    }
  }
  popups_.push_back(call);
  return picked;
}

void SendKey(Control& control, int qt_key, const std::string& text,
             Qt::KeyboardModifiers modifiers) {
  QWidget* w = WidgetOf(control);
  QWidget* target = w->focusProxy() ? w->focusProxy() : w;
  QKeyEvent press(QEvent::KeyPress, qt_key, modifiers, ToQString(text));
  QApplication::sendEvent(target, &press);
  QKeyEvent release(QEvent::KeyRelease, qt_key, modifiers, ToQString(text));
  // Handling the press may take the control's window away, and then no release is sent. The
  // Control object itself must outlive the press.
  if (control.Widget()) QApplication::sendEvent(target, &release);
}

void TypeText(Control& control, const std::string& text) {
  QString q = ToQString(text);
  for (QChar ch : q) {
    // Qt's letter keys have the codes of the capitals, so "a" and "A" both send 65 without Shift;
    // only the text carries the case.
    int key = ch.toUpper().unicode();
    std::string one = FromQString(QString(ch));
    SendKey(control, key, one);
  }
}

void MouseClick(Control& control, float x, float y, Qt::MouseButton button) {
  QWidget* w = WidgetOf(control);
  QPoint p = PixelsOf(x, y);
  QPointF global = w->mapToGlobal(QPointF(p));
  QMouseEvent press(QEvent::MouseButtonPress, QPointF(p), global, button, button, Qt::NoModifier);
  QApplication::sendEvent(w, &press);
  if (!control.Widget()) return;
  // In a release the button is the one let go, and the set of buttons still held is empty.
  QMouseEvent release(QEvent::MouseButtonRelease, QPointF(p), global, button, Qt::NoButton,
                      Qt::NoModifier);
  QApplication::sendEvent(w, &release);
}

void MouseDoubleClick(Control& control, float x, float y) {
  MouseClick(control, x, y);
  // Asked for again because the first click may have closed the window; the sequence then ends
  // quietly, where a control without a window at the start raises error 91.
  QWidget* w = control.Widget();
  if (!w) return;
  QPoint p = PixelsOf(x, y);
  QPointF global = w->mapToGlobal(QPointF(p));
  QMouseEvent dbl(QEvent::MouseButtonDblClick, QPointF(p), global, Qt::LeftButton, Qt::LeftButton,
                  Qt::NoModifier);
  QApplication::sendEvent(w, &dbl);
  if (!control.Widget()) return;
  QMouseEvent release(QEvent::MouseButtonRelease, QPointF(p), global, Qt::LeftButton, Qt::NoButton,
                      Qt::NoModifier);
  QApplication::sendEvent(w, &release);
}

void DragTo(Control& source, Control& target, float x, float y) {
  QWidget* s = WidgetOf(source);
  QWidget* t = WidgetOf(target);
  QPointF start = s->mapToGlobal(QPointF(2, 2));
  QPointF end = t->mapToGlobal(QPointF(PixelsOf(x, y)));
  QMouseEvent press(QEvent::MouseButtonPress, QPointF(2, 2), start, Qt::LeftButton, Qt::LeftButton,
                    Qt::NoModifier);
  QApplication::sendEvent(s, &press);
  // The source gets the move and release too, as Qt keeps sending the mouse to the pressed widget.
  // The end point is therefore in the source's coordinates and may lie outside it: a source at
  // 100,100 and an end at 300,150 give 200,50.
  QPointF mid_local = s->mapFromGlobal(end);
  QMouseEvent move(QEvent::MouseMove, mid_local, end, Qt::NoButton, Qt::LeftButton, Qt::NoModifier);
  QApplication::sendEvent(s, &move);
  QMouseEvent release(QEvent::MouseButtonRelease, mid_local, end, Qt::LeftButton, Qt::NoButton,
                      Qt::NoModifier);
  QApplication::sendEvent(s, &release);
}

}  // namespace plat::test
