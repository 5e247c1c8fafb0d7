// A seeded run of a few hundred operations of a user (play a legal move, insert a variation, play
// into one, delete to the end, delete a variation, add a result, navigate). After each one every
// cell stands where it says, each line's ply count matches the moves played into it, and selecting
// each move of the current line shows the position replayed from the line's start on plain board
// images, apart from the move executor. A longer run of the same operations checks that the grid
// shows what the list holds after each one.
#include <algorithm>
#include <cctype>
#include <map>
#include <random>

#include "movelist_fixture.h"
#include "shared/text.h"

namespace tav::testing {
namespace {

struct Move {
  std::string from, to, promote;
};

struct Position {
  std::string image, castling, ep;
};

// What a line must hold: its start and the moves played into it, in order.
struct LineModel {
  Position start;
  int32_t first_color = 1;
  std::vector<Move> moves;
  std::vector<Position> replayed;  // the positions after each move, as far as replayed
};

class MoveListRandom : public MoveListFixture, public ::testing::WithParamInterface<uint32_t> {
 public:
  void SetUp() override {
    MoveListFixture::SetUp();
    model["MAIN"] = LineModel{{kStart, "KQkq", "-"}, 1, {}, {}};
    rng.seed(GetParam());
  }

  int32_t pick(int32_t n) { return std::uniform_int_distribution<int32_t>(0, n - 1)(rng); }

  // Cells of the current list of the given types, in walk order.
  std::vector<std::pair<int32_t, int32_t>> cells_of(const cmovelist& l,
                                                    std::initializer_list<int32_t> types) {
    std::vector<std::pair<int32_t, int32_t>> found;
    for (int32_t r = 1; r < l.Get_GridRows(); ++r)
      for (int32_t c = 1; c <= 2; ++c) {
        const cmovecell* cell = l.Get_MoveCell(r, c);
        if (cell && std::find(types.begin(), types.end(), cell->Get_CellType()) != types.end())
          found.emplace_back(r, c);
      }
    return found;
  }

  std::string key() { return current().Get_GamelineKey(); }

  // Plays a legal move of the side to move on the current line when its board is free.
  bool play_legal() {
    if (locked() || model[key()].moves.size() >= 40) return false;
    cmovelist& l = list();
    const cmovecell* sel = l.Get_SelectedCell();
    const bool into_variation =
        sel && sel->Get_CellType() == kCellVariation && sel->Get_Text() == "???";
    int32_t side;
    if (into_variation)
      side = l.selected_col();
    else if (l.selected_row() == 0)
      side = current().Get_FirstMoveColor();
    else
      side = 3 - sel->Get_MoveDetail()->Get_MoveColor();
    cboard& board = *current().Get_Board();
    std::vector<Move> candidates;
    for (int32_t i = 0; i < 64; ++i) {
      csquare* square = board.Get_Square(i);
      if (square->Get_ManColor() != side) continue;
      std::string targets = lower_case(square->Get_EligibleSquares());
      bool pawn = square->Get_Man() == "P" || square->Get_Man() == "p";
      for (size_t k = 0; k + 2 <= targets.size(); k += 2) {
        std::string to = targets.substr(k, 2);
        bool promotes = pawn && (to[1] == '8' || to[1] == '1');
        candidates.push_back({square->Get_ANSquare(), to, promotes ? "Q" : ""});
      }
    }
    std::shuffle(candidates.begin(), candidates.end(), rng);
    const std::string before_key = key();
    for (const Move& m : candidates) {
      if (current().MovePiece(m.from, m.to, m.promote, "", "") != 0) continue;
      if (into_variation) {
        // The move went into a new variation line, which is current now.
        EXPECT_NE(key(), before_key);
        auto record = list().Get_MoveCell(1, side)->Get_MoveDetail();
        model[key()] = LineModel{
            {record->Get_BeforeImage(0), record->Get_CastlingFlags(0), record->Get_EPSquare(0)},
            side,
            {m},
            {}};
      } else {
        model[key()].moves.push_back(m);
      }
      return true;
    }
    return false;
  }

  void insert_variation() {
    auto cells = cells_of(list(), {kCellMove, kCellVariation});
    if (cells.empty()) return;
    auto [r, c] = cells[static_cast<size_t>(pick(static_cast<int32_t>(cells.size())))];
    list().SelectCell(r, c);
    list().InsertVariation();
    ASSERT_EQ(selected_text(), "???");
    if (pick(5) != 0) play_legal();
  }

  void enter_variation() {
    auto cells = cells_of(list(), {kCellVariation});
    std::vector<std::shared_ptr<cgameline>> lines;
    for (auto [r, c] : cells)
      if (auto line = list().Get_MoveCell(r, c)->Get_MoveDetail()->Get_VaryLine())
        lines.push_back(line);
    if (lines.empty()) return;
    game->SelectGameLine(
        lines[static_cast<size_t>(pick(static_cast<int32_t>(lines.size())))]->Get_Index());
    list().MoveLast();
    play_legal();
  }

  void delete_to_end() {
    const bool main_line = current().Get_Index() == 1;
    auto cells = cells_of(list(), {kCellMove, kCellVariation});
    // The menu offers no deletion of a variation line's first move.
    std::erase_if(cells, [&](auto rc) {
      if (main_line || rc.first != 1) return false;
      const cmovecell* white = list().Get_MoveCell(1, 1);
      return rc.second == 1 || white->Get_CellType() != kCellMove;
    });
    if (cells.empty()) return;
    auto [r, c] = cells[static_cast<size_t>(pick(static_cast<int32_t>(cells.size())))];
    size_t kept = 0;
    for (auto rc : cells_of(list(), {kCellMove}))
      if (rc < std::pair{r, c}) ++kept;
    list().SelectCell(r, c);
    list().DeleteToEnd(r, c);
    LineModel& m = model[key()];
    m.moves.resize(kept);
    if (m.replayed.size() > kept) m.replayed.resize(kept);
  }

  void delete_variation() {
    auto cells = cells_of(list(), {kCellVariation});
    if (cells.empty()) return;
    auto [r, c] = cells[static_cast<size_t>(pick(static_cast<int32_t>(cells.size())))];
    list().SelectCell(r, c);
    list().DeleteVariation(r, c);
  }

  void add_result() {
    if (current().Get_Index() != 1) return;
    cmovecell* last = list().Get_LastMoveCell();
    if (!list().CanAddResult(last->Get_Row(), last->Get_Col())) return;
    static const char* results[] = {"1-0", "0-1", "1/2-1/2", "*"};
    main().Let_Result(results[pick(4)]);
  }

  void navigate() {
    switch (pick(7)) {
      case 0: list().SelectCell(0, 0); break;  // Home, or [Back] on a variation
      case 1: list().MovePrevious(); break;
      case 2: list().MoveNext(); break;
      case 3: list().MoveLast(); break;
      case 4: list().SelectCell(pick(list().Get_GridRows() + 1), pick(3)); break;
      case 5: game->SelectGameLine(1 + pick(game->Get_GameLines())); break;
      default: list().MoveLast(); break;
    }
  }

  // A move played on a 64-character image by the rules alone, written apart from the move
  // executor: the man moves; a king's two-file step brings its rook round; a pawn's diagonal step
  // onto an empty square takes the pawn beside it; a pawn on the last rank becomes the promotion
  // letter of its colour. A double step leaves the square behind it as the en passant square, and
  // any move from or onto a king's or rook's home square strikes the rights that start there.
  static Position plain_move(const Position& before, const Move& m) {
    auto at = [](const std::string& square) {
      return static_cast<size_t>((square[1] - '1') * 8 + (square[0] - 'a'));
    };
    Position after = before;
    std::string& b = after.image;
    const size_t from = at(m.from), to = at(m.to);
    const char man = b[from];
    const bool white = man >= 'A' && man <= 'Z';
    const int file_step = (m.to[0] - m.from[0]), rank_step = (m.to[1] - m.from[1]);
    if ((man == 'P' || man == 'p') && file_step != 0 && b[to] == ' ')
      b[at(std::string{m.to[0], m.from[1]})] = ' ';
    if ((man == 'K' || man == 'k') && (file_step == 2 || file_step == -2)) {
      const char rank = m.from[1];
      const std::string rook_from{file_step > 0 ? 'h' : 'a', rank};
      const std::string rook_to{file_step > 0 ? 'f' : 'd', rank};
      b[at(rook_to)] = b[at(rook_from)];
      b[at(rook_from)] = ' ';
    }
    b[to] = man;
    b[from] = ' ';
    if ((man == 'P' && m.to[1] == '8') || (man == 'p' && m.to[1] == '1')) {
      const char letter = m.promote.empty() ? 'Q' : m.promote[0];
      b[to] = static_cast<char>(white ? std::toupper(letter) : std::tolower(letter));
    }
    after.ep = "-";
    if ((man == 'P' || man == 'p') && (rank_step == 2 || rank_step == -2))
      after.ep = std::string{m.from[0], static_cast<char>(m.from[1] + rank_step / 2)};
    std::string rights = before.castling == "-" ? "" : before.castling;
    const std::pair<const char*, const char*> homes[] = {{"e1", "KQ"}, {"h1", "K"}, {"a1", "Q"},
                                                         {"e8", "kq"}, {"h8", "k"}, {"a8", "q"}};
    for (const auto& [home, struck] : homes)
      if (m.from == home || m.to == home)
        for (const char* c = struck; *c; ++c) std::erase(rights, *c);
    after.castling = rights.empty() ? "-" : rights;
    return after;
  }

  // The positions after each move of a line, played from its start on plain images.
  void replay(LineModel& m) {
    if (m.replayed.size() == m.moves.size()) return;
    m.replayed.clear();
    Position p = m.start;
    for (const Move& move : m.moves) {
      p = plain_move(p, move);
      m.replayed.push_back(p);
    }
  }

  void check(int32_t step) {
    SCOPED_TRACE("after step " + std::to_string(step));
    ASSERT_EQ(grid_check(), "Checked OK")
        << "grid rows " << grid.Rows() << ", list rows " << list().Get_GridRows() << ", last op "
        << last_op << "\n"
        << ::testing::PrintToString(cells(list())) << "\n"
        << ::testing::PrintToString(grid_rows());
    // Every line of the game, and only these, with the moves played into it.
    for (auto it = model.begin(); it != model.end();)
      it = game->GamelineKeyToObject(it->first) ? std::next(it) : model.erase(it);
    ASSERT_EQ(static_cast<int32_t>(model.size()), game->Get_GameLines());
    for (int32_t i = 1; i <= game->Get_GameLines(); ++i) {
      auto line = game->Get_GameLine(i);
      ASSERT_TRUE(model.count(line->Get_GamelineKey())) << line->Get_GamelineKey();
      cmovelist& l = *line->Get_MoveList();
      EXPECT_EQ(l.Get_PlyCount(), static_cast<int32_t>(model[line->Get_GamelineKey()].moves.size()))
          << "line " << line->Get_GamelineKey();
      for (auto [r, c] : cells_of(l, {kCellVariation})) {
        const cmovecell* cell = l.Get_MoveCell(r, c);
        auto vary = cell->Get_MoveDetail()->Get_VaryLine();
        if (cell->Get_Text() == "???") {
          EXPECT_FALSE(vary);
        } else {
          ASSERT_TRUE(vary) << "variation cell " << r << "," << c;
          EXPECT_EQ(vary->Get_BackLine(), line);
        }
      }
    }
    // Selecting each move of the current line shows the replayed position.
    LineModel& m = model[key()];
    replay(m);
    cmovelist& l = list();
    const int32_t row = l.selected_row(), col = l.selected_col();
    auto moves = cells_of(l, {kCellMove});
    ASSERT_EQ(moves.size(), m.replayed.size());
    for (size_t k = 0; k < moves.size(); ++k) {
      // The move's record holds the positions before and after it.
      auto record = l.Get_MoveCell(moves[k].first, moves[k].second)->Get_MoveDetail();
      const Position& before = k == 0 ? m.start : m.replayed[k - 1];
      EXPECT_EQ(record->Get_BeforeImage(0), before.image) << "move " << k + 1;
      EXPECT_EQ(record->Get_BeforeImage(1), m.replayed[k].image) << "move " << k + 1;
      EXPECT_EQ(record->Get_CastlingFlags(1), m.replayed[k].castling) << "move " << k + 1;
      EXPECT_EQ(record->Get_EPSquare(1), m.replayed[k].ep) << "move " << k + 1;
      l.SelectCell(moves[k].first, moves[k].second);
      EXPECT_EQ(image(), m.replayed[k].image) << "move " << k + 1;
      EXPECT_EQ(current().Get_CastlingFlags(), m.replayed[k].castling) << "move " << k + 1;
      EXPECT_EQ(current().Get_EPSquare(), m.replayed[k].ep) << "move " << k + 1;
    }
    l.SelectCell(0, 1);  // the line's start, without leaving a variation
    EXPECT_EQ(image(), m.start.image);
    if (row != 0 || col != 0 || current().Get_Index() == 1) l.SelectCell(row, col);
  }

  std::map<std::string, LineModel> model;
  std::mt19937 rng;
  int32_t last_op = 0;

  bool last_played = false;

  // One change picked at random, weighted toward playing a move; returns what it picked, and
  // last_played says whether a move was played.
  int32_t random_change() {
    const int32_t op = pick(16);
    last_op = op;
    last_played = false;
    if (op < 5)
      last_played = play_legal();
    else if (op < 7)
      insert_variation();
    else if (op < 9)
      enter_variation();
    else if (op < 10)
      delete_to_end();
    else if (op < 11)
      delete_variation();
    else if (op < 12)
      add_result();
    else
      navigate();
    return op;
  }
};

TEST_P(MoveListRandom, EveryCellInPlaceAndEveryPositionReplayed) {
  const int32_t steps = 300;
  int32_t played = 0, cut = 0, lines_deleted = 0;
  for (int32_t step = 1; step <= steps; ++step) {
    const int32_t lines_before = game->Get_GameLines();
    const int32_t plies_before = list().Get_PlyCount();
    const int32_t op = random_change();
    if (last_played) ++played;
    if (op == 9 && list().Get_PlyCount() < plies_before) ++cut;
    if (game->Get_GameLines() < lines_before) ++lines_deleted;
    check(step);
    if (HasFatalFailure()) return;
  }
  // At the end every line, shown in turn, replays as played.
  for (int32_t i = 1; i <= game->Get_GameLines(); ++i) {
    game->SelectGameLine(i);
    ASSERT_EQ(current().Get_Index(), i);
    check(steps + i);
    if (HasFatalFailure()) return;
  }
  // The run reached every kind of change.
  EXPECT_GT(played, 50);
  EXPECT_GT(cut, 3);
  EXPECT_GT(lines_deleted, 3);
}

INSTANTIATE_TEST_SUITE_P(Seeds, MoveListRandom, ::testing::Values(20261214u, 7u, 4242u));

// The same operations, a longer run: after each one the grid shows what the current list holds.
// Every cell on the walk of the list's rows shows its text; the place the walk leaves out (column
// 2 of the last row, when it holds no move, variation or result) shows nothing.
class ShownCellsRandom : public MoveListRandom {
 public:
  void check_shown(int32_t step) {
    const cmovelist& l = list();
    ASSERT_EQ(grid.Rows(), l.Get_GridRows()) << "after step " << step;
    if (l.Get_GridRows() < 2) return;
    const int32_t last_row = l.Get_LastGridRow(), last_col = l.Get_LastGridCol();
    for (int32_t r = 0; r < l.Get_GridRows(); ++r)
      for (int32_t c = 0; c < 3; ++c) {
        const bool walked = r < last_row || c <= last_col;
        const std::string want = walked ? l.Get_MoveCell(r, c)->Get_Text() : "";
        ASSERT_EQ(grid.TextMatrix(r, c), want)
            << "cell " << r << "," << c << " after step " << step << ", last op " << last_op << "\n"
            << ::testing::PrintToString(cells(l)) << "\n"
            << ::testing::PrintToString(grid_rows());
      }
  }
};

TEST_P(ShownCellsRandom, TheGridShowsWhatTheListHoldsAfterEveryChange) {
  const int32_t steps = 1500;
  for (int32_t step = 1; step <= steps; ++step) {
    random_change();
    check_shown(step);
    if (HasFatalFailure()) return;
  }
}

INSTANTIATE_TEST_SUITE_P(Seeds, ShownCellsRandom, ::testing::Range(1u, 25u));

}  // namespace
}  // namespace tav::testing
