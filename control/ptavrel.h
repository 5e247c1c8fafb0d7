// The type library PTavrel 1.0 as a host builds against it: the ids of the library, its classes
// and interfaces, the enumerations, one table of members per interface, and from the tables the
// dispatch ids of every member and the dual interfaces as abstract classes (the table of
// functions; the same members are reached by name through IDispatch). A host includes this header
// only; it creates the control by its program id "PTavrel.tavrel" through the component layer and
// never links the control library.
//
// The interfaces' names in the type library begin with "_" (`_tavrel`, `_CGame`, ...) and the event
// interface is `__tavrel`; their classes here are named I<class> (Itavrel, ICGame, ...).
#pragma once

#include <cstdint>
#include <string>

#include "platform/com/dispatch.h"

namespace ptavrel {

using plat::com::DISPID;
using plat::com::GUID;
using plat::com::HRESULT;
using plat::com::IDispatch;
using plat::com::VARIANT_BOOL;
using OLE_COLOR = uint32_t;

constexpr const char* kProgId = "PTavrel.tavrel";

constexpr GUID LIBID_PTavrel{
    0xD1F0B579, 0x842C, 0x4B2B, {0xB6, 0x08, 0x0C, 0x6A, 0x08, 0x4C, 0x15, 0x7B}};
// The control's class id is the one its program id gives (ClassIdOfProgId), so that a host finds
// the control beside its executable without registration.
constexpr GUID CLSID_tavrel{
    0x17650254, 0xD0F0, 0x821F, {0xBE, 0x6C, 0x9E, 0x5C, 0x55, 0x4B, 0x62, 0xBC}};
constexpr GUID CLSID_CGame{
    0xBC9D0F8D, 0xAAFC, 0x41B3, {0x94, 0x97, 0xC8, 0x84, 0x71, 0x78, 0xB4, 0x86}};
constexpr GUID CLSID_CTblBoard{
    0x89DEFA7A, 0x4BC8, 0x433D, {0x8E, 0xE2, 0xCE, 0x75, 0xC5, 0x14, 0xBE, 0x6A}};
constexpr GUID CLSID_CTblBox{
    0xD46BBB8E, 0x3E91, 0x4FD6, {0x8A, 0x3F, 0xAA, 0x5C, 0xAE, 0xB8, 0xEC, 0xA5}};
constexpr GUID CLSID_CTblCaptured{
    0x43999F84, 0xA4BE, 0x4707, {0xAC, 0x55, 0x8B, 0xC6, 0x60, 0x36, 0x8E, 0xEB}};
constexpr GUID CLSID_CTblComments{
    0x00DC5D36, 0x75F1, 0x45DE, {0xB4, 0xC7, 0x48, 0x9D, 0xA9, 0xBD, 0x2C, 0x7E}};
constexpr GUID CLSID_CTblGrid{
    0xDF211330, 0x8476, 0x4417, {0xA2, 0x28, 0x65, 0x11, 0xF7, 0x48, 0x90, 0xE3}};
// The event interface __tavrel (dispatch only).
constexpr GUID DIID_tavrelEvents{
    0xA7D3872A, 0x7A6D, 0x4B00, {0x93, 0xC6, 0xA6, 0xBA, 0xCD, 0xCA, 0x85, 0x23}};

// Enumerations.
enum enumSaveFormat : int32_t { kelsfImport = 0, kelsfExport = 1, kelsfKEL = 2 };
enum enumWBColor : int32_t {
  kelwbcNone = 0,
  kelwbcEither = 0,
  kelwbcNumber = 0,
  kelwbcWhite = 1,
  kelwbcBlack = 2
};
enum enumCommentStyle : int32_t { kelcsNone = 0, kelcsNormal = 1, kelcsWide = 2 };
enum enumGameMode : int32_t { kelgmSetup = 0, kelgmPlay = 1 };
enum enumMoveMode : int32_t { mmDrag = 0, mmClick = 1 };
enum enumEditMode : int32_t { emNone = 0, emAddOnly = 1, emAny = 2 };
enum enumAbstractionType : int32_t { atCyber = 0, atVisual = 1 };

// ---- The member tables ----
// One table per interface lists its members in the library's order, one row a member:
//
//   X(Method, Name, id)                      a method without arguments or result
//   X(Get, Name, id, Type)                   a read-only property
//   X(Prop, Name, id, Type)                  a property read (Get_Name) and written (Let_Name)
//   X(Object, Name, id, Class)               a read-only property giving the public object Class
//   X(Call, Name, id, Result, Params, (...)) a method with the arguments Params (the type
//                                            library's rows) and the parameter list (...) in the
//                                            table of functions (its names qualified), its last
//                                            parameter the result
//   X(Event, Name, id, Params)               an event (dispatch only)
//
// From the tables come the dispatch ids, the interfaces' tables of functions (in row order; a
// property's read right before its write), the type library's rows, and in the control library the
// late-bound calls and the members that forward each call to the object of the same member name.
// A property's read and write share the row's id. Type is one of ptavrel::types below, named from
// the namespace ptavrel.

namespace types {
// What a type reads as in the table of functions (value_type), is written as (let_type), and its
// row in the type library.
template <plat::com::ParamType T, class V, class L = V>
struct param_of {
  using value_type = V;
  using let_type = L;
  static constexpr plat::com::ParamType kType = T;
  static constexpr const char* kName = "";
};
using truth = param_of<plat::com::ParamType::Bool, VARIANT_BOOL>;
using number = param_of<plat::com::ParamType::I4, int32_t>;
using color = param_of<plat::com::ParamType::Color, OLE_COLOR>;
using text =
    param_of<plat::com::ParamType::String, std::string, std::string&>;  // written by reference
using font = param_of<plat::com::ParamType::Font, IDispatch*>;          // the standard font object
using picture = param_of<plat::com::ParamType::Picture, IDispatch*>;  // the standard picture object

// The enumerations, each with its name in the type library.
struct game_mode : param_of<plat::com::ParamType::Enum, enumGameMode> {
  static constexpr const char* kName = "enumGameMode";
};
struct wb_color : param_of<plat::com::ParamType::Enum, enumWBColor> {
  static constexpr const char* kName = "enumWBColor";
};
struct comment_style : param_of<plat::com::ParamType::Enum, enumCommentStyle> {
  static constexpr const char* kName = "enumCommentStyle";
};
}  // namespace types

// The arguments of the members with arguments.
namespace params_CGame {
constexpr plat::com::ParamInfo LoadPGNFile[] = {{"szPGNFile", plat::com::ParamType::String, true}};
constexpr plat::com::ParamInfo SavePGNFile[] = {
    {"szPGNFile", plat::com::ParamType::String, true},
    {"eSaveFormat", plat::com::ParamType::Enum, true, true, kelsfExport, "enumSaveFormat"}};
}  // namespace params_CGame
namespace params_CTblBoard {
constexpr plat::com::ParamInfo Picture[] = {{"bIncludeTakenMen", plat::com::ParamType::Bool}};
}
namespace params_tavrelEvents {
constexpr plat::com::ParamInfo BoardChanged[] = {
    {"szSourceSquare", plat::com::ParamType::String, true},
    {"szSourceMan", plat::com::ParamType::String, true},
    {"szTargetSquare", plat::com::ParamType::String, true},
    {"szTargetMan", plat::com::ParamType::String, true}};
}

// clang-format off

// _tavrel: the control.
#define PTAVREL_TAVREL_MEMBERS(X)                                                                  \
  X(Method, Test1,           1)                                                                    \
  X(Method, Test2,           2)                                                                    \
  X(Method, Test3,           3)                                                                    \
  X(Object, Captured,        4,  CTblCaptured)                                                     \
  X(Object, Comments,        5,  CTblComments)                                                     \
  X(Object, MoveList,        6,  CTblGrid)                                                         \
  X(Object, Game,            7,  CGame)                                                            \
  X(Object, Board,           8,  CTblBoard)                                                        \
  X(Object, Chessbox,        9,  CTblBox)                                                          \
  X(Get,    Version,         10, types::text)                                                      \
  X(Prop,   ChessFontName,   11, types::text)                                                      \
  X(Prop,   ChessFontString, 12, types::text)                                                      \
  X(Get,    MinWidth,        13, types::number)                                                    \
  X(Get,    MinHeight,       14, types::number)                                                    \
  X(Prop,   Enabled,         15, types::truth)                                                     \
  X(Prop,   HighlightColor,  16, types::color)                                                     \
  X(Prop,   BoardColor,      17, types::color)                                                     \
  X(Prop,   LabelColor,      18, types::color)                                                     \
  X(Prop,   BackColor,       19, types::color)

// _CGame: the game. SavePGNFile's format is optional, by reference: null means left out
// (kelsfExport).
#define PTAVREL_CGAME_MEMBERS(X)                                                                   \
  X(Prop,   Locked,              1, types::truth)                                                  \
  X(Get,    Changed,             2, types::truth)                                                  \
  X(Prop,   GameMode,            3, types::game_mode)                                              \
  X(Call,   LoadPGNFile,         4, types::number, params_CGame::LoadPGNFile,                      \
    (std::string& szPGNFile, int32_t* result))                                                     \
  X(Call,   SavePGNFile,         5, types::number, params_CGame::SavePGNFile,                      \
    (std::string& szPGNFile, ptavrel::enumSaveFormat* eSaveFormat, int32_t* result))               \
  X(Method, ClearGame,           6)                                                                \
  X(Method, SetStartingPosition, 7)                                                                \
  X(Method, NewGame,             8)

// _CTblBoard: the board. Picture gives the picture object (IPictureDisp), null when no picture
// was made.
#define PTAVREL_CTBLBOARD_MEMBERS(X)                                                               \
  X(Prop,   HighlightMoves, 1, types::truth)                                                       \
  X(Prop,   Orientation,    2, types::wb_color)                                                    \
  X(Prop,   ShowLabels,     3, types::truth)                                                       \
  X(Call,   Picture,        4, types::picture, params_CTblBoard::Picture,                          \
    (plat::com::VARIANT_BOOL bIncludeTakenMen, plat::com::IDispatch** picture))                    \
  X(Prop,   ManSize,        5, types::number)

// _CTblBox: the chess box.
#define PTAVREL_CTBLBOX_MEMBERS(X)                                                                 \
  X(Prop,   ManSize,        1, types::number)

// _CTblCaptured: the captured men.
#define PTAVREL_CTBLCAPTURED_MEMBERS(X)                                                            \
  X(Prop,   Visible,        1, types::truth)                                                       \
  X(Prop,   ManSize,        2, types::number)

// _CTblComments: the comments. Font is the standard font object (IFontDisp), null before the
// comment box is bound.
#define PTAVREL_CTBLCOMMENTS_MEMBERS(X)                                                            \
  X(Get,    Font,           1, types::font)                                                        \
  X(Prop,   Style,          2, types::comment_style)

// _CTblGrid: the move list. No members: a host can hold the move list but call nothing on it.
#define PTAVREL_CTBLGRID_MEMBERS(X)

// __tavrel: the control's events.
#define PTAVREL_TAVRELEVENTS_MEMBERS(X)                                                            \
  X(Event,  BoardChanged,   1, params_tavrelEvents::BoardChanged)

// clang-format on

// Dispatch ids (dispid_tavrel::HighlightColor ...).
#define PTAVREL_DISPID(kind, Name, id, ...) constexpr DISPID Name = id;
namespace dispid_tavrel {
PTAVREL_TAVREL_MEMBERS(PTAVREL_DISPID)
}
namespace dispid_CGame {
PTAVREL_CGAME_MEMBERS(PTAVREL_DISPID)
}
namespace dispid_CTblBoard {
PTAVREL_CTBLBOARD_MEMBERS(PTAVREL_DISPID)
}
namespace dispid_CTblBox {
PTAVREL_CTBLBOX_MEMBERS(PTAVREL_DISPID)
}
namespace dispid_CTblCaptured {
PTAVREL_CTBLCAPTURED_MEMBERS(PTAVREL_DISPID)
}
namespace dispid_CTblComments {
PTAVREL_CTBLCOMMENTS_MEMBERS(PTAVREL_DISPID)
}
namespace dispid_tavrelEvents {
PTAVREL_TAVRELEVENTS_MEMBERS(PTAVREL_DISPID)
}
#undef PTAVREL_DISPID

// The table of functions of an interface: one function a row, two for a property (read, write).
#define PTAVREL_VIRTUAL(kind, ...) PTAVREL_VIRTUAL_##kind(__VA_ARGS__)
#define PTAVREL_VIRTUAL_Method(Name, id) virtual HRESULT Name() = 0;
#define PTAVREL_VIRTUAL_Get(Name, id, Type) virtual HRESULT Get_##Name(Type::value_type* value) = 0;
#define PTAVREL_VIRTUAL_Prop(Name, id, Type) \
  PTAVREL_VIRTUAL_Get(Name, id, Type) virtual HRESULT Let_##Name(Type::let_type value) = 0;
#define PTAVREL_VIRTUAL_Object(Name, id, Class) virtual HRESULT Get_##Name(I##Class** value) = 0;
#define PTAVREL_VIRTUAL_Call(Name, id, Result, Params, Signature) \
  virtual HRESULT Name Signature = 0;
#define PTAVREL_VIRTUAL_Event(Name, id, Params)

class ICGame : public IDispatch {
 public:
  static constexpr GUID iid{
      0xB270F777, 0x932A, 0x499C, {0xB1, 0xF9, 0x86, 0xE3, 0x41, 0xFC, 0x4D, 0xC1}};
  PTAVREL_CGAME_MEMBERS(PTAVREL_VIRTUAL)

 protected:
  ~ICGame() = default;
};

class ICTblBoard : public IDispatch {
 public:
  static constexpr GUID iid{
      0xF2C88A97, 0x587B, 0x41CA, {0xAB, 0x48, 0x35, 0x07, 0xD3, 0x5D, 0x19, 0xF3}};
  PTAVREL_CTBLBOARD_MEMBERS(PTAVREL_VIRTUAL)

 protected:
  ~ICTblBoard() = default;
};

class ICTblBox : public IDispatch {
 public:
  static constexpr GUID iid{
      0x2563582A, 0xAA7A, 0x4C3C, {0x9B, 0x84, 0x84, 0x95, 0x64, 0x75, 0xE7, 0x2E}};
  PTAVREL_CTBLBOX_MEMBERS(PTAVREL_VIRTUAL)

 protected:
  ~ICTblBox() = default;
};

class ICTblCaptured : public IDispatch {
 public:
  static constexpr GUID iid{
      0x89290952, 0xB4BE, 0x4996, {0xA1, 0xE0, 0xA1, 0x27, 0xDF, 0xB7, 0x12, 0xB0}};
  PTAVREL_CTBLCAPTURED_MEMBERS(PTAVREL_VIRTUAL)

 protected:
  ~ICTblCaptured() = default;
};

class ICTblComments : public IDispatch {
 public:
  static constexpr GUID iid{
      0xE6228DCB, 0xC248, 0x497A, {0x87, 0x52, 0x5F, 0x2A, 0x34, 0x17, 0xC1, 0x5E}};
  PTAVREL_CTBLCOMMENTS_MEMBERS(PTAVREL_VIRTUAL)

 protected:
  ~ICTblComments() = default;
};

class ICTblGrid : public IDispatch {
 public:
  static constexpr GUID iid{
      0xA9D959AC, 0xF072, 0x456C, {0x8B, 0x24, 0xBF, 0x0A, 0xBB, 0x90, 0xFE, 0x20}};
  PTAVREL_CTBLGRID_MEMBERS(PTAVREL_VIRTUAL)

 protected:
  ~ICTblGrid() = default;
};

class Itavrel : public IDispatch {
 public:
  static constexpr GUID iid{
      0xEC6A8FA5, 0x810A, 0x4F56, {0xB7, 0x28, 0x87, 0x8D, 0x62, 0x64, 0x74, 0x23}};
  PTAVREL_TAVREL_MEMBERS(PTAVREL_VIRTUAL)

 protected:
  ~Itavrel() = default;
};

#undef PTAVREL_VIRTUAL
#undef PTAVREL_VIRTUAL_Method
#undef PTAVREL_VIRTUAL_Get
#undef PTAVREL_VIRTUAL_Prop
#undef PTAVREL_VIRTUAL_Object
#undef PTAVREL_VIRTUAL_Call
#undef PTAVREL_VIRTUAL_Event

}  // namespace ptavrel
