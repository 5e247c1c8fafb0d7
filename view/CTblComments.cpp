#include "view/CTblComments.h"

#include "game/CGame.h"
#include "platform/forms/controls.h"
#include "shared/error.h"
#include "shared/frame.h"
#include "shared/modstate.h"
#include "shared/text.h"
#include "view/ctbl.h"

namespace tav {

namespace {
constexpr const char* kCls = "CTblComments";
}

CTblComments::CTblComments() { SetTrace(); }

CTblComments::~CTblComments() = default;

void CTblComments::SetTrace() { trace_ = trace_flag(); }

void CTblComments::Setup(ctbl* table) {
  Frame(trace_, kCls, "Setup", {}, [&] { table_ = table; });
}

int32_t CTblComments::Get_Style() {
  return Frame(trace_, kCls, "Get_Style", {}, int32_t{0},
               [&](int32_t& r) { r = Need(table_).Get_CommentFormat(); });
}

void CTblComments::Let_Style(int32_t value) {
  Frame(trace_, kCls, "Let_Style", {value}, [&] { Need(table_).Let_CommentFormat(value); });
}

void CTblComments::Let_kCommentText(plat::TextBox* box) {
  Frame(trace_, kCls, "Let_kCommentText", {}, [&] {
    kComment = box;
    font_ = Need(box).Font();
    showing_ = true;
    Need(box).SetText("");
    showing_ = false;
    CommentChanged = false;
  });
  showing_ = false;
}

std::string CTblComments::Get_Comment() {
  return Frame(trace_, kCls, "Get_Comment", {}, std::string(),
               [&](std::string& result) { result = Trim(Need(kComment).Text()); });
}

void CTblComments::Let_Comment(const std::string& text) {
  Frame(trace_, kCls, "Let_Comment", {text}, [&] {
    // While a file loads the box is left as it is: the load selects every move it adds, and the
    // box would lay out each move's comment again. The load ends by selecting its first move,
    // whose comment the box shows then.
    CGame* game = table_ ? table_->Get_Game() : nullptr;
    const bool loading = game && game->Get_PGNLoading();
    if (!kComment) {
      // No comment box bound: the error of a missing object, reported without raising it, as the
      // comment is shown on every selection; not for a game being built while a file loads,
      // which has no box by design.
      if (current_module().TraceObject && !loading)
        frame_detail::report_error(kCls, "Let_Comment", errObjectMissing,
                                   "Object variable not set");
      return;
    }
    if (loading) {
      CommentChanged = false;
      return;
    }
    plat::TextBox& box = *kComment;
    showing_ = true;
    box.SetText(Trim(text));
    showing_ = false;
    CommentChanged = false;
  });
  showing_ = false;
}

void CTblComments::Let_CommentChanged(bool value) {
  Frame(trace_, kCls, "Let_CommentChanged", {value}, [&] {
    // The notification of a comment that the program shows is no edit.
    if (showing_) return;
    CommentChanged = value;
    if (value) Need(Need(table_).Get_Game()).Let_Changed(true);
  });
}

}  // namespace tav
