#include "view/CTblComments.h"

#include "game/CGame.h"
#include "platform/forms/controls.h"
#include "shared/error.h"
#include "shared/frame.h"
#include "shared/modstate.h"
#include "shared/text.h"
#include "view/ctbl.h"

namespace tavrel {

namespace {
constexpr const char* kCls = "CTblComments";
}

CTblComments::CTblComments() { SetTrace(); }

void CTblComments::SetTrace() { trace_ = TraceFlag(); }

void CTblComments::Setup(ctbl* table) { table_ = table; }

void CTblComments::Let_kCommentText(plat::TextBox* box) {
  Frame(trace_, kCls, "Let_kCommentText", {}, [&] {
    kComment = box;
    Need(box).SetText("");
    CommentChanged = false;
  });
}

std::string CTblComments::Get_Comment() const {
  return Frame(trace_, kCls, "Get_Comment", {}, std::string(),
               [&](std::string& result) { result = Trim(Need(kComment).Text()); });
}

void CTblComments::Let_Comment(const std::string& text) {
  Frame(trace_, kCls, "Let_Comment", {}, [&] {
    Need(kComment).SetText(Trim(text));
    CommentChanged = false;
  });
}

void CTblComments::Let_CommentChanged(bool value) {
  Frame(trace_, kCls, "Let_CommentChanged", {value}, [&] {
    CommentChanged = value;
    if (value) Need(Need(table_).Get_Game()).Let_Changed(true);
  });
}

}  // namespace tavrel
