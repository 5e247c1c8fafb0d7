// The PGN writer: writes the game to a file in one of the save formats, import PGN (several lines
// with move numbers), export PGN (one line) or KEL. One writer serves one save.
#pragma once

#include <cstdint>
#include <random>
#include <string>

namespace tav {

class CGame;
class cgameline;
class cpgnfile;

class cpgnsave {
 public:
  void Let_Game(CGame* game) { Game = game; }
  CGame* Get_Game() const { return Game; }

  // Builds the text of the game in the format and puts it in place of the file: 0 saved, 1 not.
  // The file is replaced whole or not at all: on 1 an old file of that name is left as it was.
  // An unknown format, a game without lines and a movetext that could not be written whole are
  // refused before anything is written.
  int32_t SavePGNFile(std::string& file_name, cpgnfile* file, int32_t format);

  // The tag section, the FEN tags and the main line's movetext in the current format, without the
  // format's ending; `complete` turns false when a part of the game could not be written.
  std::string make_pgn_buffer(bool& complete);
  // The text of one game line: a line mark for a line other than the main line, then its movetext.
  std::string gameline_buffer(cgameline& line, bool& complete);
  // The text broken at blanks into lines of at most 80 characters, each ended by CR LF. A run of
  // more than 80 characters without a blank is cut at 80.
  static std::string add_crlfs(const std::string& text);

  // The KEL conversion (the format: files/kel.h): the bytes of a KEL record holding the text, or
  // "" when none can be made.
  std::string pgn_to_kel(const std::string& text);
  // The game's copyright text with CR LF made sure at its beginning and at its end.
  void set_copyright_text();
  const std::string& copyright_text() const { return copyright_text_; }
  // A new KEL header (kel::make_kel_header), drawn by random_integer.
  std::string kel_header();
  // A random whole number from lowest to highest, both included.
  int32_t random_integer(int32_t lowest, int32_t highest);

  std::string Get_Module() const { return "cpgnsave"; }

 private:
  CGame* Game = nullptr;
  cpgnfile* File = nullptr;
  int32_t format_ = 0;
  std::string copyright_text_;
  // Seeded once per writer: drawing every byte of a header from a clock reseeded each time would
  // repeat the same value within a second.
  std::mt19937 random_{std::random_device{}()};
};

}  // namespace tav
