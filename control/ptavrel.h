// The type library PTavrel 1.0 as a host builds against it: the ids of the library, its classes
// and interfaces, the dispatch ids of every member, the enumerations, and the dual interfaces as
// abstract classes (the table of functions; the same members are reached by name through
// IDispatch). A host includes this header only; it creates the control by its program id
// "PTavrel.tavrel" through the component layer and never links the control library.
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

// Dispatch ids. A property's read and write share one id.
namespace dispid_tavrel {
constexpr DISPID Test1 = 1, Test2 = 2, Test3 = 3, Captured = 4, Comments = 5, MoveList = 6,
                 Game = 7, Board = 8, Chessbox = 9, Version = 10, ChessFontName = 11,
                 ChessFontString = 12, MinWidth = 13, MinHeight = 14, Enabled = 15,
                 HighlightColor = 16, BoardColor = 17, LabelColor = 18, BackColor = 19;
}
namespace dispid_CGame {
constexpr DISPID Locked = 1, Changed = 2, GameMode = 3, LoadPGNFile = 4, SavePGNFile = 5,
                 ClearGame = 6, SetStartingPosition = 7, NewGame = 8;
}
namespace dispid_CTblBoard {
constexpr DISPID HighlightMoves = 1, Orientation = 2, ShowLabels = 3, Picture = 4, ManSize = 5;
}
namespace dispid_CTblBox {
constexpr DISPID ManSize = 1;
}
namespace dispid_CTblCaptured {
constexpr DISPID Visible = 1, ManSize = 2;
}
namespace dispid_CTblComments {
constexpr DISPID Font = 1, Style = 2;
}
namespace dispid_tavrelEvents {
constexpr DISPID BoardChanged = 1;
}

class ICGame : public IDispatch {
 public:
  static constexpr GUID iid{
      0xB270F777, 0x932A, 0x499C, {0xB1, 0xF9, 0x86, 0xE3, 0x41, 0xFC, 0x4D, 0xC1}};
  virtual HRESULT Get_Locked(VARIANT_BOOL* value) = 0;
  virtual HRESULT Let_Locked(VARIANT_BOOL value) = 0;
  virtual HRESULT Get_Changed(VARIANT_BOOL* value) = 0;
  virtual HRESULT Get_GameMode(enumGameMode* value) = 0;
  virtual HRESULT Let_GameMode(enumGameMode value) = 0;
  virtual HRESULT LoadPGNFile(std::string& szPGNFile, int32_t* result) = 0;
  // eSaveFormat: optional, by reference; null means left out (kelsfExport).
  virtual HRESULT SavePGNFile(std::string& szPGNFile, enumSaveFormat* eSaveFormat,
                              int32_t* result) = 0;
  virtual HRESULT ClearGame() = 0;
  virtual HRESULT SetStartingPosition() = 0;
  virtual HRESULT NewGame() = 0;

 protected:
  ~ICGame() = default;
};

class ICTblBoard : public IDispatch {
 public:
  static constexpr GUID iid{
      0xF2C88A97, 0x587B, 0x41CA, {0xAB, 0x48, 0x35, 0x07, 0xD3, 0x5D, 0x19, 0xF3}};
  virtual HRESULT Get_HighlightMoves(VARIANT_BOOL* value) = 0;
  virtual HRESULT Let_HighlightMoves(VARIANT_BOOL value) = 0;
  virtual HRESULT Get_Orientation(enumWBColor* value) = 0;
  virtual HRESULT Let_Orientation(enumWBColor value) = 0;
  virtual HRESULT Get_ShowLabels(VARIANT_BOOL* value) = 0;
  virtual HRESULT Let_ShowLabels(VARIANT_BOOL value) = 0;
  // The picture object (IPictureDisp); null when no picture was made.
  virtual HRESULT Picture(VARIANT_BOOL bIncludeTakenMen, IDispatch** picture) = 0;
  virtual HRESULT Get_ManSize(int32_t* value) = 0;
  virtual HRESULT Let_ManSize(int32_t value) = 0;

 protected:
  ~ICTblBoard() = default;
};

class ICTblBox : public IDispatch {
 public:
  static constexpr GUID iid{
      0x2563582A, 0xAA7A, 0x4C3C, {0x9B, 0x84, 0x84, 0x95, 0x64, 0x75, 0xE7, 0x2E}};
  virtual HRESULT Get_ManSize(int32_t* value) = 0;
  virtual HRESULT Let_ManSize(int32_t value) = 0;

 protected:
  ~ICTblBox() = default;
};

class ICTblCaptured : public IDispatch {
 public:
  static constexpr GUID iid{
      0x89290952, 0xB4BE, 0x4996, {0xA1, 0xE0, 0xA1, 0x27, 0xDF, 0xB7, 0x12, 0xB0}};
  virtual HRESULT Get_Visible(VARIANT_BOOL* value) = 0;
  virtual HRESULT Let_Visible(VARIANT_BOOL value) = 0;
  virtual HRESULT Get_ManSize(int32_t* value) = 0;
  virtual HRESULT Let_ManSize(int32_t value) = 0;

 protected:
  ~ICTblCaptured() = default;
};

class ICTblComments : public IDispatch {
 public:
  static constexpr GUID iid{
      0xE6228DCB, 0xC248, 0x497A, {0x87, 0x52, 0x5F, 0x2A, 0x34, 0x17, 0xC1, 0x5E}};
  // The standard font object (IFontDisp); null before the comment box is bound.
  virtual HRESULT Get_Font(IDispatch** font) = 0;
  virtual HRESULT Get_Style(enumCommentStyle* value) = 0;
  virtual HRESULT Let_Style(enumCommentStyle value) = 0;

 protected:
  ~ICTblComments() = default;
};

// No members: a host can hold the move list but call nothing on it.
class ICTblGrid : public IDispatch {
 public:
  static constexpr GUID iid{
      0xA9D959AC, 0xF072, 0x456C, {0x8B, 0x24, 0xBF, 0x0A, 0xBB, 0x90, 0xFE, 0x20}};

 protected:
  ~ICTblGrid() = default;
};

class Itavrel : public IDispatch {
 public:
  static constexpr GUID iid{
      0xEC6A8FA5, 0x810A, 0x4F56, {0xB7, 0x28, 0x87, 0x8D, 0x62, 0x64, 0x74, 0x23}};
  virtual HRESULT Test1() = 0;
  virtual HRESULT Test2() = 0;
  virtual HRESULT Test3() = 0;
  virtual HRESULT Get_Captured(ICTblCaptured** value) = 0;
  virtual HRESULT Get_Comments(ICTblComments** value) = 0;
  virtual HRESULT Get_MoveList(ICTblGrid** value) = 0;
  virtual HRESULT Get_Game(ICGame** value) = 0;
  virtual HRESULT Get_Board(ICTblBoard** value) = 0;
  virtual HRESULT Get_Chessbox(ICTblBox** value) = 0;
  virtual HRESULT Get_Version(std::string* value) = 0;
  virtual HRESULT Get_ChessFontName(std::string* value) = 0;
  virtual HRESULT Let_ChessFontName(std::string& value) = 0;
  virtual HRESULT Get_ChessFontString(std::string* value) = 0;
  virtual HRESULT Let_ChessFontString(std::string& value) = 0;
  virtual HRESULT Get_MinWidth(int32_t* value) = 0;
  virtual HRESULT Get_MinHeight(int32_t* value) = 0;
  virtual HRESULT Get_Enabled(VARIANT_BOOL* value) = 0;
  virtual HRESULT Let_Enabled(VARIANT_BOOL value) = 0;
  virtual HRESULT Get_HighlightColor(OLE_COLOR* value) = 0;
  virtual HRESULT Let_HighlightColor(OLE_COLOR value) = 0;
  virtual HRESULT Get_BoardColor(OLE_COLOR* value) = 0;
  virtual HRESULT Let_BoardColor(OLE_COLOR value) = 0;
  virtual HRESULT Get_LabelColor(OLE_COLOR* value) = 0;
  virtual HRESULT Let_LabelColor(OLE_COLOR value) = 0;
  virtual HRESULT Get_BackColor(OLE_COLOR* value) = 0;
  virtual HRESULT Let_BackColor(OLE_COLOR value) = 0;

 protected:
  ~Itavrel() = default;
};

}  // namespace ptavrel
