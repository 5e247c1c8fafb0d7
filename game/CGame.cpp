#include "game/CGame.h"

#include <algorithm>
#include <utility>

#include "board/cboard.h"
#include "game/cgameline.h"
#include "game/cmovelist.h"
#include "game/cpgntags.h"
#include "game/igamefile.h"
#include "game/itable.h"
#include "game/iuser.h"
#include "shared/error.h"
#include "shared/frame.h"
#include "shared/modstate.h"
#include "shared/road.h"

namespace tav {

namespace {
constexpr const char* kClass = "CGame";
constexpr int32_t kKeyRound = 10000;  // four-digit keys: 0000 to 9999
}  // namespace

CGame::CGame(table_factory make_table, std::shared_ptr<iuser> user)
    : user_(user ? std::move(user) : std::make_shared<quietuser>()), make_table_(make_table) {
  SetTrace();
  Frame(trace_, kClass, "Class_Initialize", {}, [&] {
    if (make_table) tbl_ = make_table(this);
    line_count_ = 0;
    lines_.assign(1, nullptr);
    CurrentIndex = 0;
    Orientation = 1;
  });
}

// The lines, the file object and the table end with the game; the lines go before the table.
CGame::~CGame() {
  Frame(trace_, kClass, "Class_Terminate", {}, [] {});
}

void CGame::Initialize(tavrel* control, std::unique_ptr<igamefile> file) {
  Frame(trace_, kClass, "Initialize", {}, [&] {
    control_ = control;
    lines_.resize(static_cast<size_t>(line_count_) + 1);
    PGNFile = std::move(file);
    if (PGNFile) PGNFile->Let_Game(this);
    Initialized = true;
  });
}

void CGame::SetTrace() {
  trace_ = trace_flag();
  if (!Initialized) return;
  if (tbl_) tbl_->SetTrace();
  for (int32_t i = 1; i <= line_count_; ++i)
    if (lines_[static_cast<size_t>(i)]) lines_[static_cast<size_t>(i)]->SetTrace();
}

trace_road CGame::road() const { return road_of({trace_}); }

ctbl* CGame::Get_tbl() { return tbl_ ? tbl_->Get_tbl() : nullptr; }

bool CGame::Get_PGNLoading() { return PGNLoading; }
void CGame::Let_PGNLoading(bool value, trace_road road) {
  PGNLoading = value;
  spares_selections_ = value && road.untraced();
}

CGame::pgn_build::pgn_build(CGame& game, bool spare_selections) : game_(game) {
  game.PGNLoading = true;
  game.spares_selections_ = spare_selections;
}

CGame::pgn_build::~pgn_build() {
  game_.PGNLoading = false;
  game_.spares_selections_ = false;
}

// ---- registry ----

std::string CGame::Get_UniqueKey() {
  return Frame(trace_, kClass, "Get_UniqueKey", {}, std::string(), [&](std::string& result) {
    const auto& used = key_index();
    // One round over every four-digit key at most: when all are in use there is none to give.
    for (int32_t tries = 0; tries < kKeyRound; ++tries) {
      key_counter_ = key_counter_ == 2147483647 ? 1 : key_counter_ + 1;
      std::string key = four_digit_key(key_counter_);
      if (!used.count(key)) {
        result = key;
        return;
      }
    }
    throw Error(errInvalidCall, "No free game-line key");
  });
}

const std::unordered_map<std::string, int32_t>& CGame::key_index() {
  if (!key_index_valid_) {
    key_index_.clear();
    for (int32_t i = 1; i <= line_count_; ++i)
      if (const auto& line = lines_[static_cast<size_t>(i)])
        key_index_.emplace(line->Get_GamelineKey(), i);
    key_index_valid_ = true;
  }
  return key_index_;
}

std::shared_ptr<cgameline> CGame::GamelineKeyToObject(const std::string& key) {
  const auto& index = key_index();
  auto found = index.find(key);
  if (found == index.end()) return nullptr;
  if (found->second <= line_count_) {
    const auto& line = lines_[static_cast<size_t>(found->second)];
    if (line && line->Get_GamelineKey() == key) return line;
  }
  // Not as kept: the lines are asked one by one.
  key_index_valid_ = false;
  for (int32_t i = 1; i <= line_count_; ++i) {
    auto& line = lines_[static_cast<size_t>(i)];
    if (line && line->Get_GamelineKey() == key) return line;
  }
  return nullptr;
}

std::shared_ptr<cgameline> CGame::Get_GameLine(int32_t index) {
  if (index < 1 || index > line_count_) return nullptr;
  return lines_[static_cast<size_t>(index)];
}

std::shared_ptr<cgameline> CGame::Get_CurrentGameLine() { return Get_GameLine(CurrentIndex); }

void CGame::SelectGameLine(int32_t index) {
  Frame(trace_, kClass, "SelectGameLine", {index}, [&] {
    store_comment();
    if (CurrentIndex > 0) {
      auto current = Get_CurrentGameLine();
      if (current && current->Get_Board()) current->Get_Board()->ResetHighlight(current->road());
    }
    if (index >= 1 && index <= line_count_) {
      CurrentIndex = index;
      lines_[static_cast<size_t>(index)]->ShowGameLine();
    }
  });
}

std::shared_ptr<cgameline> CGame::CreateGameLine(const std::string& key) {
  return create_line(key, false);
}

std::shared_ptr<cgameline> CGame::create_built_line(const std::string& key) {
  return create_line(key, true);
}

std::shared_ptr<cgameline> CGame::create_line(const std::string& key, bool built) {
  return Frame(trace_, kClass, "CreateGameLine", {key}, std::shared_ptr<cgameline>(),
               [&](std::shared_ptr<cgameline>& result) {
                 ++line_count_;
                 lines_.resize(static_cast<size_t>(line_count_) + 1);
                 auto line = std::make_shared<cgameline>();
                 lines_[static_cast<size_t>(line_count_)] = line;
                 if (line_count_ == 1) CurrentIndex = 1;
                 line->Let_Index(line_count_);
                 line->Let_GamelineKey(key);
                 // Later lines never come before an earlier one of the same key.
                 if (key_index_valid_) key_index_.emplace(key, line_count_);
                 if (built)
                   line->initialize_built(this);
                 else
                   line->Initialize(this);
                 result = line;
               });
}

// A line's place is its index while the game holds it; a line the game does not hold has none (0).
int32_t CGame::find_line(const cgameline* line) const {
  const int32_t hint = line->Get_Index();
  if (hint >= 1 && hint <= line_count_ && lines_[static_cast<size_t>(hint)].get() == line)
    return hint;
  for (int32_t i = 1; i <= line_count_; ++i)
    if (lines_[static_cast<size_t>(i)].get() == line) return i;
  return 0;
}

void CGame::DeleteGameLine(cgameline* line) {
  Frame(trace_, kClass, "DeleteGameLine", {}, [&] {
    if (!line) return;
    // A line deleted leaves its place empty until the outermost deletion ends; then the lines
    // left close up once, in one pass, instead of all lines after each one moving down at every
    // deletion. Until then every line keeps its place and index, and the current line its own.
    struct close_up_guard {
      CGame& game;
      bool outermost;
      ~close_up_guard() {
        if (!outermost) return;
        game.deleting_ = false;
        game.close_up_lines();
      }
    } close_up{*this, !deleting_};
    deleting_ = true;
    // Keeps the line alive while its variations go and it is taken out.
    std::shared_ptr<cgameline> keep;
    int32_t position = find_line(line);
    if (position > 0) keep = lines_[static_cast<size_t>(position)];
    if (line->Get_MoveList()) line->Get_MoveList()->ClearMovelist();
    position = find_line(line);
    if (position == 0) return;
    line->FreeObjects();
    key_index_valid_ = false;
    lines_[static_cast<size_t>(position)] = nullptr;
    if (CurrentIndex == position) CurrentIndex = 0;
  });
}

void CGame::close_up_lines() {
  int32_t kept = 0;
  for (int32_t i = 1; i <= line_count_; ++i) {
    auto& line = lines_[static_cast<size_t>(i)];
    if (!line) continue;
    ++kept;
    if (CurrentIndex == i) CurrentIndex = kept;
    if (kept == i) continue;
    line->Let_Index(kept);
    lines_[static_cast<size_t>(kept)] = std::move(line);
  }
  line_count_ = kept;
  lines_.resize(static_cast<size_t>(line_count_) + 1);
}

void CGame::ClearGame() {
  Frame(trace_, kClass, "ClearGame", {}, [&] {
    if (load_running_) return;
    store_comment();
    clear_lines();
  });
}

void CGame::clear_lines() {
  Frame(trace_, kClass, "clear_lines", {}, [&] {
    if (line_count_ > 0) DeleteGameLine(lines_[1].get());
    for (auto& line : lines_)
      if (line) line->FreeObjects();
    line_count_ = 0;
    lines_.assign(1, nullptr);
    key_index_valid_ = false;
    CurrentIndex = 0;
    // The tags belong to the game that went: a new or loaded game starts from the bare roster.
    if (PGNFile) Need(PGNFile->Get_PGNTags()).Reset();
  });
}

trace_road CGame::lines_road() const {
  trace_road result = road();
  for (int32_t i = 1; i <= line_count_; ++i)
    if (const auto& line = lines_[static_cast<size_t>(i)]) result = result.with(line->parts_road());
  return result;
}

void CGame::drop_lines() {
  std::vector<std::shared_ptr<cgameline>> going;
  going.swap(lines_);
  line_count_ = 0;
  lines_.assign(1, nullptr);
  key_index_valid_ = false;
  CurrentIndex = 0;
  for (auto& line : going)
    if (line) line->drop_parts();
}

void CGame::adopt_lines(CGame& source, trace_road road) {
  Frame(trace_, kClass, "adopt_lines", {}, [&] {
    if (&source == this || line_count_ > 0)
      throw Error(errInvalidCall, "Invalid procedure call or argument");
    lines_ = std::move(source.lines_);
    line_count_ = source.line_count_;
    CurrentIndex = source.CurrentIndex;
    source.lines_.assign(1, nullptr);
    source.line_count_ = 0;
    source.CurrentIndex = 0;
    source.key_index_valid_ = false;
    key_index_valid_ = false;
    for (int32_t i = 1; i <= line_count_; ++i) {
      cgameline& line = Need(lines_[static_cast<size_t>(i)]);
      line.move_to_game(this, road.with(line.parts_road()));
    }
  });
}

void CGame::store_comment() {
  if (!tbl_ || PGNLoading || !tbl_->Get_CommentChanged()) return;
  auto line = Get_CurrentGameLine();
  if (line && line->Get_MoveList()) line->Get_MoveList()->FlushComments();
}

// ---- public interface ----

void CGame::Let_Locked(bool value) {
  Frame(trace_, kClass, "Let_Locked", {value}, [&] {
    store_comment();
    Locked = value;
    Need(tbl_).Let_GameLocked(value);
    Need(tbl_).set_comment_locked(value);
  });
}

void CGame::Let_GameMode(int32_t mode) {
  Frame(trace_, kClass, "Let_GameMode", {mode}, [&] {
    store_comment();
    // Set-up begins: the main line notes the board it begins from.
    if (mode == kelgmSetup && GameMode != kelgmSetup && line_count_ >= 1)
      Need(Get_GameLine(1)).note_setup_start();
    GameMode = mode;
    itable& table = Need(tbl_);
    // Untraced, the two flags are stored together and the table laid out once; the traced road
    // lays it out after each flag and again at the end, to the same final layout (starting play
    // changes nothing the layout reads).
    const bool traced = road().traced();
    if (!traced && mode == kelgmSetup) {
      table.show_parts(false, true);
      return;
    }
    if (!traced && mode == kelgmPlay && !PGNLoading) {
      table.show_parts(true, false);
      Need(Get_GameLine(1)).StartPlay();
      return;
    }
    if (mode == kelgmSetup) {
      table.Let_ShowMoveGrid(false);
      table.Let_ShowChessBox(true);
    } else if (mode == kelgmPlay) {
      if (PGNLoading) {
        // While a file loads the table is laid out once, at the end of the load.
        if (table.Get_ShowMoveGrid()) table.Let_ShowMoveGrid(false);
        if (table.Get_ShowChessBox()) table.Let_ShowChessBox(false);
        Need(Get_GameLine(1)).StartPlay();
        return;
      }
      table.Let_ShowMoveGrid(true);
      table.Let_ShowChessBox(false);
      Need(Get_GameLine(1)).StartPlay();
    }
    table.DrawControl();
  });
}

int32_t CGame::LoadPGNFile(const std::string& szPGNFile) {
  // One load at a time: a load asked for while one runs is refused.
  if (load_running_) return 1;
  load_running_ = true;
  int32_t result = Frame(trace_, kClass, "LoadPGNFile", {szPGNFile}, int32_t{1}, [&](int32_t& res) {
    // A comment still in the box belongs to the game shown, which a failed load keeps.
    store_comment();
    itable& table = Need(tbl_);
    // The road of the load, chosen once here and handed to the loader. Untraced, the table is
    // laid out once, at the end: a load that takes the file ends by setting the play mode, which
    // lays it out; after a load that did not, it is laid out here.
    const trace_road load = road();
    const bool traced = load.traced();
    if (traced) table.DrawControl();
    const int32_t layouts = table.draw_count();
    res = Need(PGNFile).LoadFile(szPGNFile, load);
    if (!traced && table.draw_count() == layouts) table.DrawControl();
  });
  load_running_ = false;
  // A failed load leaves the game as it was, its changed mark too.
  if (result == 0) Changed = false;
  return result;
}

int32_t CGame::SavePGNFile(const std::string& szPGNFile, int32_t eSaveFormat) {
  if (load_running_) return 1;
  return Frame(trace_, kClass, "SavePGNFile", {szPGNFile, eSaveFormat}, int32_t{1},
               [&](int32_t& res) { res = Need(PGNFile).SaveFile(szPGNFile, eSaveFormat); });
}

void CGame::NewGame() {
  Frame(trace_, kClass, "NewGame", {}, [&] {
    if (load_running_) return;
    ClearGame();
    auto line = CreateGameLine("MAIN");
    Changed = false;
    if (line) line->NewGame();
  });
}

void CGame::SetStartingPosition() {
  Frame(trace_, kClass, "SetStartingPosition", {}, [&] {
    if (load_running_) return;
    // The main line must be line 1: lines held before go first.
    if (line_count_ > 0) ClearGame();
    auto line = CreateGameLine("MAIN");
    if (line) {
      line->ClearLine();
      line->SetStartingPosition();
    }
  });
}

// ---- board access through the current line ----

std::string CGame::Get_Man(const square_arg& square) {
  auto line = Get_CurrentGameLine();
  return line && line->Get_Board() ? line->Get_Board()->Get_Man(square) : std::string();
}

void CGame::Let_Man(const square_arg& square, const std::string& man) {
  auto line = Get_CurrentGameLine();
  if (line && line->Get_Board()) line->Get_Board()->Let_Man(square, man);
}

int32_t CGame::Get_ManColor(const square_arg& square) {
  auto line = Get_CurrentGameLine();
  return line && line->Get_Board() ? line->Get_Board()->Get_ManColor(square) : 0;
}

std::string CGame::Get_BoardImage() {
  auto line = Get_CurrentGameLine();
  return line && line->Get_Board() ? line->Get_Board()->Get_BoardImage() : std::string();
}

void CGame::Let_BoardImage(const std::string& image) {
  auto line = Get_CurrentGameLine();
  if (line && line->Get_Board()) line->Get_Board()->Let_BoardImage(image);
}

void CGame::Let_Orientation(int32_t value) {
  Frame(trace_, kClass, "Let_Orientation", {value}, [&] {
    Orientation = value;
    Need(tbl_).Let_Orientation(value);
  });
}

int32_t CGame::Get_AbstractionType() {
  auto line = Get_CurrentGameLine();
  return line && line->Get_Board() ? line->Get_Board()->Get_AbstractionType() : 0;
}

void CGame::Let_AbstractionType(int32_t value) {
  auto line = Get_CurrentGameLine();
  if (line && line->Get_Board()) line->Get_Board()->Let_AbstractionType(value);
}

void CGame::ManMoved(const std::string& source_square, const std::string& source_man,
                     const std::string& target_square, const std::string& target_man) {
  Frame(trace_, kClass, "ManMoved", {}, [&] {
    if (load_running_) return;
    auto line = Get_CurrentGameLine();
    if (line) line->ManMoved(source_square, source_man, target_square, target_man);
  });
}

}  // namespace tav
