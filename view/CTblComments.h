// The comment view of the chess table: stands between the control's comment box and the classes
// that show and store comments. It keeps one flag, CommentChanged, that tells the move list whether
// the box holds a user's edit that has not been stored yet.
#pragma once

#include <cstdint>
#include <string>

#include "platform/services/font.h"

namespace plat {
class TextBox;
}

namespace tav {

class ctbl;

class CTblComments {
 public:
  CTblComments();
  ~CTblComments();
  CTblComments(const CTblComments&) = delete;
  CTblComments& operator=(const CTblComments&) = delete;

  // The comment style, enumCommentStyle: 0 none, 1 normal (the box runs from the left edge to the
  // move grid), 2 wide (across the control). It is the table's CommentFormat: a write stores any
  // number and lays the table out; before the table is set it reads 0 and ignores writes.
  int32_t Get_Style();
  void Let_Style(int32_t value);
  // Keeps the table.
  void Setup(ctbl* table);
  // Binds the comment box: the box is emptied and CommentChanged is False.
  void Let_kCommentText(plat::TextBox* box);
  plat::TextBox* Get_kComment() const { return kComment; }
  // The font object the box had when it was bound (no object before): the box's own, so a change
  // of its attributes shows in the box at once.
  plat::FontPtr Get_Font() const { return font_; }
  // The box's text without leading and trailing spaces; "" before a box is bound.
  std::string Get_Comment();
  // Shows a comment (trimmed of spaces) and clears CommentChanged. Showing a comment is not an
  // edit: the change notification it raises marks neither the view nor the game changed.
  void Let_Comment(const std::string& text);
  bool Get_CommentChanged() const { return CommentChanged; }
  // True marks the game changed too (a user's edit); False clears only the view's own flag.
  void Let_CommentChanged(bool value);
  void SetTrace();

 private:
  plat::TextBox* kComment = nullptr;
  plat::FontPtr font_;
  bool CommentChanged = false;
  ctbl* table_ = nullptr;
  bool showing_ = false;  // inside Let_Comment
  bool trace_ = false;
};

}  // namespace tav
