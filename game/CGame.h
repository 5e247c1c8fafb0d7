// The game: owner of the chess table, the file object with its tag set, and the game lines (line 1
// the main line, every other line a variation), which it creates, keys, selects and deletes.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

#include "game/itable.h"
#include "shared/bstatic.h"
#include "shared/road.h"

namespace tav {

class ctbl;
class iuser;
class cgameline;
class igamefile;
class cpgnload;
class tavrel;

enum enumGameMode : int32_t { kelgmSetup = 0, kelgmPlay = 1 };
enum enumAbstractionType : int32_t { atCyber = 0, atVisual = 1 };

class CGame {
 public:
  // `make_table` makes the game's table at once (none: the game has no table); `user` answers the
  // game's questions (none: a quiet user that never blocks).
  explicit CGame(table_factory make_table = nullptr, std::shared_ptr<iuser> user = nullptr);
  ~CGame();
  CGame(const CGame&) = delete;
  CGame& operator=(const CGame&) = delete;

  // Keeps the control, takes the file object and binds it to the game. Whoever makes the game makes
  // its file object (files/cpgnfile), which lives above the game; a game given none loads and saves
  // nothing.
  void Initialize(tavrel* control, std::unique_ptr<igamefile> file);

  // Public interface.
  bool Get_Locked() const { return Locked; }
  void Let_Locked(bool value);
  bool Get_Changed() const { return Changed; }
  int32_t Get_GameMode() const { return GameMode; }
  void Let_GameMode(int32_t mode);
  int32_t LoadPGNFile(const std::string& szPGNFile);
  int32_t SavePGNFile(const std::string& szPGNFile, int32_t eSaveFormat = 1);
  void ClearGame();
  void SetStartingPosition();
  void NewGame();

  // Registry of game lines.
  // A key no line holds; "" (and no key) when every four-digit key is in use.
  std::string Get_UniqueKey();
  std::shared_ptr<cgameline> GamelineKeyToObject(const std::string& key);
  int32_t Get_GameLines() const { return line_count_; }
  std::shared_ptr<cgameline> Get_GameLine(int32_t index);
  std::shared_ptr<cgameline> Get_CurrentGameLine();
  // Whether the game has a current line (Get_CurrentGameLine gives one), asked without a copy of
  // it.
  bool has_current_line() const {
    return CurrentIndex >= 1 && CurrentIndex <= line_count_ &&
           lines_[static_cast<size_t>(CurrentIndex)] != nullptr;
  }
  void SelectGameLine(int32_t index);
  std::shared_ptr<cgameline> CreateGameLine(const std::string& key);
  void DeleteGameLine(cgameline* line);
  // Building the game while a file loads, a state of its own apart from tracing: the loader's own
  // game while its lines are built, and the game shown while it takes them over. Meanwhile nothing
  // paints, the window steps report no missing window and the table is laid out and drawn once, at
  // the end. A build on the untraced road also spares the selection of each move it adds (the
  // traced road selects each, as its trace shows); the load chooses the road when it starts.
  // The state lasts as long as the guard.
  class pgn_build {
   public:
    pgn_build(CGame& game, bool spare_selections);
    ~pgn_build();
    pgn_build(const pgn_build&) = delete;
    pgn_build& operator=(const pgn_build&) = delete;

   private:
    CGame& game_;
  };
  // Whether the game is being built (pgn_build).
  bool Get_PGNLoading();
  // The build state set by hand (a test, a benchmark), on the road its caller chose: a build on
  // the untraced road spares the selection of each move it adds, as a load's does.
  void Let_PGNLoading(bool value, trace_road road);
  // Whether the game is being built on the untraced road: a move added is not selected.
  bool spares_selections() const { return PGNLoading && spares_selections_; }
  // True while a file loads: a second load, a save, a new game, clearing the game and board
  // changes are refused meanwhile.
  bool load_running() const { return load_running_; }
  std::string Get_Copyright() const { return Copyright; }
  igamefile* Get_PGNFile() const { return PGNFile.get(); }

  // Members for the classes of the control.
  void Let_Changed(bool value) { Changed = value; }
  // A comment edited in the comment box is stored where it was typed: on the selected cell (or
  // the start) of the current line, whose comment the box shows. Runs before anything changes a
  // move list or its selection, so that the text never reaches the cell selected next. Nothing
  // happens while no edit waits or a file's game is built.
  void store_comment();
  ctbl* Get_tbl();
  // The table as the model uses it; none when the game was made without one.
  itable* table() { return tbl_.get(); }
  // Who the game, its lines and its files ask: the user the game was made with.
  iuser& user() const { return *user_; }
  // The same user, to share with a game made like this one.
  const std::shared_ptr<iuser>& shared_user() const { return user_; }
  // The function that made this game's table (none: the game has no table).
  table_factory table_maker() const { return make_table_; }
  tavrel* Get_AXControl() const { return control_; }
  tavrel* Get_tavrel() const { return control_; }
  std::string Get_Man(const square_arg& square);
  void Let_Man(const square_arg& square, const std::string& man);
  int32_t Get_ManColor(const square_arg& square);
  std::string Get_BoardImage();
  void Let_BoardImage(const std::string& image);
  int32_t Get_Orientation() const { return Orientation; }
  void Let_Orientation(int32_t value);
  int32_t Get_AbstractionType();
  void Let_AbstractionType(int32_t value);
  int32_t Get_MoveMode() const { return MoveMode; }
  void Let_MoveMode(int32_t value) { MoveMode = value; }
  void ManMoved(const std::string& source_square, const std::string& source_man,
                const std::string& target_square, const std::string& target_man);
  void SetTrace();
  // The road of a call that enters the game, chosen from its own flag and the module's: a load
  // (LoadPGNFile, handed to igamefile::LoadFile and cpgnload::LoadPGNFile) and a mode change
  // (Let_GameMode). Untraced, the table is laid out once, at the end, and not at all when nothing
  // on the board would move, size or show otherwise (CTblBoard::DrawControls); the lines of the
  // game before go at once when a file's game takes their place (drop_lines, unless a line
  // traces: lines_road); the lines a file is built on are made without being cleared again
  // (create_built_line, cgameline::initialize_built) and handed over without their boards being
  // bound to them again (cgameline::move_to_game). What the load itself spares follows the
  // module's flag (cpgnload::load_traced_).
  trace_road road() const;
  std::string Get_Module() const { return "CGame"; }

  // A line's key changed: the lines are looked up by key afresh.
  void key_changed() { key_index_valid_ = false; }

  // The key counter (the last number tried for a key).
  int32_t key_counter() const { return key_counter_; }

 private:
  friend class cpgnload;
  // Deletes every game line; the loader's own clearing, also while the load runs.
  void clear_lines();
  // The road of letting every line go: the game's own, traced where a line or its board traces.
  trace_road lines_road() const;
  // The untraced road of clear_lines, for the loader when a file's game takes the place of the
  // lines held: the lines go at once, each with its parts (cgameline::drop_parts), and the game
  // is left as clear_lines leaves it but for its tags, which the loader replaces with the file's.
  void drop_lines();
  // Takes every line of `source` (a game the loader built and no view shows) with their keys and
  // current line, and binds them to this game and its table; this game holds no line before, and
  // `source` none after. `road` is the road of the load that built them.
  void adopt_lines(CGame& source, trace_road road);
  // The untraced road of CreateGameLine for the game a load builds, which no view shows: the new
  // line is left as CreateGameLine leaves it there (cgameline::initialize_built).
  std::shared_ptr<cgameline> create_built_line(const std::string& key);
  std::shared_ptr<cgameline> create_line(const std::string& key, bool built);
  // The first line of each key, built again when it is not up to date.
  const std::unordered_map<std::string, int32_t>& key_index();
  int32_t find_line(const cgameline* line) const;
  // Takes the empty places that deleted lines left out of the list: the lines after them move
  // down, in their order, and take their new places as index.
  void close_up_lines();

  tavrel* control_ = nullptr;
  std::shared_ptr<iuser> user_;  // never null
  table_factory make_table_ = nullptr;
  std::unique_ptr<itable> tbl_;
  int32_t line_count_ = 0;
  std::vector<std::shared_ptr<cgameline>> lines_;  // position 0 never holds a line
  std::unique_ptr<igamefile> PGNFile;
  bool Changed = false;
  int32_t CurrentIndex = 0;
  int32_t GameMode = kelgmSetup;
  bool Locked = false;
  std::string Copyright;
  bool PGNLoading = false;
  bool spares_selections_ = false;
  bool load_running_ = false;
  int32_t MoveMode = 0;
  int32_t Orientation = 1;
  bool Initialized = false;
  int32_t key_counter_ = 0;
  // The index of the first line holding each key, for GamelineKeyToObject; built again after a
  // line goes or a key changes.
  std::unordered_map<std::string, int32_t> key_index_;
  bool key_index_valid_ = false;
  // A deletion of a line runs (with those of its variations inside it).
  bool deleting_ = false;
  bool trace_ = false;
};

}  // namespace tav
