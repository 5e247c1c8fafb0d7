// The user as the control meets him: answers the model's questions with the dialogs (promotion,
// "Game Startup", "PGN Tags") and the platform's message box. Holds nothing between questions, so
// one object can serve every game of a control.
#pragma once

#include <cstdint>
#include <optional>
#include <string>

#include "game/iuser.h"

namespace tav {

class cdialogs final : public iuser {
 public:
  std::string ask_promotion(int32_t color) override;
  bool edit_fen(cfen& fen) override;
  bool EditTags(cpgntags& tags) override;
  void ViewTags(cpgntags& tags) override;
  int32_t message_box(const std::string& text, int32_t buttons,
                      const std::optional<std::string>& title) override;
};

}  // namespace tav
