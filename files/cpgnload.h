// The PGN loader: reads one game file into a game. It prepares the file's text (tag section,
// movetext, line ends, comments), cuts every variation into a buffer of its own and builds the
// whole game once, on a game of its own that no view shows; only then does the game shown take the
// finished lines and tags, and draw them once. A file that cannot be read or is refused leaves the
// old game, its tags and its changed mark as they were. A stop (a move that cannot be played, a
// bracket or brace without its closer) ends the line it stands in, after one message; the other
// lines read are handed over whole. A loader serves one load.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "board/colors.h"
#include "board/letterrules.h"
#include "files/cpgnparse.h"
#include "files/kel.h"
#include "shared/road.h"

namespace tav {

class CGame;
class cboard;
class cgameline;
class cmovedetail;
class cpgnfile;
class cpgnmove;
class cpgntags;

class cpgnload {
 public:
  // Limits of what a file may hold: more variations, or variations nested deeper, refuse the file.
  static constexpr int32_t kMaxVariations = 9999;
  static constexpr int32_t kMaxDepth = 256;
  // The largest game file, and game text of a KEL file, that is read: a larger one is refused
  // before it is read. The KEL reader keeps to the same bound (files/kel.h).
  static constexpr uint64_t kMaxFileBytes = kel::kMaxTextBytes;

  cpgnload();
  ~cpgnload();
  cpgnload(const cpgnload&) = delete;
  cpgnload& operator=(const cpgnload&) = delete;

  void Let_Game(CGame* game) { Game = game; }
  CGame* Get_Game() const { return Game; }
  // 0 when the game now holds the file's game, or what was read of it before the reading stopped;
  // 1 when the file cannot be read or is refused. The load takes the road its caller chose as the
  // load began.
  int32_t LoadPGNFile(const std::string& file_name, cpgnfile* facade, trace_road road);
  // The same for the bytes of a file already read (a KEL file's too).
  int32_t load_pgn_text(const std::string& bytes, cpgnfile* facade, trace_road road);

  // The message of an illegal move, "W..." or "B..." as the loader read it.
  static std::string make_error_text(const std::string& move_text);

  // The text prepared (files/cpgnload_text.cpp).
  // 1 (one line) when the text has no CR LF before its closing one, else 0 (several lines).
  static int32_t file_type(std::string_view text);
  // True when every byte is a printing character (any byte above 127 too), TAB, CR or LF.
  static bool is_text_file(std::string_view sample);
  // Whether a file's text may hold the byte: a printing character (any byte above 127 too), TAB,
  // CR or LF.
  static bool is_allowed_byte(char ch) {
    const auto c = static_cast<unsigned char>(ch);
    return c < 32 ? c == '\t' || c == '\r' || c == '\n' : c != 127;
  }
  // A tag pair of the file's tag section.
  struct tag_pair {
    std::string name;
    std::string value;
  };
  // The file's text prepared: its tag pairs and its movetext, on one line, with ";" comments turned
  // into brace comments, "%" lines dropped and everything from a second game's tags on left out.
  struct prepared_text {
    std::vector<tag_pair> tags;
    std::string movetext;
  };
  // 0 and the prepared text, or 1 when the text is refused (empty, bytes not allowed, a tag pair
  // without its "]", which is told to the user; none is told when there is no user).
  static int32_t prepare_text(std::string_view bytes, prepared_text& out, iuser* user);

  // The variation buffers (files/cpgnload_buffers.cpp).
  // Cuts the variations out of the movetext: buffer 0 is the main line, every further buffer one
  // variation, in key order. 1 when the file holds too many variations or nests them too deep.
  static int32_t build_gameline_buffers(const std::string& movetext,
                                        std::vector<std::string>& buffers);
  // The game-line key of buffer n (1 for the main line).
  static std::string buffer_key(int32_t n);

  // The FEN tag checked (files/cpgnload_fen.cpp).
  // A FEN tag must give a board of eight ranks of eight squares and the colour to move ("w" or
  // "b"); `first_color` is the colour of the main line's first move.
  static bool check_fen(const prepared_text& text, int32_t& first_color);
  // The count of blank-separated fields in a FEN.
  static int32_t fen_field_count(std::string_view value);
  // A FEN's en passant square `ep` as the game takes it, on the board `image` (64 letters from a1)
  // with `color` to move: the square, in small letters, when a pawn of that colour can take there
  // (the square empty on its rank, the other side's pawn that passed it beyond it, one of the
  // colour's pawns beside that one), else "-".
  static std::string takable_ep_square(std::string_view image, int32_t color, std::string_view ep);
  // The FEN tag ([FEN "..."]) with `ep` for its en passant field; as it is when it has none.
  static std::string with_ep_field(const std::string& tag, std::string_view ep);

 private:
  int32_t load_file_bytes(const std::string& bytes);
  int32_t load_bytes(std::string_view bytes);
  std::shared_ptr<cgameline> line_by_key(const std::string& key);
  bool run(CGame& game, cpgntags& tags);
  // The game shown takes the lines and tags that were built on `built`.
  void hand_over(CGame& built, CGame& game, cpgntags& tags);
  // Drops what the build holds of the game it built.
  void release_build_state();
  void do_gameline_buffers();
  void do_vary_cells();
  // Calls visit(index, move list) for every line of the target game that has a move list.
  template <class Visit>
  void for_each_move_list(Visit&& visit);
  void do_detail_move(cmovedetail& record);
  void select_first_move();
  void apply_tag_section();
  void chunks_to_objects();
  void add_fen(const std::string& value);
  void add_move(int32_t color, std::string_view text);
  void add_variation(const std::string& text);
  void add_comment(const std::string& text);
  void add_result(const std::string& text);
  // Completes the move read last, when there is one.
  void complete_pending_move();
  void complete_the_move(const std::shared_ptr<cmovedetail>& d);
  void complete_vary_move(cmovedetail& v);
  void fail_move(const std::string& move_text);
  // Plays "W..." or "B..." on the reader's board set to `image`; the image after it.
  std::string read_move(const std::string& image, const cmovedetail& d);
  std::string read_move(const std::string& image, int32_t color, const std::string& move);
  // The same into `after`, which keeps its room from one move to the next.
  void read_move(const std::string& image, int32_t color, std::string_view move,
                 std::string& after);

  CGame* Game = nullptr;
  cpgnfile* PGNFile = nullptr;
  std::string SourceFile;
  int32_t detected_type_ = 0;
  int32_t main_first_color_ = kColorWhite;
  prepared_text Text;
  std::vector<std::string> Buffers;
  // By line index: the line's first move replaces a move played, whose variation cell it has. A
  // line without one (its mark never read, or read on a move that was not played) is not built.
  std::vector<bool> replacing_;
  // By line index: the line whose movetext holds the line's mark, and how many marks it read
  // before that one; they give each line its place in the file (path_of).
  std::vector<int32_t> parent_;
  std::vector<int32_t> mark_order_;
  int32_t marks_read_ = 0;  // the marks the line being read has read
  // The place in the file where a bracket or brace without its closer ended the reading (the
  // path of its line and the marks read there before it); empty while none has.
  std::vector<int32_t> cut_at_;
  // The line's place in the file: the order of the marks that lead to it from the main line.
  std::vector<int32_t> path_of(int32_t index) const;
  // Whether the line's mark stands after the place where the reading was cut.
  bool after_cut(int32_t index) const;
  // The user is told of the first stop only: a move refused or a cut later in the build is not
  // told.
  void tell_stop(const std::string& text);
  // Takes out of the game built the lines that hold no move, were not built, or stand after a cut,
  // with their variation cells.
  void drop_unbuilt_lines();

  // State of the build.
  CGame* target_ = nullptr;
  cpgntags* LoadTags = nullptr;
  // The road the caller chose as the load began.
  trace_road load_road_ = trace_road::untraced_road();
  // Whether the objects the load makes trace (they take the module's flag of load_road_). Traced, a
  // move already read is read again where the load needs its squares or position, so that the
  // trace shows every reading, and the game built selects each move it adds.
  bool load_traced_ = false;
  cpgnparse parser_;
  std::unique_ptr<cpgnmove> MoveReader;
  std::unique_ptr<cboard> LoadBoard;  // made by load_board, when a move is first read on it
  cboard& load_board();
  std::shared_ptr<cgameline> CurrentLine;
  std::string CurrentImage;
  std::string AfterImage;
  std::string CurrentCastling;
  std::string CurrentEPSquare;
  // Untraced, whether the reader holds CurrentCastling and CurrentEPSquare as its terms: every
  // write of them clears it. take_rights sets them to the rights after a move, when they differ.
  bool terms_given_ = false;
  void take_rights(const std::string& castling, const std::string& ep);
  std::shared_ptr<cmovedetail> PendingMove;
  std::shared_ptr<cmovedetail> spare_move_;  // untraced, the last move completed, made new again
  std::vector<std::shared_ptr<cmovedetail>> VaryQueue;
  std::shared_ptr<cmovedetail> last_move_;  // the record of the line's last move played, if any
  // The file is refused: the load answers 1 and the game shown keeps what it had (too many lines to
  // make, a start position the set-up check refuses). A stop alone is no refusal.
  bool refused_ = false;
  bool MoveSeen = false;
  bool result_seen_ = false;  // the main line's result has been read: its movetext ends there
  bool stopped_ = false;      // the reading stopped somewhere and the user has been told
  std::string ErrorText;
};

}  // namespace tav
