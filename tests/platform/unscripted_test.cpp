// The services as a user meets them, without a script: the real modal loop, message box and menus,
// answered from a timer inside their event loops.
#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QApplication>
#include <QFontMetrics>
#include <QKeyEvent>
#include <QMenu>
#include <QMenuBar>
#include <QMessageBox>
#include <QTimer>

#include <string>
#include <utility>

#include "platform/forms/controlarray.h"
#include "platform/forms/controls.h"
#include "platform/forms/form.h"
#include "platform/forms/menu.h"
#include "platform/services/msgbox.h"
#include "platform/services/screen.h"

namespace {

using namespace plat;

// A bounded wait for a nested event loop that a zero timer is meant to answer: should the answer
// not come (a failed check inside the timer, a dialog that did not open), the loop is closed after
// a few seconds with a failure that says which one, instead of blocking until the run times out.
class Watchdog {
 public:
  explicit Watchdog(std::string what, Form* form = nullptr) : what_(std::move(what)), form_(form) {
    timer_.setSingleShot(true);
    QObject::connect(&timer_, &QTimer::timeout, [this] {
      ADD_FAILURE() << what_ << " was not answered within " << kSeconds << " s";
      if (QWidget* popup = QApplication::activePopupWidget()) popup->close();
      if (QWidget* modal = QApplication::activeModalWidget()) modal->close();
      if (form_ && form_->Visible()) form_->Hide();
    });
    timer_.start(kSeconds * 1000);
  }

 private:
  static constexpr int kSeconds = 5;
  std::string what_;
  Form* form_;
  QTimer timer_;
};

TEST(Unscripted, ModalShowRunsUntilTheFormIsHidden) {
  Form dialog("fpromote");
  CommandButton pick(dialog, "kPick");
  std::string choice;
  pick.Click = [&] {
    choice = "N";
    dialog.Hide();
  };
  Watchdog watchdog("the modal form", &dialog);
  QTimer::singleShot(0, [&] {
    EXPECT_TRUE(dialog.Modal());
    EXPECT_TRUE(dialog.Widget()->isVisible());
    pick.SetValue(true);
  });
  dialog.Show(vbModal);
  EXPECT_EQ(choice, "N");
  EXPECT_FALSE(dialog.Modal());
  EXPECT_FALSE(dialog.Visible());
  // Shown modelessly, a second modal show is refused.
  dialog.Show();
  try {
    dialog.Show(vbModal);
    FAIL() << "modal show of a shown form";
  } catch (const Error& e) {
    EXPECT_EQ(e.Number(), 400);
  }
  dialog.Unload();
}

TEST(Unscripted, ClosingTheWindowAsksQueryUnload) {
  Form form("fOptions");
  std::vector<int16_t> modes;
  bool refuse = true;
  form.QueryUnload = [&](int16_t& cancel, int16_t mode) {
    modes.push_back(mode);
    cancel = refuse ? 1 : 0;
  };
  form.Show();
  form.Widget()->close();
  EXPECT_TRUE(form.Visible());
  EXPECT_TRUE(form.Loaded());
  refuse = false;
  form.Widget()->close();
  EXPECT_FALSE(form.Visible());
  EXPECT_FALSE(form.Loaded());
  EXPECT_EQ(modes, (std::vector<int16_t>{vbFormControlMenu, vbFormControlMenu}));
}

TEST(Unscripted, MessageBoxAnswersWithTheButtonPressed) {
  SetAppTitle("Brevalt");
  QString title, text;
  int buttons = 0;
  Watchdog watchdog("the message box");
  QTimer::singleShot(0, [&] {
    auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
    ASSERT_NE(box, nullptr);
    title = box->windowTitle();
    text = box->text();
    buttons = static_cast<int>(box->buttons().size());
    EXPECT_EQ(box->icon(), QMessageBox::NoIcon);
    box->button(QMessageBox::No)->click();
  });
  EXPECT_EQ(MsgBox("Delete the 'Event' tag?\r\nAre you sure?", vbYesNo), vbNo);
  EXPECT_EQ(title, QString("Brevalt"));
  EXPECT_EQ(text, QString("Delete the 'Event' tag?\r\nAre you sure?"));
  EXPECT_EQ(buttons, 2);
  SetAppTitle("");
}

// A box of a short text under a long title is at least as wide as its title in the bold face
// title bars use, with room for the window's buttons. A box of a program that set no title has
// none of its own: its title bar shows the program's name, the display name where the program set
// one, and the box is as wide as that.
TEST(Unscripted, AMessageBoxIsAtLeastAsWideAsItsTitle) {
  const QString program = QGuiApplication::applicationName();
  struct Case {
    const char* text;
    const char* title;
    const char* name;     // the program's name
    const char* display;  // the program's display name; nullptr: none set (once set, it stays)
    const char* shown;    // in the title bar
  };
  for (const Case& c : {Case{"Major error", "PGN/KEL Chess Game Control", "p", nullptr,
                             "PGN/KEL Chess Game Control"},
                        Case{"No white king", "PGN/KEL Chess Game Control - Position", "p", nullptr,
                             "PGN/KEL Chess Game Control - Position"},
                        Case{"A text much longer than the title of the box it stands in, so long "
                             "that it alone makes the box wide",
                             "P", "p", nullptr, "P"},
                        Case{"Illegal move", "", "a_program_with_a_long_name", nullptr,
                             "a_program_with_a_long_name"},
                        Case{"Illegal move", "", "p", "A Program Whose Display Name Is Long",
                             "A Program Whose Display Name Is Long"}}) {
    QGuiApplication::setApplicationName(c.name);
    if (c.display) QGuiApplication::setApplicationDisplayName(c.display);
    int width = 0;
    QString title;
    Watchdog watchdog("the message box");
    QTimer::singleShot(0, [&] {
      auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
      ASSERT_NE(box, nullptr);
      title = box->windowTitle();
      width = box->width();
      box->button(QMessageBox::Ok)->click();
    });
    EXPECT_EQ(MsgBox(c.text, vbOKOnly, std::string(c.title)), vbOK);
    EXPECT_EQ(title, QString(c.title));
    QFont bold = QApplication::font();
    bold.setBold(true);
    const QFontMetrics fm(bold);
    EXPECT_GE(width, fm.horizontalAdvance(QString(c.shown)) + 3 * fm.height()) << c.shown;
  }
  QGuiApplication::setApplicationName(program);
  QGuiApplication::setApplicationDisplayName(program);
}

TEST(Unscripted, PopupMenuRunsThePickedEntry) {
  Form form("fControl");
  Menu pop(form, "popM1", "popM1");
  pop.SetVisible(false);
  Menu flip(pop, "popM1F", "Flip board");
  int flips = 0;
  flip.Click = [&] { ++flips; };
  Watchdog watchdog("the pop-up menu");
  QTimer::singleShot(0, [&] {
    auto* menu = qobject_cast<QMenu*>(QApplication::activePopupWidget());
    ASSERT_NE(menu, nullptr);
    menu->activeAction();
    menu->setActiveAction(flip.Action());
    flip.Action()->trigger();
    menu->close();
  });
  form.PopupMenu(pop);
  EXPECT_EQ(flips, 1);
}

TEST(Menus, TheBarShowsVisibleTopMenusAndArraysLoadInPlace) {
  Form form("fMain");
  form.Move(0, 0, 6000, 4500);
  Menu popup(form, "popM1", "popM1");
  popup.SetVisible(false);
  Menu(popup, "popM1F", "Flip board");
  // Only invisible top menus: no bar, the inner area is the whole form.
  EXPECT_FLOAT_EQ(form.ScaleHeight(), form.Height());
  Menu game(form, "mnuG", "&Game");
  Menu load(game, "mnuGL", "&Load");
  Menu sep(game, "mnuGSL", "-");
  ControlArray<Menu> recent(game, "mnuMF");
  recent.Add(1).SetCaption("1");
  Menu tail(game, "mnuMFL", "-");
  Menu exit(game, "mnuGX", "E&xit");
  recent.Load(2).SetCaption("b.pgn");
  recent.Load(3).SetCaption("c.pgn");
  EXPECT_LT(form.ScaleHeight(), form.Height());
  std::vector<std::string> order;
  for (Menu* m : game.Items())
    order.push_back(m->Name() + (m->Index() >= 0 ? std::to_string(m->Index()) : ""));
  EXPECT_EQ(order, (std::vector<std::string>{"mnuGL", "mnuGSL", "mnuMF1", "mnuMF2", "mnuMF3",
                                             "mnuMFL", "mnuGX"}));
  EXPECT_FALSE(recent[2].Visible());
  EXPECT_TRUE(sep.IsSeparator());
  ASSERT_EQ(game.SubMenu()->actions().size(), 7);
  EXPECT_EQ(game.SubMenu()->actions()[3], recent[2].Action());
  recent.Unload(3);
  EXPECT_EQ(game.Items().size(), 6u);
}

TEST(Focus, GotAndLostFocusAndRefusedFocus) {
  Form form("fFocus");
  TextBox a(form, "kA"), b(form, "kB");
  a.Move(0, 0, 1000, 300);
  b.Move(0, 400, 1000, 300);
  std::vector<std::string> events;
  a.GotFocus = [&] { events.push_back("a got"); };
  a.LostFocus = [&] { events.push_back("a lost"); };
  b.GotFocus = [&] { events.push_back("b got"); };
  // Not on screen: the focus is refused.
  EXPECT_THROW(a.SetFocus(), Error);
  form.Show();
  a.SetFocus();
  b.SetFocus();
  EXPECT_TRUE(b.HasFocus());
  EXPECT_EQ(events, (std::vector<std::string>{"a got", "a lost", "b got"}));
  b.SetVisible(false);
  EXPECT_THROW(b.SetFocus(), Error);
  a.SetEnabled(false);
  EXPECT_THROW(a.SetFocus(), Error);
}

TEST(Surface, AControlSurfaceSeesTheKeysOfItsChildren) {
  Form host("fMain");
  UserControl surface(&host, "tavrel");
  surface.SetKeyPreview(true);
  surface.Move(0, 0, 4000, 3000);
  PictureBox table(surface, "kTable");
  std::vector<int16_t> keys;
  surface.KeyDown = [&](int16_t& code, int16_t) { keys.push_back(code); };
  host.Show();
  table.SetFocus();
  QKeyEvent down(QEvent::KeyPress, Qt::Key_Down, Qt::NoModifier);
  QApplication::sendEvent(table.Widget(), &down);
  QKeyEvent end(QEvent::KeyPress, Qt::Key_End, Qt::ShiftModifier);
  QApplication::sendEvent(table.Widget(), &end);
  EXPECT_EQ(keys, (std::vector<int16_t>{vbKeyDown, vbKeyEnd}));
}

}  // namespace

namespace {

using namespace plat;

TEST(Surface, MovesIntoItsHostAndTellsWhenItIsShown) {
  UserControl surface(nullptr, "tavrel");
  surface.Move(150, 300, 6735, 2790);
  Label label(surface, "kWorkLabel");
  int shown = 0;
  surface.Show = [&] { ++shown; };
  Form host("fMain");
  PictureBox other(host, "kOther");
  surface.SetContainer(host);
  EXPECT_EQ(surface.Parent(), &host);
  EXPECT_EQ(host.Find("kWorkLabel"), &label);
  EXPECT_EQ(surface.Widget()->parentWidget(), host.ClientWidget());
  EXPECT_EQ(surface.Widget()->geometry().topLeft(),
            QPoint(TwipsToPixelsX(150), TwipsToPixelsY(300)));
  EXPECT_THROW(host.SetContainer(surface), Error);  // no container inside itself
  EXPECT_EQ(shown, 0);
  host.Show();
  EXPECT_EQ(shown, 1);
}

}  // namespace
