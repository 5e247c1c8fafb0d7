// What the game, its lines and its files ask the user: the man a pawn promotes to, a line's start
// settings, the tags, and messages. The dialogs implement it; the game gets its user from whoever
// makes it, so the model never opens a window itself.
#pragma once

#include <cstdint>
#include <optional>
#include <string>

#include "platform/sys/msgboxvalues.h"

namespace tav {

class cfen;
class cpgntags;

class iuser {
 public:
  virtual ~iuser() = default;

  // The promotion dialog: "Q", "R", "B" or "N" for White (`kColorWhite`), "q", "r", "b" or "n"
  // for any other colour.
  virtual std::string ask_promotion(int32_t color) = 0;
  // The "Game Startup" dialog on the FEN object: on "Done" its values are written into the object.
  // True when it was closed with "Done".
  virtual bool edit_fen(cfen& fen) = 0;
  // The "PGN Tags" dialog on the tag set in edit mode: true when a value was stored.
  virtual bool EditTags(cpgntags& tags) = 0;
  // The "PGN Tags" dialog view-only.
  virtual void ViewTags(cpgntags& tags) = 0;
  // A message box with the buttons (plat::vbOKOnly ...) and the title (none: the application's
  // title); the answer (plat::vbOK ...).
  virtual int32_t message_box(const std::string& text, int32_t buttons,
                              const std::optional<std::string>& title) = 0;
};

// The user of a game that was given none: answers at once and never shows a window. A queen is the
// new man, the dialogs change nothing, a box with only OK answers OK, a Yes/No box No and any
// other Cancel.
class quietuser final : public iuser {
 public:
  std::string ask_promotion(int32_t color) override;
  bool edit_fen(cfen& fen) override;
  bool EditTags(cpgntags& tags) override;
  void ViewTags(cpgntags& tags) override;
  int32_t message_box(const std::string& text, int32_t buttons,
                      const std::optional<std::string>& title) override;
};

}  // namespace tav
