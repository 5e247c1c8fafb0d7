/*
 * Wraps a late-bound chess control behind typed C++ accessors. The constructor creates the control
 * from stored property values and then fetches the five objects it hands out, so an accessor can
 * rely on them as long as the site lives. Getters and setters go through get and put to invoke,
 * which looks the member up by name at each call. Errors after construction are not reported: a
 * getter falls back to 0, false or an empty string, and a setter changes nothing the host can see.
 * Construction is the step that throws.
 */
#include "host/controlsite.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

#include "platform/com/dispatch.h"
#include "platform/com/host.h"
#include "platform/com/objects.h"
#include "platform/com/variant.h"
#include "platform/forms/control.h"
#include "platform/sys/sysfiles.h"
#include "platform/sys/whole.h"

namespace brevalt {

namespace com = plat::com;

// The control on its site in the window, and the objects of its public interface that the host
// uses.
struct tavrel_site::dispatch_parts {
  // Declared before the object pointers on purpose: members are destroyed in reverse order, so the
  // pointers are released before the site even when the struct is simply dropped, as in the
  // constructor's failure path.
  com::ControlSite site;
  com::ComPtr<com::IDispatch> board, box, captured, comments, game;

  // May be null after a failed creation, which is why the constructor tests it before it uses
  // anything else.
  com::IDispatch* control() const { return site.Object(); }
};

namespace {

// A late-bound call by name. A failed call leaves the result empty, as a host that looks at no
// error does.
com::Variant invoke(com::IDispatch* object, const char* name, uint16_t kind,
                    com::DispParams& args) {
  // Starts empty and is returned as it is on every early exit: a null object, an unknown name or
  // an empty id list. Callers therefore need no null check of their own.
  com::Variant result;
  if (!object) return result;
  std::vector<com::DISPID> ids;
  if (com::Failed(object->GetIDsOfNames({name}, ids)) || ids.empty()) return result;
  // A property put yields no value, so no result slot is passed for it. The returned status is
  // dropped here, which is what makes later failures silent.
  object->Invoke(ids[0], kind, args, kind == com::DISPATCH_PROPERTYPUT ? nullptr : &result);
  return result;
}

com::Variant get(com::IDispatch* object, const char* name) {
  com::DispParams none;
  return invoke(object, name, com::DISPATCH_PROPERTYGET, none);
}

// The caller is not told whether the value was taken. Code that depends on the outcome reads the
// property back, as fOptions does after it switches the board labels.
void put(com::IDispatch* object, const char* name, com::Variant value) {
  com::DispParams args{std::move(value)};
  invoke(object, name, com::DISPATCH_PROPERTYPUT, args);
}

// Converts into a second variant, so the source keeps its type and value. A value that cannot be
// converted gives 0, which the caller cannot tell from a real 0.
int32_t as_int(const com::Variant& v) {
  com::Variant out;
  return com::Succeeded(v.ChangeType(com::VT_I4, out)) ? out.IntValue() : 0;
}
bool as_bool(const com::Variant& v) {
  com::Variant out;
  return com::Succeeded(v.ChangeType(com::VT_BOOL, out)) && out.BoolValue();
}
std::string as_text(const com::Variant& v) {
  com::Variant out;
  return com::Succeeded(v.ChangeType(com::VT_BSTR, out)) ? out.StrValue() : std::string();
}

int32_t get_int(com::IDispatch* object, const char* name) { return as_int(get(object, name)); }
bool get_bool(com::IDispatch* object, const char* name) { return as_bool(get(object, name)); }
std::string get_text(com::IDispatch* object, const char* name) {
  return as_text(get(object, name));
}
// Colours travel as signed 32-bit integers. One with its top bit set, such as 0x80000005, goes out
// as -2147483643 and the cast here brings the same bits back.
plat::OleColor get_colour(com::IDispatch* object, const char* name) {
  return static_cast<plat::OleColor>(as_int(get(object, name)));
}
void put_colour(com::IDispatch* object, const char* name, plat::OleColor colour) {
  put(object, name, com::Variant::I4(static_cast<int32_t>(colour)));
}

// The property values stored with the control in Brevalt's main window.
com::ComPtr<com::IPropertyBag> stored_properties() {
  // Colours are decimal OLE values with red in the lowest byte: 12632256 is 0xC0C0C0, a light
  // grey, and 128 is a dark red. fMain::LoadSettings hands the control's current colours to its
  // ini reads, so these four matter after creation too, while the font name and string are set
  // again there.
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

// Why the control could not be made, in words for the user.
std::string creation_failure(const std::string& prog_id, com::HRESULT hr) {
  const std::string folder = plat::sys::ExecutableFolder();
  // Adds a slash only when the folder does not end in one: "/opt/app" and "/opt/app/" both give
  // "/opt/app/libtavrel.so".
  const std::string library =
      folder + (folder.empty() || folder.back() != '/' ? "/" : "") + tavrel_site::kLibrary;
  // An unregistered class has two causes the user would mend differently, so the presence of the
  // library file decides between them: missing here, present but unusable in the next case.
  if (hr == com::REGDB_E_CLASSNOTREG && !plat::sys::FileExists(library))
    return "The chess game control (" + prog_id + ") cannot be found: " + tavrel_site::kLibrary +
           " is not beside the program in " + folder + ".";
  if (hr == com::REGDB_E_CLASSNOTREG)
    return "The chess game control (" + prog_id + ") cannot be made: " + library +
           " cannot be loaded or does not serve it.";
  // "0x", eight digits and the closing zero take 11 characters, so 16 are enough for any 32-bit
  // code.
  char code[16];
  std::snprintf(code, sizeof code, "0x%08X", static_cast<unsigned>(hr));
  return "The chess game control (" + prog_id + ") cannot be made (error " + code + ").";
}

}  // namespace

tavrel_site::tavrel_site(plat::Container& container, const std::string& prog_id)
    : dispatch_(std::make_unique<dispatch_parts>()) {
  dispatch_parts& d = *dispatch_;
  auto bag = stored_properties();
  // Created with zero position and size; the window gives it its real place later through move().
  const com::HRESULT hr = d.site.Create(prog_id, container.ClientWidget(), bag.get(), 0, 0, 0, 0);
  // Success without an object counts as a failure too. It has no error code of its own, so E_FAIL
  // stands in for the message.
  if (com::Failed(hr) || !d.control())
    throw control_unavailable(creation_failure(prog_id, com::Failed(hr) ? hr : com::E_FAIL));
  // Each entry holds a reference to a member of d, so the loop below fills the struct directly. A
  // further object of the control needs a member and a line here.
  struct {
    const char* name;
    com::ComPtr<com::IDispatch>& object;
  } parts[] = {{"Board", d.board},
               {"Chessbox", d.box},
               {"Captured", d.captured},
               {"Comments", d.comments},
               {"Game", d.game}};
  for (auto& part : parts) {
    part.object = get(d.control(), part.name).ObjectValue();
    if (!part.object) {
      // The text is built before the reset, because d and the references in parts point into the
      // struct that the reset destroys.
      std::string what =
          "The chess game control (" + prog_id + ") hands out no " + part.name + " object.";
      dispatch_.reset();  // the site closes the control
      throw control_unavailable(what);
    }
  }
}

// Runs only for a fully constructed site; when the constructor throws, the dispatch_ member cleans
// up by itself.
tavrel_site::~tavrel_site() {
  if (!dispatch_) return;
  // The objects go before the control they belong to.
  dispatch_->board = dispatch_->box = dispatch_->captured = dispatch_->comments = dispatch_->game =
      nullptr;
  dispatch_->site.Close();
}

std::string tavrel_site::chess_font_name() const {
  return get_text(dispatch_->control(), "ChessFontName");
}
void tavrel_site::set_chess_font_name(const std::string& name) {
  put(dispatch_->control(), "ChessFontName", com::Variant::Str(name));
}
std::string tavrel_site::chess_font_string() const {
  return get_text(dispatch_->control(), "ChessFontString");
}
void tavrel_site::set_chess_font_string(const std::string& glyphs) {
  put(dispatch_->control(), "ChessFontString", com::Variant::Str(glyphs));
}

plat::OleColor tavrel_site::back_color() const {
  return get_colour(dispatch_->control(), "BackColor");
}
void tavrel_site::set_back_color(plat::OleColor colour) {
  put_colour(dispatch_->control(), "BackColor", colour);
}
plat::OleColor tavrel_site::board_color() const {
  return get_colour(dispatch_->control(), "BoardColor");
}
void tavrel_site::set_board_color(plat::OleColor colour) {
  put_colour(dispatch_->control(), "BoardColor", colour);
}
plat::OleColor tavrel_site::label_color() const {
  return get_colour(dispatch_->control(), "LabelColor");
}
void tavrel_site::set_label_color(plat::OleColor colour) {
  put_colour(dispatch_->control(), "LabelColor", colour);
}
plat::OleColor tavrel_site::highlight_color() const {
  return get_colour(dispatch_->control(), "HighlightColor");
}
void tavrel_site::set_highlight_color(plat::OleColor colour) {
  put_colour(dispatch_->control(), "HighlightColor", colour);
}
// Both minimum sizes are read after a move(), since the control publishes them from its layout. A
// failed read gives 0, which fMain::ResizeTable ignores because it asks for more than 5.
int32_t tavrel_site::min_width() const { return get_int(dispatch_->control(), "MinWidth"); }
int32_t tavrel_site::min_height() const { return get_int(dispatch_->control(), "MinHeight"); }

// Board, Chessbox and Captured each have their own ManSize. The setters check no range; callers
// limit the value first.
int32_t tavrel_site::board_man_size() const { return get_int(dispatch_->board.get(), "ManSize"); }
void tavrel_site::set_board_man_size(int32_t points) {
  put(dispatch_->board.get(), "ManSize", com::Variant::I4(points));
}
bool tavrel_site::board_show_labels() const {
  return get_bool(dispatch_->board.get(), "ShowLabels");
}
void tavrel_site::set_board_show_labels(bool value) {
  put(dispatch_->board.get(), "ShowLabels", com::Variant::Bool(value));
}
bool tavrel_site::board_highlight_moves() const {
  return get_bool(dispatch_->board.get(), "HighlightMoves");
}
void tavrel_site::set_board_highlight_moves(bool value) {
  put(dispatch_->board.get(), "HighlightMoves", com::Variant::Bool(value));
}
// The Flip menu switches between 1 and 2. Any other value, including the 0 of a failed read, flips
// to 1.
int32_t tavrel_site::board_orientation() const {
  return get_int(dispatch_->board.get(), "Orientation");
}
void tavrel_site::set_board_orientation(int32_t orientation) {
  put(dispatch_->board.get(), "Orientation", com::Variant::I4(orientation));
}
int32_t tavrel_site::chessbox_man_size() const { return get_int(dispatch_->box.get(), "ManSize"); }
void tavrel_site::set_chessbox_man_size(int32_t points) {
  put(dispatch_->box.get(), "ManSize", com::Variant::I4(points));
}
int32_t tavrel_site::captured_man_size() const {
  return get_int(dispatch_->captured.get(), "ManSize");
}
void tavrel_site::set_captured_man_size(int32_t points) {
  put(dispatch_->captured.get(), "ManSize", com::Variant::I4(points));
}
bool tavrel_site::captured_visible() const {
  return get_bool(dispatch_->captured.get(), "Visible");
}
void tavrel_site::set_captured_visible(bool value) {
  put(dispatch_->captured.get(), "Visible", com::Variant::Bool(value));
}
int32_t tavrel_site::comments_style() const { return get_int(dispatch_->comments.get(), "Style"); }
void tavrel_site::set_comments_style(int32_t style) {
  put(dispatch_->comments.get(), "Style", com::Variant::I4(style));
}

// Returns 0 for a loaded game and anything else for a failure. The path is passed by reference, so
// it sits in a named variant that outlives the call.
int32_t tavrel_site::game_load_pgn_file(const std::string& path) {
  com::Variant file = com::Variant::Str(path);
  com::DispParams args{com::Variant::Ref(file)};
  com::Variant result = invoke(dispatch_->game.get(), "LoadPGNFile", com::DISPATCH_METHOD, args);
  // No answer at all is a failure.
  return result.vt() == com::VT_EMPTY ? 1 : as_int(result);
}
bool tavrel_site::game_locked() const { return get_bool(dispatch_->game.get(), "Locked"); }
void tavrel_site::set_game_locked(bool value) {
  put(dispatch_->game.get(), "Locked", com::Variant::Bool(value));
}

// Width and height are held at 0 or more, because fMain subtracts the scroll bar from the inner
// area: 100 less a bar of 240 would ask for -140. Left and top may be negative.
void tavrel_site::move(float left, float top, float width, float height) {
  dispatch_->site.Move(plat::sys::WholeNumber(left), plat::sys::WholeNumber(top),
                       std::max(0, plat::sys::WholeNumber(width)),
                       std::max(0, plat::sys::WholeNumber(height)));
}
// The site keeps whole numbers, so a fraction given to move() does not come back from these four.
float tavrel_site::left() const { return static_cast<float>(dispatch_->site.Left()); }
float tavrel_site::top() const { return static_cast<float>(dispatch_->site.Top()); }
float tavrel_site::width() const { return static_cast<float>(dispatch_->site.Width()); }
float tavrel_site::height() const { return static_cast<float>(dispatch_->site.Height()); }

}  // namespace brevalt
