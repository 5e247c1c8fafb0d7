// The one place where Brevalt talks to its chess game control ("PTavrel.tavrel"): every property
// and method of the control that the host uses is named here, and nothing else of the host knows
// how the control is reached. The site also places the control on its window (the container's
// Move, in twips).
//
// The control is made by its program id through the component layer, from the control library
// beside the program, and every member is called by name (late binding). A control that cannot be
// made, or that hands out none of its objects, is an error the site throws: the host cannot run
// without it.
#pragma once

#include <cstdint>
#include <memory>
#include <stdexcept>
#include <string>

#include "platform/services/vbtypes.h"

namespace plat {
class Container;
}  // namespace plat

namespace brevalt {

// The control could not be made; what() names what failed, in words for the user.
class control_unavailable : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

class tavrel_site {
 public:
  static constexpr const char* kProgId = "PTavrel.tavrel";
  static constexpr const char* kLibrary = "libtavrel.so";

  // Creates the control on the container with the values stored for it in the main window.
  // Throws control_unavailable when the control cannot be made or lacks one of its objects.
  explicit tavrel_site(plat::Container& container, const std::string& prog_id = kProgId);
  ~tavrel_site();
  tavrel_site(const tavrel_site&) = delete;
  tavrel_site& operator=(const tavrel_site&) = delete;

  // The control's own properties.
  std::string chess_font_name() const;
  void set_chess_font_name(const std::string& name);
  std::string chess_font_string() const;
  void set_chess_font_string(const std::string& glyphs);
  plat::OleColor back_color() const;
  void set_back_color(plat::OleColor colour);
  plat::OleColor board_color() const;
  void set_board_color(plat::OleColor colour);
  plat::OleColor label_color() const;
  void set_label_color(plat::OleColor colour);
  plat::OleColor highlight_color() const;
  void set_highlight_color(plat::OleColor colour);
  int32_t min_width() const;
  int32_t min_height() const;

  // Board
  int32_t board_man_size() const;
  void set_board_man_size(int32_t points);
  bool board_show_labels() const;
  void set_board_show_labels(bool value);
  bool board_highlight_moves() const;
  void set_board_highlight_moves(bool value);
  int32_t board_orientation() const;
  void set_board_orientation(int32_t orientation);
  // Chessbox
  int32_t chessbox_man_size() const;
  void set_chessbox_man_size(int32_t points);
  // Captured
  int32_t captured_man_size() const;
  void set_captured_man_size(int32_t points);
  bool captured_visible() const;
  void set_captured_visible(bool value);
  // Comments
  int32_t comments_style() const;
  void set_comments_style(int32_t style);
  // Game
  int32_t game_load_pgn_file(const std::string& path);
  bool game_locked() const;
  void set_game_locked(bool value);

  // The container's extender: place and size in twips.
  void move(float left, float top, float width, float height);
  float left() const;
  float top() const;
  float width() const;
  float height() const;

 private:
  struct dispatch_parts;
  std::unique_ptr<dispatch_parts> dispatch_;
};

}  // namespace brevalt
