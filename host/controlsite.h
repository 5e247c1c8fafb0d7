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
class ControlUnavailable : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

class ControlSite {
 public:
  static constexpr const char* kProgId = "PTavrel.tavrel";
  static constexpr const char* kLibrary = "libtavrel.so";

  // Creates the control on the container with the values stored for it in the main window.
  // Throws ControlUnavailable when the control cannot be made or lacks one of its objects.
  explicit ControlSite(plat::Container& container, const std::string& prog_id = kProgId);
  ~ControlSite();
  ControlSite(const ControlSite&) = delete;
  ControlSite& operator=(const ControlSite&) = delete;

  // The control's own properties.
  std::string ChessFontName() const;
  void SetChessFontName(const std::string& name);
  std::string ChessFontString() const;
  void SetChessFontString(const std::string& glyphs);
  plat::OleColor BackColor() const;
  void SetBackColor(plat::OleColor colour);
  plat::OleColor BoardColor() const;
  void SetBoardColor(plat::OleColor colour);
  plat::OleColor LabelColor() const;
  void SetLabelColor(plat::OleColor colour);
  plat::OleColor HighlightColor() const;
  void SetHighlightColor(plat::OleColor colour);
  int32_t MinWidth() const;
  int32_t MinHeight() const;

  // Board
  int32_t BoardManSize() const;
  void SetBoardManSize(int32_t points);
  bool BoardShowLabels() const;
  void SetBoardShowLabels(bool value);
  bool BoardHighlightMoves() const;
  void SetBoardHighlightMoves(bool value);
  int32_t BoardOrientation() const;
  void SetBoardOrientation(int32_t orientation);
  // Chessbox
  int32_t ChessboxManSize() const;
  void SetChessboxManSize(int32_t points);
  // Captured
  int32_t CapturedManSize() const;
  void SetCapturedManSize(int32_t points);
  bool CapturedVisible() const;
  void SetCapturedVisible(bool value);
  // Comments
  int32_t CommentsStyle() const;
  void SetCommentsStyle(int32_t style);
  // Game
  int32_t GameLoadPGNFile(const std::string& path);
  bool GameLocked() const;
  void SetGameLocked(bool value);

  // The container's extender: place and size in twips.
  void Move(float left, float top, float width, float height);
  float Left() const;
  float Top() const;
  float Width() const;
  float Height() const;

 private:
  struct Dispatch;
  std::unique_ptr<Dispatch> dispatch_;
};

}  // namespace brevalt
