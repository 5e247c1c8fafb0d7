// The movetext tokenizer of the PGN loader: cuts the movetext of one game line into typed chunks
// (tag pairs, move numbers, moves of either colour, variation marks, dots, results, comments) by
// their first characters only. It knows nothing of chess: whether a move is legal is decided when
// the loader plays it.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "board/colors.h"
#include "platform/sys/big_blocks.h"

namespace tav {

class iuser;

enum chunk_kind : int32_t {
  ckEmpty = 0,       // a comment merged into the one before it
  ckTag = 1,         // "[" ... "]"
  ckFEN = 2,         // "[FEN" ... "]"
  ckGameline = 3,    // never made: file text cannot name a game line
  ckNumber = 4,      // a token that begins with a digit
  ckFirstMove = 5,   // a move read while White is to move
  ckSecondMove = 6,  // a move read while Black is to move
  ckVariation = 7,   // the loader's own variation mark "$[nnnn]$"
  ckDots = 8,        // a run of "." (its text is empty)
  ckResult = 9,      // "*", "1-0", "0-1", "1/2-1/2"
  ckComment = 10     // the text between "{" and "}"
};

// The title of the loader's message boxes.
inline constexpr const char* kPGNErrorTitle = "PGN File Error";
// The message of text the loader cannot cut (a bracket or brace without its closer).
inline constexpr const char* kMajorError = "Major error";

// A chunk names its text by place in the parser that cut it (cpgnparse::text): most are read as
// they stand in the movetext, so none is copied out of it.
struct chunk {
  int32_t Kind = ckEmpty;
  bool made = false;  // its text is one the parser made, not the movetext's own
  size_t at = 0;      // where its text begins
  size_t size = 0;    // the length of its text, trimmed of blanks at both ends
};

class cpgnparse {
 public:
  // Cuts LineBuffer into Chunks, from ColorToggle (1 White, 2 Black) on, its comments trimmed and
  // joined as the two calls below make them. A "[" or "{" without its closer shows "Major error"
  // and sets LoadAborted; the chunks read before it stay.
  void parse_line_buffer();
  // Every run of blanks inside a comment becomes one blank.
  void comments_trim();
  // Adjacent comments become one, joined by blanks; the later ones become empty chunks.
  void comments_consolidate();

  // True when the text begins with a digit.
  static bool is_number(std::string_view text);
  // Puts a blank right after the first "." of the text when it is not its last character and no
  // blank follows it already ("12.e4" gives "12. e4").
  static std::string split_number_move(const std::string& text);
  // Separates the run of "." at the start of the text from what follows by one blank.
  static std::string split_null_move(const std::string& text);
  // The glyph of a numeric annotation: $1 "!", $2 "?", $3 "!!", $4 "??", $5 "!?", $6 "?!",
  // $10 "="; "" for every other number.
  static std::string nag_glyph(std::string_view digits);

  // Tells the user "Major error", the message of text the loader cannot cut; no one is told when
  // there is no user.
  static void show_major_error(iuser* user);

  int32_t Get_ChunkCount() const { return static_cast<int32_t>(Chunks.size()); }
  // Lets the chunks and their texts go.
  void release_chunks();
  // The text of a chunk of this parser's; it holds until the next movetext is cut or the chunks
  // are let go.
  std::string_view text(const chunk& of) const {
    const std::string& from = of.made ? made_ : source_;
    return {from.data() + of.at, of.size};
  }

  std::string LineBuffer;
  std::vector<chunk, plat::BigAllocator<chunk>> Chunks;
  int32_t ColorToggle = kColorWhite;
  bool LoadAborted = false;
  // Who is told "Major error"; none when no one is (the load has shown it already).
  iuser* user = nullptr;

 private:
  void major_error();
  void add_move(std::string_view text);
  void add_nag(std::string_view digits);
  // A new chunk of any kind but a comment, after the last one.
  // Its text a part of the movetext.
  chunk& add_chunk(int32_t kind, std::string_view text = {});
  // Its text one made here, begun with `text` (not a view of made_).
  chunk& add_made(int32_t kind, std::string_view text);
  // Adds `tail` (not a view of made_) to the text of the chunk, which becomes a made one.
  void extend(chunk& to, std::string_view tail);
  // Gives the chunk the text given (not a view of made_).
  void set_made(chunk& to, std::string_view text);
  void add_comment(std::string_view text);
  static void squeeze_blanks(std::string& text);

  // The movetext cut last, and the texts made while cutting it (moves with a mark added, joined
  // comments): the chunks' texts lie in them.
  std::string source_;
  std::string made_;

  size_t nag_target_ = std::string::npos;  // the move chunk a numeric annotation would go to
  // The first comment of those last read one after another, which the next comment joins.
  size_t comment_run_ = std::string::npos;
};

}  // namespace tav
