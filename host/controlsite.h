// The one place where Brevalt talks to its chess game control ("PTavrel.tavrel"): every property
// and method of the control that the host uses is named here, and nothing else of the host knows
// how the control is reached. The site also places the control on its window (the container's
// Move, in twips).
//
// The control is made by its program id through the component layer and every member is called by
// name (late binding). Where the component layer is not built in, or the control cannot be made,
// the site keeps the values itself and shows a plain surface of the table's colour in the
// control's place, so the host still runs; a game then "loads" when its file is not empty.
#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "platform/services/vbtypes.h"

namespace plat {
class Container;
class PictureBox;
}  // namespace plat

namespace brevalt {

class ControlSite {
 public:
  // Creates the control on the container with the values stored for it in the main window.
  explicit ControlSite(plat::Container& container);
  ~ControlSite();
  ControlSite(const ControlSite&) = delete;
  ControlSite& operator=(const ControlSite&) = delete;

  // Whether a real control stands here (false while the site keeps the values itself).
  bool HasControl() const { return dispatch_ != nullptr; }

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
  struct Values;
  struct Dispatch;
  void paint();
  std::unique_ptr<Values> values_;
  std::unique_ptr<plat::PictureBox> surface_;  // in the control's place while there is none
  std::unique_ptr<Dispatch> dispatch_;
};

}  // namespace brevalt
