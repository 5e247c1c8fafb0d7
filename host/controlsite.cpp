#include "host/controlsite.h"

#include <algorithm>
#include <cmath>

#include "platform/forms/controls.h"
#include "platform/sys/sysfiles.h"

#if BREVALT_HOST_COM
#include "platform/com/dispatch.h"
#include "platform/com/host.h"
#include "platform/com/objects.h"
#include "platform/com/variant.h"
#endif

namespace brevalt {

// The control's values while the site keeps them: those stored with the control in the main
// window, and the control's own start values for the rest.
struct ControlSite::Values {
  std::string chess_font_name = "Courier New";
  std::string chess_font_string = "KQRBNPkqrbnp";
  plat::OleColor back_color = 12632256;
  plat::OleColor board_color = 128;
  plat::OleColor label_color = 16777215;
  plat::OleColor highlight_color = 240;
  int32_t board_man_size = 18;
  bool show_labels = true;
  bool highlight_moves = true;
  int32_t orientation = 1;
  int32_t box_man_size = 18;
  int32_t captured_man_size = 14;
  bool captured_visible = true;
  int32_t comment_style = 1;
  bool locked = false;
  float left = 0, top = 0, width = 0, height = 0;
};

#if BREVALT_HOST_COM

namespace com = plat::com;

// The control reached through the component layer: its site on the window, its default
// interface, and the objects of its public interface that the host uses.
struct ControlSite::Dispatch {
  com::ControlSite site;
  com::ComPtr<com::IDispatch> board, box, captured, comments, game;

  // A failed call leaves the result empty, as a host that looks at no error does.
  static com::Variant invoke(com::IDispatch* object, const char* name, uint16_t kind, com::DispParams& args) {
    com::Variant result;
    if (!object) return result;
    std::vector<com::DISPID> ids;
    if (com::Failed(object->GetIDsOfNames({name}, ids)) || ids.empty()) return result;
    object->Invoke(ids[0], kind, args, kind == com::DISPATCH_PROPERTYPUT ? nullptr : &result);
    return result;
  }
  static com::Variant get(com::IDispatch* object, const char* name) {
    com::DispParams none;
    return invoke(object, name, com::DISPATCH_PROPERTYGET, none);
  }
  static void put(com::IDispatch* object, const char* name, com::Variant value) {
    com::DispParams args{std::move(value)};
    invoke(object, name, com::DISPATCH_PROPERTYPUT, args);
  }
  static int32_t as_int(const com::Variant& v) {
    com::Variant out;
    return com::Succeeded(v.ChangeType(com::VT_I4, out)) ? out.int_value() : 0;
  }
  static bool as_bool(const com::Variant& v) {
    com::Variant out;
    return com::Succeeded(v.ChangeType(com::VT_BOOL, out)) && out.bool_value();
  }
  static std::string as_text(const com::Variant& v) {
    com::Variant out;
    return com::Succeeded(v.ChangeType(com::VT_BSTR, out)) ? out.str_value() : std::string();
  }
  com::IDispatch* control() const { return site.Object(); }
  static com::IDispatch* raw(com::IDispatch* p) { return p; }
  static com::IDispatch* raw(const com::ComPtr<com::IDispatch>& p) { return p.get(); }
};

namespace {

// The property values stored with the control in Brevalt's main window.
com::ComPtr<com::IPropertyBag> stored_properties() {
  auto bag = com::Make<com::PropertyBag>();
  bag->Write("BackColor", com::Variant::I4(12632256), nullptr);
  bag->Write("BoardColor", com::Variant::I4(128), nullptr);
  bag->Write("ChessFontName", com::Variant::Str("Courier New"), nullptr);
  bag->Write("ChessFontString", com::Variant::Str("KQRBNPkqrbnp"), nullptr);
  bag->Write("Enabled", com::Variant::Bool(true), nullptr);
  bag->Write("HighlightColor", com::Variant::I4(240), nullptr);
  bag->Write("LabelColor", com::Variant::I4(16777215), nullptr);
  return bag;
}

}  // namespace

#define BREVALT_GET(object, name, kind, stub) \
  (dispatch_ ? Dispatch::as_##kind(Dispatch::get(Dispatch::raw(dispatch_->object), name)) : (stub))
#define BREVALT_PUT(object, name, variant, stub)      \
  do {                                                \
    if (dispatch_)                                    \
      Dispatch::put(Dispatch::raw(dispatch_->object), name, variant); \
    else                                              \
      stub;                                           \
  } while (false)

#else

struct ControlSite::Dispatch {};
#define BREVALT_GET(object, name, kind, stub) (stub)
#define BREVALT_PUT(object, name, variant, stub) \
  do {                                           \
    stub;                                        \
  } while (false)

#endif

ControlSite::ControlSite(plat::Container& container) : values_(std::make_unique<Values>()) {
#if BREVALT_HOST_COM
  auto d = std::make_unique<Dispatch>();
  auto bag = stored_properties();
  if (com::Succeeded(d->site.Create("PTavrel.tavrel", container.ClientWidget(), bag.get(), 0, 0, 0, 0)) &&
      d->control()) {
    d->board = Dispatch::get(d->control(), "Board").object_value();
    d->box = Dispatch::get(d->control(), "Chessbox").object_value();
    d->captured = Dispatch::get(d->control(), "Captured").object_value();
    d->comments = Dispatch::get(d->control(), "Comments").object_value();
    d->game = Dispatch::get(d->control(), "Game").object_value();
    // A control that hands out none of its objects cannot show or load a game: do without it.
    if (d->board && d->box && d->captured && d->comments && d->game) {
      dispatch_ = std::move(d);
      return;
    }
    d->board = d->box = d->captured = d->comments = d->game = nullptr;
    d->site.Close();
  }
#endif
  surface_ = std::make_unique<plat::PictureBox>(container, "kKel");
  surface_->SetBorderStyle(plat::vbBSNone);
  paint();
}

ControlSite::~ControlSite() {
#if BREVALT_HOST_COM
  if (dispatch_) {
    dispatch_->board = nullptr;
    dispatch_->box = nullptr;
    dispatch_->captured = nullptr;
    dispatch_->comments = nullptr;
    dispatch_->game = nullptr;
    dispatch_->site.Close();
  }
#endif
}

void ControlSite::paint() {
  if (surface_) surface_->SetBackColor(values_->back_color);
}

std::string ControlSite::ChessFontName() const {
  return BREVALT_GET(control(), "ChessFontName", text, values_->chess_font_name);
}
void ControlSite::SetChessFontName(const std::string& name) {
  BREVALT_PUT(control(), "ChessFontName", com::Variant::Str(name), values_->chess_font_name = name);
}
std::string ControlSite::ChessFontString() const {
  return BREVALT_GET(control(), "ChessFontString", text, values_->chess_font_string);
}
void ControlSite::SetChessFontString(const std::string& glyphs) {
  BREVALT_PUT(control(), "ChessFontString", com::Variant::Str(glyphs), values_->chess_font_string = glyphs);
}

plat::OleColor ControlSite::BackColor() const {
  return static_cast<plat::OleColor>(BREVALT_GET(control(), "BackColor", int, static_cast<int32_t>(values_->back_color)));
}
void ControlSite::SetBackColor(plat::OleColor colour) {
  BREVALT_PUT(control(), "BackColor", com::Variant::I4(static_cast<int32_t>(colour)), values_->back_color = colour);
  paint();
}
plat::OleColor ControlSite::BoardColor() const {
  return static_cast<plat::OleColor>(BREVALT_GET(control(), "BoardColor", int, static_cast<int32_t>(values_->board_color)));
}
void ControlSite::SetBoardColor(plat::OleColor colour) {
  BREVALT_PUT(control(), "BoardColor", com::Variant::I4(static_cast<int32_t>(colour)), values_->board_color = colour);
}
plat::OleColor ControlSite::LabelColor() const {
  return static_cast<plat::OleColor>(BREVALT_GET(control(), "LabelColor", int, static_cast<int32_t>(values_->label_color)));
}
void ControlSite::SetLabelColor(plat::OleColor colour) {
  BREVALT_PUT(control(), "LabelColor", com::Variant::I4(static_cast<int32_t>(colour)), values_->label_color = colour);
}
plat::OleColor ControlSite::HighlightColor() const {
  return static_cast<plat::OleColor>(
      BREVALT_GET(control(), "HighlightColor", int, static_cast<int32_t>(values_->highlight_color)));
}
void ControlSite::SetHighlightColor(plat::OleColor colour) {
  BREVALT_PUT(control(), "HighlightColor", com::Variant::I4(static_cast<int32_t>(colour)),
              values_->highlight_color = colour);
}

// Without a control: a table of ten squares' width and height around the board, the captured men
// adding two rows.
int32_t ControlSite::MinWidth() const { return BREVALT_GET(control(), "MinWidth", int, 10 * 30 * values_->board_man_size); }
int32_t ControlSite::MinHeight() const {
  return BREVALT_GET(control(), "MinHeight", int,
                     10 * 30 * values_->board_man_size +
                         (values_->captured_visible ? 2 * 30 * values_->captured_man_size : 0));
}

int32_t ControlSite::BoardManSize() const { return BREVALT_GET(board, "ManSize", int, values_->board_man_size); }
void ControlSite::SetBoardManSize(int32_t points) {
  BREVALT_PUT(board, "ManSize", com::Variant::I4(points), values_->board_man_size = points);
}
bool ControlSite::BoardShowLabels() const { return BREVALT_GET(board, "ShowLabels", bool, values_->show_labels); }
void ControlSite::SetBoardShowLabels(bool value) {
  BREVALT_PUT(board, "ShowLabels", com::Variant::Bool(value), values_->show_labels = value);
}
bool ControlSite::BoardHighlightMoves() const {
  return BREVALT_GET(board, "HighlightMoves", bool, values_->highlight_moves);
}
void ControlSite::SetBoardHighlightMoves(bool value) {
  BREVALT_PUT(board, "HighlightMoves", com::Variant::Bool(value), values_->highlight_moves = value);
}
int32_t ControlSite::BoardOrientation() const { return BREVALT_GET(board, "Orientation", int, values_->orientation); }
void ControlSite::SetBoardOrientation(int32_t orientation) {
  BREVALT_PUT(board, "Orientation", com::Variant::I4(orientation), values_->orientation = orientation);
}
int32_t ControlSite::ChessboxManSize() const { return BREVALT_GET(box, "ManSize", int, values_->box_man_size); }
void ControlSite::SetChessboxManSize(int32_t points) {
  BREVALT_PUT(box, "ManSize", com::Variant::I4(points), values_->box_man_size = points);
}
int32_t ControlSite::CapturedManSize() const {
  return BREVALT_GET(captured, "ManSize", int, values_->captured_man_size);
}
void ControlSite::SetCapturedManSize(int32_t points) {
  BREVALT_PUT(captured, "ManSize", com::Variant::I4(points), values_->captured_man_size = points);
}
bool ControlSite::CapturedVisible() const { return BREVALT_GET(captured, "Visible", bool, values_->captured_visible); }
void ControlSite::SetCapturedVisible(bool value) {
  BREVALT_PUT(captured, "Visible", com::Variant::Bool(value), values_->captured_visible = value);
}
int32_t ControlSite::CommentsStyle() const { return BREVALT_GET(comments, "Style", int, values_->comment_style); }
void ControlSite::SetCommentsStyle(int32_t style) {
  BREVALT_PUT(comments, "Style", com::Variant::I4(style), values_->comment_style = style);
}

int32_t ControlSite::GameLoadPGNFile(const std::string& path) {
#if BREVALT_HOST_COM
  if (dispatch_) {
    com::Variant file = com::Variant::Str(path);
    com::DispParams args{com::Variant::Ref(file)};
    com::Variant result = Dispatch::invoke(dispatch_->game.get(), "LoadPGNFile", com::DISPATCH_METHOD, args);
    // No answer at all is a failure.
    return result.vt() == com::VT_EMPTY ? 1 : Dispatch::as_int(result);
  }
#endif
  return plat::sys::FileLength(path) > 0 ? 0 : 1;
}
bool ControlSite::GameLocked() const { return BREVALT_GET(game, "Locked", bool, values_->locked); }
void ControlSite::SetGameLocked(bool value) {
  BREVALT_PUT(game, "Locked", com::Variant::Bool(value), values_->locked = value);
}

#if BREVALT_HOST_COM
namespace {
int32_t whole_twips(float v) {
  double r = std::nearbyint(static_cast<double>(v));
  if (!(r > -2147483648.0 && r < 2147483647.0)) return 0;
  return static_cast<int32_t>(r);
}
}  // namespace
#endif

void ControlSite::Move(float left, float top, float width, float height) {
  values_->left = left;
  values_->top = top;
  values_->width = width;
  values_->height = height;
#if BREVALT_HOST_COM
  if (dispatch_) {
    dispatch_->site.Move(whole_twips(left), whole_twips(top), std::max(0, whole_twips(width)),
                         std::max(0, whole_twips(height)));
    return;
  }
#endif
  surface_->Move(left, top, width, height);
}
float ControlSite::Left() const { return surface_ ? surface_->Left() : values_->left; }
float ControlSite::Top() const { return surface_ ? surface_->Top() : values_->top; }
float ControlSite::Width() const { return surface_ ? surface_->Width() : values_->width; }
float ControlSite::Height() const { return surface_ ? surface_->Height() : values_->height; }

}  // namespace brevalt
