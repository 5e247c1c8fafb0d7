/*
 * Checks the platform's user-facing services: message boxes, modal forms, popup menus, file and
 * colour dialogs, the help window and the screen. Where a person would normally have to respond, a
 * test::Script stands in: answers are queued before the call that consumes them, and the requests
 * it recorded are read back afterwards. The help window tests mostly run without a script, on real
 * Qt widgets, and find the window among the application's top-level widgets. The app title, the
 * mouse pointer and the help window outlive a single call, so tests put them back before they end.
 */
#include <gtest/gtest.h>

#include <string>

#include <QApplication>
#include <QKeyEvent>
#include <QScreen>
#include <QTextBrowser>
#include <QWidget>

#include "platform/forms/controls.h"
#include "platform/forms/form.h"
#include "platform/forms/menu.h"
#include "platform/services/commondialog.h"
#include "platform/services/help.h"
#include "platform/services/msgbox.h"
#include "platform/services/screen.h"
#include "platform/sys/sysfiles.h"
#include "platform/testing/script.h"
#include "support/tempdir.h"

namespace {

using namespace plat;

TEST(MsgBoxScript, RecordsEveryBoxAndAnswersInOrder) {
  test::Script script;
  SetAppTitle("PGN/KEL ActiveX Control");
  script.AnswerMsgBox(vbNo);
  script.AnswerMsgBox(vbYes);
  EXPECT_EQ(
      MsgBox("Delete the 'Annotator' tag?\r\nAre you sure?", vbYesNo, std::string("Delete Tag?")),
      vbNo);
  EXPECT_EQ(MsgBox("Again?", vbYesNo), vbYes);
  // No queued answer: the default button answers, and the box counts as unanswered.
  EXPECT_EQ(MsgBox("Illegal move"), vbOK);
  // With no answer queued the default button decides, and vbDefaultButton2 makes that the second
  // one of Yes and No.
  EXPECT_EQ(MsgBox("Sure?", vbYesNo | vbDefaultButton2), vbNo);
  ASSERT_EQ(script.MsgBoxes().size(), 4u);
  EXPECT_EQ(script.MsgBoxes()[0].text, "Delete the 'Annotator' tag?\r\nAre you sure?");
  EXPECT_EQ(script.MsgBoxes()[0].buttons, vbYesNo);
  EXPECT_EQ(script.MsgBoxes()[0].title, "Delete Tag?");
  // The second call passed no title, so its box carries the application title set at the start.
  EXPECT_EQ(script.MsgBoxes()[1].title, "PGN/KEL ActiveX Control");
  // Four boxes met two queued answers, so 4 - 2 = 2 went unanswered. AllUsed checks the opposite:
  // that no queued answer was left over.
  EXPECT_EQ(script.Unanswered(), 2);
  EXPECT_TRUE(script.AllUsed());
  SetAppTitle("");
}

// A small modal dialog in the manner of the system's own: a text box, Done and Cancel.
class NameDialog : public Form {
 public:
  NameDialog() : Form("fName") {
    name.Move(120, 120, 2000, 285);
    done.SetCaption("Done");
    cancel.SetCaption("Cancel");
    // The text is stored before the form hides, because hiding is what lets the modal Show in Ask
    // return. Cancel hides without storing, so a dialog used once then yields an empty string.
    done.Click = [this] {
      result = name.Text();
      Hide();
    };
    cancel.Click = [this] { Hide(); };
    FormLoad = [this] { ++loads; };
  }
  std::string Ask() {
    Show(vbModal);
    std::string r = result;
    Unload();
    return r;
  }
  // As members the controls are built after the Form base they attach to and before the
  // constructor body that sets them up. The quoted names are what Find looks up in the script
  // callback.
  TextBox name{*this, "kName"};
  CommandButton done{*this, "kDoneButton"};
  CommandButton cancel{*this, "kCancelButton"};
  std::string result;
  int loads = 0;
};

TEST(ModalScript, ACallbackRunsTheFormWithoutAnEventLoop) {
  test::Script script;
  // The callback runs while Show(vbModal) is still in progress, so the form is visible and modal
  // inside it. Setting Done's value to true fires its Click, which stores the text and hides the
  // form, and Ask goes on.
  script.OnModal([](Form& f) {
    EXPECT_TRUE(f.Visible());
    EXPECT_TRUE(f.Modal());
    f.Find<TextBox>("kName")->SetText("Annotator");
    f.Find<CommandButton>("kDoneButton")->SetValue(true);
  });
  NameDialog dialog;
  EXPECT_EQ(dialog.Ask(), "Annotator");
  EXPECT_EQ(dialog.loads, 1);
  EXPECT_FALSE(dialog.Visible());
  EXPECT_FALSE(dialog.Loaded());
  ASSERT_EQ(script.ModalForms().size(), 1u);
  EXPECT_EQ(script.ModalForms()[0], "fName");

  // No handler: the form is hidden again at once, and the request counts as unanswered.
  NameDialog other;
  EXPECT_EQ(other.Ask(), "");
  // The one OnModal callback was used up by the first dialog, so just the second counts here.
  EXPECT_EQ(script.Unanswered(), 1);
}

TEST(ModalScript, QueryUnloadMayRefuse) {
  NameDialog dialog;
  // Starts at a value that is not vbFormCode, so a handler that never ran would fail the check
  // below.
  int16_t asked = -1;
  dialog.QueryUnload = [&](int16_t& cancel, int16_t mode) {
    asked = mode;
    // A nonzero cancel makes Unload give up, leaving the form loaded.
    cancel = 1;
  };
  dialog.Load();
  dialog.Unload();
  EXPECT_EQ(asked, vbFormCode);
  EXPECT_TRUE(dialog.Loaded());
}

TEST(PopupScript, PicksAVisibleEntryByCaptionOrName) {
  test::Script script;
  Form form("fControl");
  Menu pop(form, "popM1", "popM1");
  // Hiding the top menu does not stop PopupMenu from showing it; only its hidden entries are left
  // out.
  pop.SetVisible(false);
  Menu setup(pop, "popM1W", "Setup Window");
  Menu sep(pop, "popM1L1", "-");
  Menu flip(pop, "popM1F", "Flip board");
  Menu term(pop, "popG1TG", "Terminate...");
  Menu white(term, "popG1TGW", "1-0");
  std::vector<std::string> ran;
  setup.Click = [&] { ran.push_back("setup"); };
  flip.Click = [&] { ran.push_back("flip"); };
  white.Click = [&] { ran.push_back("1-0"); };
  setup.SetVisible(false);

  script.PickMenuEntry("Flip board");
  script.PickMenuEntry("Setup Window");  // hidden: nothing runs
  script.PickMenuEntry("popG1TGW");
  script.PickMenuEntry("");
  // Each popup takes the next queued pick: one by caption, one hidden, one by the name of a
  // submenu entry, one empty.
  for (int i = 0; i < 4; ++i) form.PopupMenu(pop);
  EXPECT_EQ(ran, (std::vector<std::string>{"flip", "1-0"}));
  ASSERT_EQ(script.Popups().size(), 4u);
  // The hidden entry and the separator are missing, and a submenu entry is listed with its
  // parent's caption as a path.
  EXPECT_EQ(script.Popups()[0].entries,
            (std::vector<std::string>{"Flip board", "Terminate...", "Terminate.../1-0"}));
  EXPECT_EQ(script.Popups()[0].picked, "Flip board");
  EXPECT_EQ(script.Popups()[1].picked, "");
  EXPECT_EQ(script.Unanswered(), 1);
}

TEST(DialogScript, FileAndColourDialogsAnswerOrCancel) {
  test::Script script;
  CommonDialog dlg;
  dlg.DialogTitle = "Load PGN File";
  dlg.InitDir = "/games";
  dlg.DefaultExt = "pgn";
  dlg.FileName = "*.pgn";
  dlg.CancelError = true;
  script.AnswerOpen("/games/one.pgn");
  script.CancelOpen();
  dlg.ShowOpen();
  EXPECT_EQ(dlg.FileName, "/games/one.pgn");
  try {
    dlg.ShowOpen();
    FAIL() << "a cancel with CancelError raises";
  } catch (const Error& e) {
    EXPECT_EQ(e.Number(), cdlCancel);
  }
  EXPECT_EQ(dlg.FileName, "/games/one.pgn");
  ASSERT_EQ(script.OpenDialogs().size(), 2u);
  EXPECT_EQ(script.OpenDialogs()[0].title, "Load PGN File");
  EXPECT_EQ(script.OpenDialogs()[0].init_dir, "/games");
  // Recorded as the dialog opened, so it still holds the pattern although FileName was later
  // replaced by the answer.
  EXPECT_EQ(script.OpenDialogs()[0].file_name, "*.pgn");

  CommonDialog colour;
  colour.DialogTitle = "Board Color";
  script.AnswerColor(RGB(128, 0, 0));
  script.CancelColor();
  colour.ShowColor();
  EXPECT_EQ(colour.Color, RGB(128, 0, 0));
  colour.ShowColor();  // cancelled without CancelError: nothing changes, nothing raised
  EXPECT_EQ(colour.Color, RGB(128, 0, 0));
  EXPECT_EQ(script.ColorDialogs(), (std::vector<std::string>{"Board Color", "Board Color"}));
}

TEST(HelpViewerTest, ShowsTheContextTopicAndTheContents) {
  testing_support::TempDir dir;
  std::string file = dir.path() + "/brevalt.hlp";
  ASSERT_TRUE(sys::WriteWholeFile(
      file,
      "<html><head><title>Brevalt Help</title></head><body>"
      "<h1>Contents</h1><p><a href=\"#context-1\">Read this first</a></p>"
      "<h2><a name=\"context-1\">Read this first</a></h2><p>Text.</p></body></html>"));
  // Context number 1 leads to the anchor "context-1" in the file; the contents request below
  // clears the anchor again.
  EXPECT_TRUE(WinHelp(file, HELP_CONTEXT, 1));
  HelpViewerState s = HelpViewer();
  EXPECT_TRUE(s.open);
  EXPECT_EQ(s.file, file);
  EXPECT_EQ(s.anchor, "context-1");
  EXPECT_TRUE(WinHelp(file, HELP_CONTENTS, 0));
  EXPECT_EQ(HelpViewer().anchor, "");
  EXPECT_TRUE(WinHelp(file, HELP_QUIT, 0));
  EXPECT_FALSE(HelpViewer().open);

  // A missing file is reported in a message box; scripted, the request is only recorded.
  {
    test::Script script;
    WinHelp(dir.path() + "/none.hlp", HELP_CONTEXT, 1);
    ASSERT_EQ(script.HelpRequests().size(), 1u);
    EXPECT_EQ(script.HelpRequests()[0].command, HELP_CONTEXT);
  }
}

// Escape closes the help window as its close box does.
TEST(HelpViewerTest, EscapeClosesIt) {
  testing_support::TempDir dir;
  const std::string file = dir.path() + "/brevalt.hlp";
  ASSERT_TRUE(sys::WriteWholeFile(file, "<html><body><p>Text.</p></body></html>"));
  ASSERT_TRUE(WinHelp(file, HELP_CONTENTS, 0));
  QTextBrowser* viewer = nullptr;
  for (QWidget* top : QApplication::topLevelWidgets())
    if (auto* browser = qobject_cast<QTextBrowser*>(top)) viewer = browser;
  ASSERT_TRUE(viewer);
  ASSERT_TRUE(HelpViewer().open);
  QKeyEvent escape(QEvent::KeyPress, Qt::Key_Escape, Qt::NoModifier);
  // sendEvent delivers at once, without the event loop, so the state can be checked on the next
  // line.
  QApplication::sendEvent(viewer, &escape);
  EXPECT_FALSE(HelpViewer().open);
}

// The help window opens wholly on the screen that shows the main window: the first time, and
// again after it was moved partly off the screen's free area or made larger than it.
TEST(HelpViewerTest, OpensWhollyOnTheMainWindowsScreen) {
  testing_support::TempDir dir;
  const std::string file = dir.path() + "/brevalt.hlp";
  ASSERT_TRUE(sys::WriteWholeFile(file, "<html><body><p>Text.</p></body></html>"));
  QWidget main_window;
  main_window.setGeometry(40, 40, 300, 200);
  main_window.show();
  // Lets the show take effect before the window is asked for its screen.
  QApplication::processEvents();
  ASSERT_TRUE(main_window.screen());
  const QRect area = main_window.screen()->availableGeometry();
  struct Case {
    const char* name;
    QRect before;  // where the window stood when asked again; null: closed
  };
  // Each rectangle breaks the rule in its own way. A 480-high window whose top is at bottom - 100
  // ends at bottom - 100 + 479, 379 pixels below the area.
  const Case cases[] = {
      {"opened", QRect()},
      {"below the bottom edge", QRect(area.left() + 10, area.bottom() - 100, 640, 480)},
      {"beyond the right edge", QRect(area.right() - 100, area.top() + 10, 640, 480)},
      {"above and left of the area", QRect(area.left() - 300, area.top() - 200, 640, 480)},
      {"larger than the area",
       QRect(area.left(), area.top(), area.width() + 200, area.height() + 200)},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ASSERT_TRUE(WinHelp(file, HELP_CONTENTS, 0));
    QTextBrowser* viewer = nullptr;
    for (QWidget* top : QApplication::topLevelWidgets())
      if (auto* browser = qobject_cast<QTextBrowser*>(top)) viewer = browser;
    ASSERT_TRUE(viewer);
    // For the first case the window is checked just as it opened. The others move the open window
    // and ask for help again, which must bring it back.
    if (!c.before.isNull()) {
      viewer->setGeometry(c.before);
      QApplication::processEvents();
      ASSERT_TRUE(WinHelp(file, HELP_CONTEXT, 1));
    }
    QApplication::processEvents();
    // The frame includes the title bar and borders, so these have to fit as well as the contents.
    const QRect frame = viewer->frameGeometry();
    EXPECT_TRUE(area.contains(frame))
        << frame.x() << "," << frame.y() << " " << frame.width() << "x" << frame.height();
    // Without a minimum size, a window shrunk to almost nothing would pass the containment check.
    EXPECT_GT(frame.width(), 100);
    EXPECT_GT(frame.height(), 100);
    // Closes the window so that the next case starts from a fresh opening.
    EXPECT_TRUE(WinHelp(file, HELP_QUIT, 0));
  }
}

TEST(ScreenTest, SizeInTwipsAndMousePointer) {
  EXPECT_GT(Screen::Width(), 0);
  EXPECT_GT(Screen::Height(), 0);
  Screen::SetMousePointer(vbHourglass);
  EXPECT_EQ(Screen::MousePointer(), vbHourglass);
  // The pointer is set back so that the hourglass does not stay on for later tests.
  Screen::SetMousePointer(vbDefault);
  EXPECT_EQ(Screen::MousePointer(), vbDefault);
  DoEvents();
}

}  // namespace
