// The comment view of the table: between the control's comment box and the classes that show and
// store comments. It shows a comment, reads an edit back and keeps whether the box holds an edit
// not stored yet.
#pragma once

#include <string>

namespace plat {
class TextBox;
}

namespace tavrel {

class ctbl;

class CTblComments {
 public:
  CTblComments();
  void Setup(ctbl* table);
  // Binds the comment box: empties it; no edit is pending.
  void Let_kCommentText(plat::TextBox* box);
  plat::TextBox* Get_kComment() const { return kComment; }
  // The box's text, blanks around it removed; "" before a box is bound.
  std::string Get_Comment() const;
  // Shows the text, blanks around it removed; what is shown is no edit.
  void Let_Comment(const std::string& text);
  bool Get_CommentChanged() const { return CommentChanged; }
  // True (an edit of the box) also marks the game changed; False clears only this flag.
  void Let_CommentChanged(bool value);
  void SetTrace();
  std::string Get_Module() const { return "CTblComments"; }

 private:
  plat::TextBox* kComment = nullptr;
  bool CommentChanged = false;
  ctbl* table_ = nullptr;
  bool trace_ = false;
};

}  // namespace tavrel
