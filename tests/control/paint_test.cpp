// What the shown control paints as a user plays, loads and selects, a part at a time, against the
// window painted whole: after every step the window holds the same pixels, one for one. A move
// paints neither the table nor the grid whole.
#include <QEvent>
#include <QImage>
#include <QObject>
#include <QPaintEvent>
#include <QPixmap>
#include <QScreen>
#include <QScrollBar>
#include <QWidget>
#include <cstdlib>
#include <fstream>
#include <map>
#include <sstream>
#include <tuple>
#include <utility>

#include "control_fixture.h"
#include "dialogs/fopinion.h"
#include "support/tempdir.h"

namespace tav::testing {
namespace {

// Counts the paint events that cover all that shows of a widget.
class WholePaints : public QObject {
 public:
  bool eventFilter(QObject* watched, QEvent* event) override {
    auto* widget = qobject_cast<QWidget*>(watched);
    if (event->type() != QEvent::Paint || !widget) return false;
    if (static_cast<QPaintEvent*>(event)->rect().contains(widget->visibleRegion().boundingRect()))
      ++paints;
    return false;
  }
  int paints = 0;
};

// Keeps the rectangles that paint events ask of a widget.
class PaintedRects : public QObject {
 public:
  bool eventFilter(QObject*, QEvent* event) override {
    if (event->type() == QEvent::Paint) painted += static_cast<QPaintEvent*>(event)->region();
    return false;
  }
  QRegion painted;
};

// The Opera Game (Paris, 1858), as from and to squares: captures on both wings, a bishop check,
// castling long and a mate.
constexpr const char* kOperaGame =
    "e2e4 e7e5 g1f3 d7d6 d2d4 c8g4 d4e5 g4f3 d1f3 d6e5 f1c4 g8f6 f3b3 d8e7 b1c3 c7c6 c1g5 b7b5 "
    "c3b5 c6b5 c4b5 b8d7 e1c1 a8d8 d1d7 d8d7 h1d1 e7e6 b5d7 f6d7 b3b8 d7b8 d1d8";

class PaintTest : public ControlFixture {
 public:
  QWidget& window() { return *ctl->surface().Widget()->window(); }
  // The move grid's own scroll bar; nullptr when it has none.
  QScrollBar* grid_bar() {
    return ctl->Get_kMoveGrid().Widget()->findChild<QScrollBar*>(QString(),
                                                                 Qt::FindDirectChildrenOnly);
  }

  // The window as the screen shows it once the events have run, with the paints asked for.
  QImage on_screen() {
    QApplication::processEvents();
    QWidget& w = window();
    return w.screen()->grabWindow(w.winId()).toImage();
  }

  // Expects the window to show what it shows painted whole, and leaves it painted whole. A whole
  // repaint of the window need not reach every child on every platform, so what is shown is also
  // held to the window drawn anew.
  void expect_as_painted_whole(const std::string& step) {
    expect_as_drawn_directly(step);
    const QImage shown = on_screen();
    window().repaint();
    const QImage whole = on_screen();
    ASSERT_FALSE(whole.isNull()) << step;
    ASSERT_EQ(shown.size(), whole.size()) << step;
    int differ = 0;
    QPoint first;
    for (int y = 0; y < whole.height(); ++y)
      for (int x = 0; x < whole.width(); ++x)
        if (shown.pixel(x, y) != whole.pixel(x, y) && differ++ == 0) first = QPoint(x, y);
    EXPECT_EQ(differ, 0) << step << ": first at " << first.x() << "," << first.y();
    if (differ) {
      shown.save(QString::fromStdString("paint_shown.png"));
      whole.save(QString::fromStdString("paint_whole.png"));
    }
  }

  // Expects the window on screen to show what it shows drawn anew into a pixmap of its own, where
  // every part paints again (the scroll bar by the toolkit's own paint). Cells and labels drawn
  // from kept pictures take the same pictures there; what a picture shows is held by the tests
  // that read its colours.
  void expect_as_drawn_directly(const std::string& step) {
    const QImage shown = on_screen();
    const QImage drawn = window().grab().toImage().convertToFormat(shown.format());
    ASSERT_EQ(shown.size(), drawn.size()) << step;
    int differ = 0;
    QPoint first;
    for (int y = 0; y < drawn.height(); ++y)
      for (int x = 0; x < drawn.width(); ++x)
        if (shown.pixel(x, y) != drawn.pixel(x, y) && differ++ == 0) first = QPoint(x, y);
    EXPECT_EQ(differ, 0) << step << ": first at " << first.x() << "," << first.y();
  }

  void move(const std::string& from_to) {
    const std::string from = from_to.substr(0, 2), to = from_to.substr(2, 2);
    game->ManMoved(from, game->Get_Man(from), to, game->Get_Man(to));
  }

  // The knights out and back n times, then the Opera Game, with a variation and comments: more
  // rows than the grid shows.
  std::string long_game_text(int knight_rounds) {
    std::ostringstream text;
    text << "[White \"Morphy\"]\n[Black \"Duke Karl and Count Isouard\"]\n\n{Knights first} ";
    for (int i = 0; i < knight_rounds; ++i) text << "Nf3 Nf6 Ng1 Ng8 ";
    text << "e4 e5 Nf3 d6 (Nc6 Bb5 {the Spanish}) d4 Bg4 dxe5 Bxf3 Qxf3 dxe5 Bc4 Nf6 Qb3 Qe7 "
            "Nc3 c6 Bg5 b5 Nxb5 cxb5 Bxb5+ Nbd7 O-O-O Rd8 Rxd7 Rxd7 Rd1 Qe6 Bxd7+ Nxd7 Qb8+ Nxb8 "
            "Rd8# 1-0\n";
    return text.str();
  }

  testing_support::TempDir dir;
};

TEST_F(PaintTest, MovesLoadsAndSelectionsShowWhatTheWindowPaintedWholeShows) {
  show();
  start_play();
  expect_as_painted_whole("start");

  // Moves, dragged and dropped, then made as a drop makes them: the grid fills past what it shows
  // and scrolls.
  WholePaints table_paints, grid_paints;
  ctl->Get_kTable().Widget()->installEventFilter(&table_paints);
  ctl->Get_kMoveGrid().Widget()->installEventFilter(&grid_paints);
  drag_moves("g1f3 g8f6");
  expect_as_painted_whole("after two dragged moves");
  table_paints.paints = grid_paints.paints = 0;
  drag_moves("f3g1");
  on_screen();
  EXPECT_EQ(table_paints.paints, 0);
  EXPECT_EQ(grid_paints.paints, 0);
  move("f6g8");
  for (int round = 0; round < 8; ++round)
    for (const char* ply : {"g1f3", "g8f6", "f3g1", "f6g8"}) {
      move(ply);
      expect_as_painted_whole(std::string("knights ") + ply);
    }
  const std::string opera = kOperaGame;
  for (size_t i = 0; i + 4 <= opera.size(); i += 5) {
    move(opera.substr(i, 4));
    expect_as_painted_whole("Opera Game " + opera.substr(i, 4));
  }
  ASSERT_EQ(list().Get_PlyCount(), 2 + 4 * 8 + 2 + 33);
  ASSERT_FALSE(ctl->Get_kMoveGrid().RowIsVisible(1));  // the grid has scrolled

  // Selections: to the start (the grid scrolls back up), a step at a time, a click, the end.
  key(Qt::Key_Home);
  expect_as_painted_whole("Home");
  ASSERT_TRUE(ctl->Get_kMoveGrid().RowIsVisible(1));
  key(Qt::Key_Down);
  expect_as_painted_whole("Down");
  key(Qt::Key_Down);
  key(Qt::Key_Down);
  expect_as_painted_whole("Down twice");
  click_cell(3, 2);
  expect_as_painted_whole("click");
  key(Qt::Key_End);
  expect_as_painted_whole("End");
  key(Qt::Key_Up);
  expect_as_painted_whole("Up");

  // A load of a longer game over the one on the screen, a variation shown, and a new game.
  const std::string path = dir.file("long.pgn");
  std::ofstream(path, std::ios::binary) << long_game_text(10);
  ASSERT_EQ(game->LoadPGNFile(path), 0);
  expect_as_painted_whole("load");
  EXPECT_EQ(list().Get_PlyCount(), 40 + 33);
  key(Qt::Key_End);
  expect_as_painted_whole("End of the loaded game");
  key(Qt::Key_Home);
  expect_as_painted_whole("Home of the loaded game");
  game->NewGame();
  expect_as_painted_whole("new game");
  std::ofstream(path, std::ios::binary) << long_game_text(0);
  ASSERT_EQ(game->LoadPGNFile(path), 0);
  expect_as_painted_whole("load of a shorter game");

  ctl->Get_kTable().Widget()->removeEventFilter(&table_paints);
  ctl->Get_kMoveGrid().Widget()->removeEventFilter(&grid_paints);
}

// Loads and grid changes that come before the window paints what the one before asked for: each
// shows what the window painted whole shows. A long load shown at its end, a shorter game loaded
// over it at once, a variation's rows, and rows that move under cells written after them.
TEST_F(PaintTest, GridChangesBeforeThePaintShowWhatTheWindowPaintedWholeShows) {
  show();
  start_play();
  expect_as_painted_whole("start");
  const std::string path = dir.file("long.pgn");
  const std::string shorter = dir.file("shorter.pgn");
  std::ofstream(path, std::ios::binary) << long_game_text(40);
  std::ofstream(shorter, std::ios::binary) << long_game_text(1);

  ASSERT_EQ(game->LoadPGNFile(path), 0);
  key(Qt::Key_End);
  expect_as_painted_whole("the last rows of a long load");
  ASSERT_FALSE(ctl->Get_kMoveGrid().RowIsVisible(1));

  // Two loads with no paint between them, the first one left at its end.
  key(Qt::Key_End);
  ASSERT_EQ(game->LoadPGNFile(path), 0);
  ASSERT_EQ(game->LoadPGNFile(shorter), 0);
  expect_as_painted_whole("a shorter game loaded at once over a long one");
  EXPECT_EQ(list().Get_PlyCount(), 4 + 33);

  // The variation's line: its rows replace the main line's in the grid, and back.
  int32_t vary_row = -1, vary_col = -1;
  for (int32_t r = 1; r <= list().Get_LastGridRow() && vary_row < 0; ++r)
    for (int32_t c = 1; c <= 2; ++c)
      if (const cmovecell* v = list().Get_MoveCell(r, c);
          v && v->Get_CellType() == kCellVariation) {
        vary_row = r;
        vary_col = c;
        break;
      }
  ASSERT_GT(vary_row, 0);
  click_cell(vary_row, vary_col);
  key(Qt::Key_Return);
  ASSERT_NE(line()->Get_Index(), 1);
  expect_as_painted_whole("a variation's rows");
  key(Qt::Key_Home);
  ASSERT_EQ(line()->Get_Index(), 1);
  expect_as_painted_whole("back to the main line");

  // Rows that move under the cells shown: a row above shrinks, the fixed rows change, and cells
  // below are written before the paint.
  plat::FlexGrid& grid = ctl->Get_kMoveGrid();
  const int32_t height = grid.RowHeight(1);
  const std::string was = grid.TextMatrix(3, 1);
  grid.SetRowHeight(1, height / 2);
  grid.SetTextMatrix(3, 1, "Nh3?!");
  expect_as_painted_whole("a row shrunk above a cell written");
  grid.SetRowHeight(1, height);
  expect_as_painted_whole("the row grown back");
  grid.SetFixedRows(2);
  grid.SetTextMatrix(4, 2, "Nh6?!");
  expect_as_painted_whole("a fixed row added above a cell written");
  grid.SetFixedRows(1);
  grid.SetTextMatrix(3, 1, was);
  expect_as_painted_whole("the rows as they were");
}

// Counts the paint events of each widget.
class PaintCounts : public QObject {
 public:
  bool eventFilter(QObject* watched, QEvent* event) override {
    if (event->type() == QEvent::Paint) ++paints[watched];
    return false;
  }
  int of(QObject* widget) const { return paints.contains(widget) ? paints.at(widget) : 0; }
  std::map<QObject*, int> paints;
};

// A load paints the grid and its scroll bar once each, as the bar comes and as it goes; the board
// shows the loaded game from its start, as the new game before it did, and no square of it is
// painted again, although the load locks the board.
TEST_F(PaintTest, ALoadPaintsTheGridAndItsBarOnceAndNoSquare) {
  show();
  start_play();
  QWidget& grid = *ctl->Get_kMoveGrid().Widget();
  QScrollBar* bar = grid_bar();
  ASSERT_NE(bar, nullptr);
  const std::string path = dir.file("paints.pgn");
  struct Case {
    const char* what;
    int knight_rounds;
    bool bar_shown;
    int bar_paints;
  } cases[] = {
      {"a long game: the bar comes", 10, true, 1},
      {"a long game again: the bar stays", 12, true, 1},
      {"a short game: the bar goes", 0, false, 0},
  };
  for (const Case& c : cases) {
    game->NewGame();
    on_screen();
    PaintCounts counts;
    QApplication::instance()->installEventFilter(&counts);
    std::ofstream(path, std::ios::binary | std::ios::trunc) << long_game_text(c.knight_rounds);
    ASSERT_EQ(game->LoadPGNFile(path), 0) << c.what;
    on_screen();
    QApplication::instance()->removeEventFilter(&counts);
    EXPECT_EQ(bar->isVisible(), c.bar_shown) << c.what;
    EXPECT_EQ(counts.of(&grid), 1) << c.what;
    EXPECT_EQ(counts.of(bar), c.bar_paints) << c.what;
    EXPECT_FALSE(ctl->Get_kBoard().Enabled()) << c.what;
    // The start position (the men as the rules of the game place them).
    const std::pair<const char*, const char*> start[] = {{"a1", "R"}, {"e1", "K"}, {"h8", "r"},
                                                         {"d8", "q"}, {"e2", "P"}, {"e7", "p"},
                                                         {"d4", ""},  {"h5", ""}};
    for (const auto& [name, man] : start) EXPECT_EQ(game->Get_Man(name), man) << c.what << name;
    for (int16_t i = 0; i < 64; ++i)
      EXPECT_EQ(counts.of(ctl->Get_kSquareLabel()[i].Widget()), 0) << c.what << " square " << i;
    expect_as_painted_whole(c.what);
  }
}

// The threads of the process, as the system lists them.
int ThreadCount() {
  std::ifstream status("/proc/self/status");
  std::string line;
  while (std::getline(status, line))
    if (line.rfind("Threads:", 0) == 0) return std::stoi(line.substr(8));
  return -1;
}

// The scroll bar a long game brings, its slider at either end and between, is drawn on the
// program's own thread: the toolkit shares out a fill of 96 scan lines or more to worker threads,
// and a process whose first load paints the bar would pay for making them.
TEST_F(PaintTest, TheScrollBarOfALongGameIsDrawnWithoutWorkerThreads) {
  show();
  start_play();
  QScrollBar* bar = grid_bar();
  ASSERT_NE(bar, nullptr);
  on_screen();
  const int threads = ThreadCount();
  ASSERT_GT(threads, 0);
  const std::string path = dir.file("threads.pgn");
  std::ofstream(path, std::ios::binary | std::ios::trunc) << long_game_text(40);
  ASSERT_EQ(game->LoadPGNFile(path), 0);
  on_screen();
  ASSERT_TRUE(bar->isVisible());
  // Far taller than a fill the toolkit keeps on its own thread.
  ASSERT_GE(bar->height(), 2 * 96);
  EXPECT_EQ(ThreadCount(), threads) << "at the end";
  key(Qt::Key_Home);
  on_screen();
  EXPECT_EQ(ThreadCount(), threads) << "at the start";
  for (int i = 0; i < 40; ++i) key(Qt::Key_Down);
  on_screen();
  EXPECT_EQ(ThreadCount(), threads) << "between";
  expect_as_painted_whole("the bar between its ends");
}

// An annotation written into the selected move's cell shows at once, on either colour's move: the
// cell's text changes while the selection stays where it was.
TEST_F(PaintTest, AnAnnotationOfTheSelectedMoveShowsInItsCell) {
  show();
  start_play();
  drag_moves("e2e4 e7e5 g1f3");
  const auto annotate = [this](int32_t row, int32_t col, const std::string& marks) {
    click_cell(row, col);
    expect_as_drawn_directly("selected before the annotation");
    script.OnModal([marks](plat::Form& form) {
      auto& dialog = dynamic_cast<fopinion&>(form);
      dialog.kOpinion.SetText(marks);
      dialog.kOKButton.SetValue(true);
    });
    script.PickMenuEntry("Add/Edit !?=");
    click_cell(row, col, Qt::RightButton);
  };
  annotate(2, 1, "!?");
  ASSERT_EQ(ctl->Get_kMoveGrid().TextMatrix(2, 1), "Nf3!?");
  ASSERT_EQ(selected(), "Nf3!?");
  expect_as_drawn_directly("White's move annotated");
  annotate(1, 2, "??");
  ASSERT_EQ(ctl->Get_kMoveGrid().TextMatrix(1, 2), "e5??");
  expect_as_drawn_directly("Black's move annotated");
  annotate(1, 2, "");
  ASSERT_EQ(ctl->Get_kMoveGrid().TextMatrix(1, 2), "e5");
  expect_as_drawn_directly("Black's annotation taken away");
}

// Black's column made to reach past the grid's right edge: its cells end at the scroll bar while it
// shows and at the edge while it does not, and show their new edge as it comes and goes, also
// where rows come or go below the rows shown and nothing scrolls. A blank row that comes shows.
TEST_F(PaintTest, CellsCutByTheScrollBarShowTheirNewEdgeAsItComesAndGoes) {
  show();
  start_play();
  plat::FlexGrid& grid = ctl->Get_kMoveGrid();
  grid.SetColWidth(2, static_cast<int32_t>(grid.Width()));
  QScrollBar* bar = grid_bar();
  ASSERT_NE(bar, nullptr);
  expect_as_drawn_directly("a wide column");
  // Rows added below the top row shown: the grid does not scroll.
  const int32_t rows = grid.Rows();
  grid.SetRows(rows + 1);
  expect_as_drawn_directly("a blank row came");
  grid.SetRows(rows);
  expect_as_drawn_directly("the blank row went");
  grid.SetRows(rows + 1);
  while (!bar->isVisible() && grid.Rows() < rows + 100) grid.SetRows(grid.Rows() + 1);
  ASSERT_TRUE(bar->isVisible());
  EXPECT_EQ(grid.TopRow(), 1);
  expect_as_drawn_directly("the scroll bar came");
  grid.SetRows(rows);
  ASSERT_FALSE(bar->isVisible());
  expect_as_drawn_directly("the scroll bar went");
}

// A part of the grid exposed alone, as where a window passed over it, shows what the grid drawn
// whole shows: each line of pixels painted on its own, the first line of each row among them.
TEST_F(PaintTest, EachLineOfTheGridPaintedAloneShowsAsTheGridDrawnWhole) {
  show();
  start_play();
  drag_moves("e2e4 e7e5 g1f3");
  on_screen();
  QWidget& grid = *ctl->Get_kMoveGrid().Widget();
  for (int y = 0; y < grid.height(); ++y) grid.repaint(QRect(0, y, grid.width(), 1));
  expect_as_drawn_directly("each line painted alone");
}

// A cell selected shows the selection's ground, and a cell of the same text not selected the
// grid's own, whichever of the two was painted first: on both colours' moves, the selection going
// down the grid and back up.
TEST_F(PaintTest, CellsOfOneTextSelectedAndNotShowTheirOwnGround) {
  show();
  start_play();
  for (const char* ply : {"g1f3", "g8f6", "f3g1", "f6g8", "g1f3", "g8f6"}) move(ply);
  plat::FlexGrid& grid = ctl->Get_kMoveGrid();
  const QRgb selected = plat::ToQColor(plat::vbHighlight).rgb();
  const QRgb ground = plat::ToQColor(grid.BackColor()).rgb();
  ASSERT_NE(selected, ground);
  // The colour on screen just inside the right edge of a cell (the moves stand at the left).
  const auto ground_of = [&](int32_t row, int32_t col) {
    float x, y;
    cell_point(row, col, x, y);
    const QPoint in_grid(plat::TwipsToPixelsX(x + static_cast<float>(grid.ColWidth(col)) / 2) - 4,
                         plat::TwipsToPixelsY(y));
    return on_screen().pixel(grid.Widget()->mapTo(&window(), in_grid)) & 0xFFFFFFu;
  };
  ASSERT_EQ(selected & 0xFFFFFFu, ground_of(3, 2)) << "Nf6, the last move, selected";
  EXPECT_EQ(ground & 0xFFFFFFu, ground_of(1, 2));
  // Row 1 and row 3 hold the same moves: "Nf3" and "Nf6".
  key(Qt::Key_Home);
  on_screen();
  for (const auto& [downs, row, col] : {std::tuple{1, 1, 1}, {1, 1, 2}, {3, 3, 1}, {1, 3, 2}}) {
    for (int i = 0; i < downs; ++i) key(Qt::Key_Down);
    const int32_t other = row == 1 ? 3 : 1;
    EXPECT_EQ(selected & 0xFFFFFFu, ground_of(row, col)) << row << "," << col << " selected";
    EXPECT_EQ(ground & 0xFFFFFFu, ground_of(other, col)) << other << "," << col << " not selected";
  }
  key(Qt::Key_Up);
  EXPECT_EQ(selected & 0xFFFFFFu, ground_of(3, 1)) << "back up to Nf3";
  EXPECT_EQ(ground & 0xFFFFFFu, ground_of(3, 2)) << "Nf6 left";
}

// The files' and ranks' labels are transparent: each shows the board's ground beneath it around
// its letter or figure, at its corners on both sides of the board.
TEST_F(PaintTest, TheFilesAndRanksShowTheBoardsGroundAroundThem) {
  show();
  start_play();
  const QImage shown = on_screen();
  const QRgb ground = plat::ToQColor(ctl->Get_kBoard().BackColor()).rgb() & 0xFFFFFFu;
  int labels = 0;
  for (auto* array : {&ctl->Get_kFileLabel(), &ctl->Get_kRankLabel()})
    for (const auto& [index, label] : *array) {
      QWidget* w = label->Widget();
      if (!w || !w->isVisible() || w->width() < 4 || w->height() < 4) continue;
      ++labels;
      for (const QPoint corner : {QPoint(1, 1), QPoint(w->width() - 2, w->height() - 2)})
        EXPECT_EQ(ground, shown.pixel(w->mapTo(&window(), corner)) & 0xFFFFFFu)
            << label->Caption() << " at " << corner.x() << "," << corner.y();
    }
  EXPECT_EQ(labels, 16);
}

// The squares, cells and scroll bar copied from kept pictures show what drawing them shows: the
// same text in a cell selected and not, a man on a light and a dark square, a captured man, the
// scroll bar at each end and between.
TEST_F(PaintTest, PartsShownFromKeptPicturesAreWhatTheToolkitDraws) {
  show();
  start_play();
  expect_as_drawn_directly("start");
  for (int round = 0; round < 8; ++round)
    for (const char* ply : {"g1f3", "g8f6", "f3g1", "f6g8"}) move(ply);
  expect_as_drawn_directly("knights, the last selected");
  const std::string opera = kOperaGame;
  for (size_t i = 0; i + 4 <= opera.size(); i += 5) {
    move(opera.substr(i, 4));
    expect_as_drawn_directly("Opera Game " + opera.substr(i, 4));
  }
  expect_as_drawn_directly("Opera Game");
  key(Qt::Key_Home);
  expect_as_drawn_directly("Home");
  // "Nf3" selected, then the same text left as another "Nf3" is selected.
  key(Qt::Key_Down);
  key(Qt::Key_Down);
  expect_as_drawn_directly("Down twice");
  for (int i = 0; i < 12; ++i) key(Qt::Key_Down);
  expect_as_drawn_directly("Down to the middle");
  key(Qt::Key_End);
  expect_as_drawn_directly("End");
}

// A move paints the cells it changes, not the grid below its last row nor beneath the scroll bar
// beside the cells; the scroll bar paints only the places the slider leaves and takes.
TEST_F(PaintTest, AMovePaintsTheRowsAndTheSliderItChanges) {
  show();
  start_play();
  QWidget& grid = *ctl->Get_kMoveGrid().Widget();
  QScrollBar* bar = grid_bar();
  ASSERT_NE(bar, nullptr);
  on_screen();
  PaintedRects grid_paints, bar_paints;
  grid.installEventFilter(&grid_paints);
  bar->installEventFilter(&bar_paints);

  // White's move adds a row: the rows below it stay as they are.
  move("e2e4");
  on_screen();
  ASSERT_EQ(list().Get_LastGridRow(), 1);
  const int row_height =
      plat::TwipsToPixelsY(static_cast<float>(ctl->Get_kMoveGrid().RowHeight(1)));
  const int header = plat::TwipsToPixelsY(static_cast<float>(ctl->Get_kMoveGrid().RowHeight(0)));
  EXPECT_FALSE(grid_paints.painted.isEmpty());
  EXPECT_LE(grid_paints.painted.boundingRect().bottom(), 1 + header + 2 * row_height);

  move("e7e5");
  // Moves until the grid scrolls: neither the grid's nor the bar's paints take the whole bar.
  const QRect bar_in_grid = bar->geometry();
  int scrolled_moves = 0;
  for (int round = 0; round < 20; ++round)
    for (const char* ply : {"g1f3", "g8f6", "f3g1", "f6g8"}) {
      const bool was_visible = bar->isVisible();
      const int before = bar->value();
      grid_paints.painted = bar_paints.painted = QRegion();
      move(ply);
      on_screen();
      ASSERT_EQ(list().Get_PlyCount(), 2 + 4 * round + (ply[0] == 'g' && ply[1] == '1' ? 1 : 0) +
                                           (ply[0] == 'g' && ply[1] == '8' ? 2 : 0) +
                                           (ply[0] == 'f' && ply[1] == '3' ? 3 : 0) +
                                           (ply[0] == 'f' && ply[1] == '6' ? 4 : 0));
      if (!was_visible || bar->value() == before) continue;
      ++scrolled_moves;
      // Beneath the bar the grid paints only where the bar paints.
      EXPECT_TRUE((grid_paints.painted & bar_in_grid)
                      .subtracted(bar_paints.painted.translated(bar_in_grid.topLeft()))
                      .isEmpty())
          << ply;
      EXPECT_FALSE(bar_paints.painted.isEmpty()) << ply;
      EXPECT_LT(bar_paints.painted.boundingRect().height(), bar->height()) << ply;
    }
  EXPECT_GT(scrolled_moves, 0);
  grid.removeEventFilter(&grid_paints);
  bar->removeEventFilter(&bar_paints);
}

// Counts the paint events of a widget that reach outside a part of it (the grid's rows, beside
// the scroll bar, which the grid paints beneath the bar where the bar changes).
class PaintsOutside : public QObject {
 public:
  explicit PaintsOutside(QRect part) : part_(part) {}
  bool eventFilter(QObject*, QEvent* event) override {
    if (event->type() == QEvent::Paint &&
        !part_.contains(static_cast<QPaintEvent*>(event)->region().boundingRect()))
      ++paints;
    return false;
  }
  int paints = 0;

 private:
  QRect part_;
};

// End and Home on a game far longer than the grid shows, and End again: the grid crosses hundreds
// of rows, yet the picture of its rows is moved on the screen at most once and painted once for
// the step, and the window shows what it shows painted whole.
TEST_F(PaintTest, EndAndHomeMoveTheGridsPictureOnceWhateverTheRowsCrossed) {
  show();
  start_play();
  const std::string path = dir.file("far.pgn");
  std::ofstream(path, std::ios::binary) << long_game_text(100);
  ASSERT_EQ(game->LoadPGNFile(path), 0);
  expect_as_painted_whole("load");
  plat::FlexGrid& grid = ctl->Get_kMoveGrid();
  QWidget& widget = *grid.Widget();
  ASSERT_GT(grid.Rows(), 200);
  ASSERT_NE(grid_bar(), nullptr);
  const QRect bar = grid_bar()->geometry();
  for (const auto& [qt_key, what] : {std::pair{Qt::Key_End, "End"}, std::pair{Qt::Key_Home, "Home"},
                                     std::pair{Qt::Key_End, "End again"}}) {
    on_screen();
    const int32_t top = grid.TopRow();
    const uint64_t moves = grid.PictureMoves();
    PaintsOutside counts(bar);
    widget.installEventFilter(&counts);
    key(qt_key);
    on_screen();
    widget.removeEventFilter(&counts);
    EXPECT_GT(std::abs(grid.TopRow() - top), 150) << what;
    EXPECT_LE(grid.PictureMoves() - moves, 1u) << what;
    EXPECT_EQ(counts.paints, 1) << what;
    expect_as_painted_whole(what);
  }
  // Up from the last move, then Down, until the grid scrolls: a row, by moving the picture once.
  for (const auto& [qt_key, what] :
       {std::pair{Qt::Key_Up, "Up"}, std::pair{Qt::Key_Down, "Down"}}) {
    const int32_t top = grid.TopRow();
    const uint64_t moves = grid.PictureMoves();
    for (int i = 0; i < 300 && grid.TopRow() == top; ++i) key(qt_key);
    on_screen();
    EXPECT_EQ(std::abs(grid.TopRow() - top), 1) << what;
    EXPECT_EQ(grid.PictureMoves() - moves, 1u) << what;
    expect_as_painted_whole(what);
  }
}

}  // namespace
}  // namespace tav::testing
