// The control's public interface (the members of _tavrel) and the persistence of its properties in
// the container's property bag.
#include <cstdio>

#include "control/tavrel.h"
#include "control/version.h"
#include "game/CGame.h"
#include "platform/com/objects.h"
#include "platform/forms/controls.h"
#include "platform/services/vbtypes.h"
#include "shared/error.h"
#include "shared/frame.h"
#include "shared/text.h"
#include "view/CTblBoard.h"
#include "view/CTblComments.h"
#include "view/cchessfont.h"
#include "view/ctbl.h"

namespace tav {

namespace {

constexpr const char* kClass = "tavrel";

using plat::com::Variant;

// The values a new instance starts with; a name missing from a loaded bag reads as its value here.
constexpr uint32_t kInitBackColor = 0xC0C0C0;
constexpr uint32_t kInitBoardColor = plat::RGB(128, 0, 0);
constexpr const char* kInitChessFontName = "Courier New";
constexpr const char* kInitChessFontString = "KQRBNPkqrbnp";
constexpr bool kInitEnabled = true;
constexpr uint32_t kInitHighlightColor = plat::RGB(240, 0, 0);
constexpr uint32_t kInitLabelColor = plat::RGB(255, 255, 255);

Variant colour_value(uint32_t colour) { return Variant::I4(static_cast<int32_t>(colour)); }

// A stored value in the property's type; a value that has none is the bag's error.
Variant stored_as(const Variant& stored, uint16_t type, const char* name) {
  Variant out;
  if (plat::com::Failed(stored.ChangeType(type, out)))
    throw Error(errTypeMismatch, std::string("Type mismatch in property '") + name + "'");
  return out;
}

ctbl& table_of(CGame* game) { return Need(Need(game).Get_tbl()); }

}  // namespace

std::string version_text(int32_t major, int32_t minor, int32_t revision) {
  return std::to_string(major) + "." + std::to_string(minor) + "." + std::to_string(revision);
}

void tavrel::PropertyChanged(const std::string& name) {
  if (property_hook) property_hook(name);
}

void tavrel::Test1() {}
void tavrel::Test2() {}
void tavrel::Test3() {}

CTblCaptured* tavrel::Get_Captured() {
  return Frame(false, kClass, "Get_Captured", {}, static_cast<CTblCaptured*>(nullptr),
               [&](CTblCaptured*& result) { result = table_of(public_.game).Get_TblTaken(); });
}

CTblComments* tavrel::Get_Comments() {
  return Frame(false, kClass, "Get_Comments", {}, static_cast<CTblComments*>(nullptr),
               [&](CTblComments*& result) { result = table_of(public_.game).Get_TblComments(); });
}

CTblGrid* tavrel::Get_MoveList() {
  return Frame(false, kClass, "Get_MoveList", {}, static_cast<CTblGrid*>(nullptr),
               [&](CTblGrid*& result) { result = table_of(public_.game).Get_TblGrid(); });
}

CGame* tavrel::Get_Game() { return public_.game; }

CTblBoard* tavrel::Get_Board() {
  return Frame(false, kClass, "Get_Board", {}, static_cast<CTblBoard*>(nullptr),
               [&](CTblBoard*& result) { result = table_of(public_.game).Get_TblBoard(); });
}

CTblBox* tavrel::Get_Chessbox() {
  return Frame(false, kClass, "Get_Chessbox", {}, static_cast<CTblBox*>(nullptr),
               [&](CTblBox*& result) { result = table_of(public_.game).Get_TblBox(); });
}

std::string tavrel::Get_Version() {
  return version_text(kVersionMajor, kVersionMinor, kVersionRevision);
}

std::string tavrel::Get_ChessFontName() {
  return Frame(false, kClass, "Get_ChessFontName", {}, std::string(), [&](std::string& result) {
    result = Need(Need(table_of(public_.game).Get_ChessFont()).Get_Font()).Name();
  });
}

void tavrel::Let_ChessFontName(std::string& name) {
  Frame(false, kClass, "Let_ChessFontName", {name}, [&] {
    std::string wanted = Trim(name);
    plat::Label& probe = Need(public_.kWorkLabel);
    plat::FontPtr probe_font = probe.Font();
    Need(probe_font);
    std::string kept = Trim(probe_font->Name());
    probe_font->SetName(name);
    probe.Refresh();
    bool offered = upper_case(Trim(probe_font->ActualName())) == upper_case(wanted);
    // The probe gets its face back whether or not the name was taken.
    struct font_restorer {
      plat::FontPtr font;
      std::string name;
      ~font_restorer() { font->SetName(name); }
    } restore{probe_font, kept};
    if (!offered) return;
    Need(Need(table_of(public_.game).Get_ChessFont()).Get_Font()).SetName(name);
    Need(table_of(public_.game).Get_TblBoard()).Resize();
    PropertyChanged("ChessFontName");
  });
}

std::string tavrel::Get_ChessFontString() {
  return Frame(false, kClass, "Get_ChessFontString", {}, std::string(), [&](std::string& result) {
    result = Need(table_of(public_.game).Get_ChessFont()).Get_FontString();
  });
}

void tavrel::Let_ChessFontString(std::string& text) {
  Frame(false, kClass, "Let_ChessFontString", {text}, [&] {
    Need(table_of(public_.game).Get_ChessFont()).Let_FontString(text);
    PropertyChanged("ChessFontString");
  });
}

bool tavrel::Get_Enabled() {
  return Frame(false, kClass, "Get_Enabled", {}, false,
               [&](bool& result) { result = Need(public_.kTable).Enabled(); });
}

void tavrel::Let_Enabled(bool value) {
  Frame(false, kClass, "Let_Enabled", {value}, [&] {
    Need(public_.kTable).SetEnabled(value);
    PropertyChanged("Enabled");
  });
}

uint32_t tavrel::Get_HighlightColor() {
  return Frame(false, kClass, "Get_HighlightColor", {}, uint32_t{0}, [&](uint32_t& result) {
    result = Need(table_of(public_.game).Get_TblBoard()).Get_HighlightColor();
  });
}

void tavrel::Let_HighlightColor(uint32_t colour) {
  Frame(false, kClass, "Let_HighlightColor", {colour}, [&] {
    Need(table_of(public_.game).Get_TblBoard()).Let_HighlightColor(colour);
    PropertyChanged("HighlightColor");
  });
}

uint32_t tavrel::Get_BoardColor() {
  return Frame(false, kClass, "Get_BoardColor", {}, uint32_t{0}, [&](uint32_t& result) {
    result = Need(table_of(public_.game).Get_TblBoard()).Get_BoardColor();
  });
}

void tavrel::Let_BoardColor(uint32_t colour) {
  Frame(false, kClass, "Let_BoardColor", {colour}, [&] {
    Need(table_of(public_.game).Get_TblBoard()).Let_BoardColor(colour);
    PropertyChanged("BoardColor");
  });
}

uint32_t tavrel::Get_LabelColor() {
  return Frame(false, kClass, "Get_LabelColor", {}, uint32_t{0}, [&](uint32_t& result) {
    result = Need(table_of(public_.game).Get_TblBoard()).Get_LabelColor();
  });
}

void tavrel::Let_LabelColor(uint32_t colour) {
  Frame(false, kClass, "Let_LabelColor", {colour}, [&] {
    Need(table_of(public_.game).Get_TblBoard()).Let_LabelColor(colour);
    PropertyChanged("LabelColor");
  });
}

uint32_t tavrel::Get_BackColor() {
  return Frame(false, kClass, "Get_BackColor", {}, uint32_t{0},
               [&](uint32_t& result) { result = Need(public_.kTable).BackColor(); });
}

void tavrel::Let_BackColor(uint32_t colour) {
  Frame(false, kClass, "Let_BackColor", {colour}, [&] {
    Need(public_.surface).SetBackColor(colour);
    Need(public_.kTable).SetBackColor(colour);
    PropertyChanged("BackColor");
  });
}

// ---- persistence ----

void tavrel::InitProperties() {
  Let_BackColor(kInitBackColor);
  Let_BoardColor(kInitBoardColor);
  std::string name = kInitChessFontName;
  Let_ChessFontName(name);
  std::string glyphs = kInitChessFontString;
  Let_ChessFontString(glyphs);
  Let_Enabled(kInitEnabled);
  Let_HighlightColor(kInitHighlightColor);
  Let_LabelColor(kInitLabelColor);
}

// A name missing from the bag reads as the value a new instance starts with, so a bag written by
// an older container, or cut short, gives the control its usual look and not black colours and an
// empty man string.
void tavrel::ReadProperties(plat::com::IPropertyBag& bag) {
  auto read = [&](const char* name, const Variant& init, uint16_t type) {
    Variant stored;
    if (plat::com::Failed(bag.Read(name, stored, &init)))
      throw Error(errInvalidCall, "The property bag failed");
    return stored_as(stored, type, name);
  };
  Let_BackColor(static_cast<uint32_t>(
      read("BackColor", colour_value(kInitBackColor), plat::com::VT_I4).IntValue()));
  Let_BoardColor(static_cast<uint32_t>(
      read("BoardColor", colour_value(kInitBoardColor), plat::com::VT_I4).IntValue()));
  std::string name =
      read("ChessFontName", Variant::Str(kInitChessFontName), plat::com::VT_BSTR).StrValue();
  Let_ChessFontName(name);
  std::string glyphs =
      read("ChessFontString", Variant::Str(kInitChessFontString), plat::com::VT_BSTR).StrValue();
  Let_ChessFontString(glyphs);
  Let_Enabled(read("Enabled", Variant::Bool(true), plat::com::VT_BOOL).BoolValue());
  Let_HighlightColor(static_cast<uint32_t>(
      read("HighlightColor", colour_value(kInitHighlightColor), plat::com::VT_I4).IntValue()));
  Let_LabelColor(static_cast<uint32_t>(
      read("LabelColor", colour_value(kInitLabelColor), plat::com::VT_I4).IntValue()));
  // The comment box becomes editable.
  if (public_.game && public_.game->Get_tbl() && public_.game->Get_tbl()->Get_TblComments())
    if (plat::TextBox* box = public_.game->Get_tbl()->Get_TblComments()->Get_kComment())
      box->SetLocked(false);
}

void tavrel::WriteProperties(plat::com::IPropertyBag& bag) {
  auto write = [&](const char* name, const Variant& value, const Variant* default_value) {
    if (plat::com::Failed(bag.Write(name, value, default_value)))
      throw Error(errInvalidCall, "The property bag failed");
  };
  write("BackColor", colour_value(Get_BackColor()), nullptr);
  write("BoardColor", colour_value(Get_BoardColor()), nullptr);
  write("ChessFontName", Variant::Str(Get_ChessFontName()), nullptr);
  write("ChessFontString", Variant::Str(Get_ChessFontString()), nullptr);
  // Always True with the default True: nothing is stored, and every load starts enabled.
  Variant enabled_default = Variant::Bool(true);
  write("Enabled", Variant::Bool(true), &enabled_default);
  write("HighlightColor", colour_value(Get_HighlightColor()), nullptr);
  write("LabelColor", colour_value(Get_LabelColor()), nullptr);
}

}  // namespace tav
