// A host that lets the control go from a timer while one of the control's own window-event handlers
// runs the event loop (a key in the move grid, a drop with the promotion form open, the menus'
// dialogs and message boxes, a load or a measuring of the board made by a host's event handler):
// the handler runs to its end on a live control, which ends right after it returns, and the host
// goes on. Written as a container: nothing of the control library is linked, and the control's
// windows get the mouse and key events a user would give them.
#include <algorithm>
#include <functional>
#include <map>
#include <utility>
#include <vector>

#include <QApplication>
#include <QKeyEvent>
#include <QMenu>
#include <QImage>
#include <QMouseEvent>
#include <QPointer>
#include <QPushButton>
#include <QScreen>
#include <QScrollBar>
#include <QTimer>

#include "host_fixture.h"

namespace com_host {
namespace {

constexpr DISPID kBoardChanged = 1;
constexpr int32_t kSetupMode = 0;

// The cases' helpers are public: a case reaches them through the test object it is given.
class ReleaseInHandlerTest : public ControlHostTest {
 public:
  // One step of the host's timer: `act` runs once `ready` holds.
  struct Step {
    std::function<bool()> ready;
    std::function<void()> act;
  };

  // ---- the control's windows, as a container finds them ----

  // The control's surface: the one window inside the host's window.
  QWidget* surface() {
    auto inside = window_.findChildren<QWidget*>(QString(), Qt::FindDirectChildrenOnly);
    return inside.empty() ? nullptr : inside.front();
  }
  // The move grid: the one window of the control with a scroll bar of its own.
  QWidget* grid() {
    for (QWidget* w : surface()->findChildren<QWidget*>(QString(), Qt::FindDirectChildrenOnly))
      if (w->findChild<QScrollBar*>(QString(), Qt::FindDirectChildrenOnly)) return w;
    return nullptr;
  }
  // The `count` windows of one size that stand side by side in one window, in reading order: the
  // board's 64 squares (a8 first, h1 last, as White sees the board) or the chess box's 12 men.
  std::vector<QWidget*> cells(int count) {
    for (QWidget* parent : surface()->findChildren<QWidget*>()) {
      std::map<std::pair<int, int>, std::vector<QWidget*>> by_size;
      for (QWidget* w : parent->findChildren<QWidget*>(QString(), Qt::FindDirectChildrenOnly))
        if (w->isVisible()) by_size[{w->width(), w->height()}].push_back(w);
      for (auto& [size, group] : by_size) {
        if (static_cast<int>(group.size()) != count) continue;
        std::sort(group.begin(), group.end(), [](QWidget* a, QWidget* b) {
          return std::pair(a->y(), a->x()) < std::pair(b->y(), b->x());
        });
        return group;
      }
    }
    return {};
  }
  QWidget* square(const char* name) {
    std::vector<QWidget*> board = cells(64);
    if (board.size() != 64) return nullptr;
    return board[static_cast<size_t>((8 - (name[1] - '0')) * 8 + (name[0] - 'a'))];
  }
  // The middle of a cell of the move grid: its columns are 960 twips wide, its rows 240 high.
  static QPoint grid_cell(int row, int col) {
    const double dpi = QApplication::primaryScreen()->logicalDotsPerInchX();
    return {1 + static_cast<int>((col * 960 + 480) * dpi / 1440),
            1 + static_cast<int>((row * 240 + 120) * dpi / 1440)};
  }

  // ---- what a user does ----

  static void mouse(QWidget* w, QEvent::Type type, QPoint global, Qt::MouseButton button,
                    Qt::MouseButtons held) {
    QMouseEvent e(type, QPointF(w->mapFromGlobal(global)), QPointF(global), button, held,
                  Qt::NoModifier);
    QApplication::sendEvent(w, &e);
  }
  static QPoint middle(QWidget* w) { return w->mapToGlobal(w->rect().center()); }
  // Drags the man of one window onto another (the control's automatic drag mode).
  static void drag(QWidget* from, QWidget* to) {
    mouse(from, QEvent::MouseButtonPress, middle(from), Qt::LeftButton, Qt::LeftButton);
    mouse(from, QEvent::MouseMove, middle(to), Qt::NoButton, Qt::LeftButton);
    mouse(from, QEvent::MouseButtonRelease, middle(to), Qt::LeftButton, Qt::NoButton);
  }
  static void click(QWidget* w) {
    mouse(w, QEvent::MouseButtonPress, middle(w), Qt::LeftButton, Qt::LeftButton);
    mouse(w, QEvent::MouseButtonRelease, middle(w), Qt::LeftButton, Qt::NoButton);
  }
  // The grid menu: the right button pressed on a cell of the move grid.
  void grid_menu(int row, int col) {
    QWidget* g = grid();
    ASSERT_TRUE(g);
    mouse(g, QEvent::MouseButtonPress, g->mapToGlobal(grid_cell(row, col)), Qt::RightButton,
          Qt::RightButton);
  }
  // The board menu: the right button released over a square.
  void board_menu() {
    QWidget* s = square("d4");
    ASSERT_TRUE(s);
    mouse(s, QEvent::MouseButtonRelease, middle(s), Qt::RightButton, Qt::NoButton);
  }
  static QMenu* open_menu() { return qobject_cast<QMenu*>(QApplication::activePopupWidget()); }
  // Picks an entry of the open pop-up menu with the keyboard; the key waits in the menu's loop, so
  // that what the entry opens does not run inside the host's timer.
  static Step pick(const char* entry) {
    return {[] { return open_menu() != nullptr; },
            [entry] {
              QMenu* menu = open_menu();
              for (QAction* a : menu->actions())
                if (a->text().remove('&') == entry) menu->setActiveAction(a);
              ASSERT_TRUE(menu->activeAction()) << entry;
              QApplication::postEvent(
                  menu, new QKeyEvent(QEvent::KeyPress, Qt::Key_Return, Qt::NoModifier));
            }};
  }
  // The modal window open now, other than an open menu.
  static QWidget* modal() { return QApplication::activeModalWidget(); }
  static QPushButton* button(QWidget* window, const char* text) {
    if (!window) return nullptr;
    for (QPushButton* b : window->findChildren<QPushButton*>())
      if (b->isVisible() && b->text().remove('&') == text) return b;
    return nullptr;
  }
  // A modal window with the caption, or with the button when the caption is empty.
  static std::function<bool()> shown(const char* caption, const char* with_button = "") {
    return [=] {
      QWidget* w = modal();
      return w && (caption[0] ? w->windowTitle() == caption : button(w, with_button) != nullptr);
    };
  }
  static Step press(const char* text) {
    return {[] { return true; },
            [text] {
              QPushButton* b = button(modal(), text);
              ASSERT_TRUE(b) << text;
              b->click();
            }};
  }

  // ---- the host ----

  // Lets go of the control: the site closes it and every public object the host holds goes. The
  // game object kept (`kept_`, which does not hold the control) is asked at once how it answers.
  Step release_when(std::function<bool()> ready) {
    return {std::move(ready), [this] {
              site_->Close();
              for (ComPtr<IDispatch>* p : held_) *p = nullptr;
              released_ = true;
              Variant mode;
              if (kept_)
                kept_answer_ = CallByName(kept_.get(), "GameMode", DISPATCH_PROPERTYGET, {}, &mode);
            }};
  }
  // Delivers window events to the control (`user`) while a host timer takes the steps in order,
  // each once it is ready; the number of steps taken. A modal window that opens after the last
  // step is counted in `late_windows_` and closed.
  size_t run(const std::function<void()>& user, std::vector<Step> steps) {
    size_t next = 0;
    QTimer timer;
    timer.setInterval(0);
    QObject::connect(&timer, &QTimer::timeout, [&] {
      if (next < steps.size()) {
        if (!steps[next].ready || steps[next].ready()) steps[next++].act();
      } else if (QWidget* late = modal()) {
        ++late_windows_;
        QPushButton* b = button(late, "Cancel");
        if (!b) b = button(late, "OK");
        if (b)
          b->click();
        else
          late->close();
      }
    });
    timer.start();
    user();
    timer.stop();
    return next;
  }
  void load(IDispatch* game, const std::string& text) {
    std::string path = files_.file("game.pgn");
    plat::sys::WriteWholeFile(path, text);
    Variant r;
    ASSERT_EQ(CallByName(game, "LoadPGNFile", DISPATCH_METHOD, {Variant::Str(path)}, &r), S_OK);
    ASSERT_EQ(r.IntValue(), 0) << text;
  }

  ControlSite* site_ = nullptr;
  std::vector<ComPtr<IDispatch>*> held_;
  bool released_ = false;
  ComPtr<IDispatch> kept_;
  HRESULT kept_answer_ = S_OK;
  int late_windows_ = 0;
};

const char kFourMoves[] =
    "[Event \"Four\"]\n[White \"A\"]\n[Black \"B\"]\n[Result \"*\"]\n\n1. e4 e5 2. Nf3 Nc6 *\n";
// White's pawn on a7 promotes on a8. No result: a game with one takes no move.
const char kPromotion[] =
    "[Event \"Promotion\"]\n[SetUp \"1\"]\n[FEN \"4k3/P7/8/8/8/8/8/4K3 w - - 0 1\"]\n\n";

// The host lets the control go while a handler of the control's own windows runs the event loop,
// then the loop ends as the user ends it. The control ends after the handler; a new control in the
// same window loads a game.
TEST_F(ReleaseInHandlerTest, TheControlEndsAfterItsOwnHandlerReturns) {
  using Self = ReleaseInHandlerTest;
  struct Case {
    const char* name;
    const char* game;  // loaded first; none: the starting position
    bool setup;        // set-up mode first
    // What the user does before the release steps (a board cleared ...), and then.
    std::function<void(Self&)> before;
    std::function<void(Self&)> user;
    std::function<std::vector<Step>(Self&)> steps;
  };
  auto none = [](Self&) {};
  const Case cases[] = {
      {"a key in the move grid", kFourMoves, false, none,
       [](Self& t) {
         QKeyEvent down(QEvent::KeyPress, Qt::Key_Down, Qt::NoModifier);
         QApplication::sendEvent(t.grid(), &down);
       },
       [](Self& t) { return std::vector<Step>{t.release_when({})}; }},
      {"a key on the board", kFourMoves, false, none,
       [](Self& t) {
         QKeyEvent up(QEvent::KeyPress, Qt::Key_Up, Qt::NoModifier);
         QApplication::sendEvent(t.square("e2"), &up);
       },
       [](Self& t) { return std::vector<Step>{t.release_when({})}; }},
      {"a promotion with its form open", kPromotion, false, none,
       [](Self& t) { drag(t.square("a7"), t.square("a8")); },
       [](Self& t) {
         // The form's first man is the queen.
         auto queen = [] {
           std::vector<QWidget*> men;
           for (QWidget* w : modal()->findChildren<QWidget*>())
             if (w->isVisible() && w->findChildren<QWidget*>().empty()) men.push_back(w);
           return *std::min_element(men.begin(), men.end(), [](QWidget* a, QWidget* b) {
             return a->mapToGlobal(QPoint()).x() < b->mapToGlobal(QPoint()).x();
           });
         };
         return std::vector<Step>{t.release_when([] { return modal() != nullptr; }),
                                  {{}, [=] { click(queen()); }}};
       }},
      {"the grid menu's tags", kFourMoves, false, none, [](Self& t) { t.grid_menu(1, 1); },
       [](Self& t) {
         return std::vector<Step>{pick("Add/Edit Tags"), t.release_when(shown("PGN Tags")),
                                  press("Done")};
       }},
      {"the grid menu's annotation", kFourMoves, false, none, [](Self& t) { t.grid_menu(1, 1); },
       [](Self& t) {
         return std::vector<Step>{pick("Add/Edit !?="), t.release_when(shown("", "OK")),
                                  press("OK")};
       }},
      {"the grid menu's deletion to the end", kFourMoves, false, none,
       [](Self& t) { t.grid_menu(1, 2); },
       [](Self& t) {
         // Released once the menu has closed: in the deletion's own loop.
         return std::vector<Step>{pick("Delete to end"),
                                  t.release_when([] { return open_menu() == nullptr; })};
       }},
      {"a menu entry picked after the release", kFourMoves, false, none,
       [](Self& t) { t.grid_menu(1, 1); },
       [](Self& t) {
         // The entry's handler does not run: no "PGN Tags" dialog opens.
         return std::vector<Step>{t.release_when([] { return open_menu() != nullptr; }),
                                  pick("Add/Edit Tags")};
       }},
      {"the set-up window", nullptr, true, none, [](Self& t) { t.board_menu(); },
       [](Self& t) {
         return std::vector<Step>{pick("Setup Window"), t.release_when(shown("Game Startup")),
                                  press("Cancel")};
       }},
      {"the set-up's message box", nullptr, true,
       [](Self& t) {
         // An empty board, which "Setup Complete" refuses with a message.
         EXPECT_EQ(t.run([&] { t.board_menu(); }, {pick("Clear Board")}), 1u);
       },
       [](Self& t) { t.board_menu(); },
       [](Self& t) {
         return std::vector<Step>{pick("Setup Complete"), t.release_when(shown("", "OK")),
                                  press("OK")};
       }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    {
      ControlSite site;
      ASSERT_EQ(create(site), S_OK);
      ComPtr<IDispatch> game = part(site, "Game");
      ASSERT_TRUE(game);
      if (c.game) {
        load(game.get(), c.game);
      } else {
        ASSERT_EQ(CallByName(game.get(), "SetStartingPosition", DISPATCH_METHOD, {}), S_OK);
      }
      if (c.setup) {
        ASSERT_EQ(
            CallByName(game.get(), "GameMode", DISPATCH_PROPERTYPUT, {Variant::I4(kSetupMode)}),
            S_OK);
      }
      kept_ = std::move(game);
      kept_answer_ = S_OK;
      late_windows_ = 0;
      site_ = &site;
      held_ = {};
      released_ = false;
      c.before(*this);
      std::vector<Step> steps = c.steps(*this);
      EXPECT_EQ(run([&] { c.user(*this); }, steps), steps.size());
      EXPECT_TRUE(released_) << "the handler ran no event loop";
      // Let go, the control stops answering at once and opens no further window.
      EXPECT_EQ(kept_answer_, CO_E_OBJNOTCONNECTED);
      EXPECT_EQ(late_windows_, 0);
      kept_ = nullptr;
      // Ended from the event loop, right after the handler.
      QApplication::processEvents();
      EXPECT_TRUE(library_idle());
    }
    // The host goes on.
    ControlSite next;
    ASSERT_EQ(create(next), S_OK);
    ComPtr<IDispatch> game = part(next, "Game");
    load(game.get(), kFourMoves);
  }
}

// A host's handler of BoardChanged (a man dragged off the board in set-up mode) loads a game or
// sizes the board's men, both of which run the event loop, and the host's timer lets the control
// go meanwhile: the drop is dropped with the control.
TEST_F(ReleaseInHandlerTest, AHostsEventHandlerWorksInsideADrop) {
  struct Case {
    const char* name;
    std::function<void(IDispatch* game, IDispatch* board, const std::string& file)> call;
  };
  const Case cases[] = {
      {"a load",
       [](IDispatch* game, IDispatch*, const std::string& file) {
         Variant r;
         CallByName(game, "LoadPGNFile", DISPATCH_METHOD, {Variant::Str(file)}, &r);
       }},
      {"the board's man size",
       [](IDispatch*, IDispatch* board, const std::string&) {
         CallByName(board, "ManSize", DISPATCH_PROPERTYPUT, {Variant::I4(30)});
       }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ControlSite site;
    ASSERT_EQ(create(site), S_OK);
    ComPtr<IDispatch> game = part(site, "Game");
    ComPtr<IDispatch> board = part(site, "Board");
    ASSERT_EQ(CallByName(game.get(), "SetStartingPosition", DISPATCH_METHOD, {}), S_OK);
    ASSERT_EQ(CallByName(game.get(), "GameMode", DISPATCH_PROPERTYPUT, {Variant::I4(kSetupMode)}),
              S_OK);
    std::string file = game_file();
    // The square the man is dragged from, as the host's handler leaves it.
    QPointer<QWidget> from = square("e2");
    ASSERT_TRUE(from);
    QImage left;
    int raised = 0;
    auto sink = Make<EventSink>([&](DISPID id, DispParams&) {
      if (id != kBoardChanged || !game) return;
      ++raised;
      c.call(game.get(), board.get(), file);
      left = from->grab().toImage();
    });
    uint32_t cookie = 0;
    ASSERT_EQ(site.Advise(ptavrel::DIID_tavrelEvents, sink.get(), &cookie), S_OK);
    site_ = &site;
    held_ = {&game, &board};
    released_ = false;
    std::vector<QWidget*> box = cells(12);
    ASSERT_EQ(box.size(), 12u);
    EXPECT_EQ(run([&] { drag(from, box.front()); }, {release_when({})}), 1u);
    EXPECT_EQ(raised, 1);
    EXPECT_TRUE(released_);
    // The drop went with the control: the man stays on the square (its window goes only when the
    // control ends, from the event loop).
    ASSERT_TRUE(from);
    ASSERT_FALSE(left.isNull());
    EXPECT_EQ(from->grab().toImage(), left);
    QApplication::processEvents();
    sink = nullptr;
    EXPECT_TRUE(library_idle());
  }
}

}  // namespace
}  // namespace com_host
