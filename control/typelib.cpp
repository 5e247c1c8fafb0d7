#include "control/typelib.h"

#include "control/ptavrel.h"

namespace tav::typelib {

namespace {

using namespace plat::com;
using namespace ptavrel;

constexpr uint16_t kGet = DISPATCH_PROPERTYGET;
constexpr uint16_t kLet = DISPATCH_PROPERTYPUT;
constexpr uint16_t kMethod = DISPATCH_METHOD;
constexpr uint32_t kInterface = kTypeHidden | kTypeDual;
constexpr uint32_t kPublicClass = kTypeNonCreatable;

constexpr ParamInfo kBool[] = {{"Value", ParamType::Bool}};
constexpr ParamInfo kLong[] = {{"Value", ParamType::I4}};
constexpr ParamInfo kColor[] = {{"Value", ParamType::Color}};
constexpr ParamInfo kTextByRef[] = {{"Value", ParamType::String, true}};
constexpr ParamInfo kGameMode[] = {{"Value", ParamType::Enum, false, false, 0, "enumGameMode"}};
constexpr ParamInfo kWBColor[] = {{"Value", ParamType::Enum, false, false, 0, "enumWBColor"}};
constexpr ParamInfo kCommentStyle[] = {
    {"Value", ParamType::Enum, false, false, 0, "enumCommentStyle"}};

// _tavrel, in the library's order; each read right before its write.
constexpr MemberInfo ktavrelMembers[] = {
    {"Test1", dispid_tavrel::Test1, kMethod},
    {"Test2", dispid_tavrel::Test2, kMethod},
    {"Test3", dispid_tavrel::Test3, kMethod},
    {"Captured", dispid_tavrel::Captured, kGet, ParamType::Object, "_CTblCaptured"},
    {"Comments", dispid_tavrel::Comments, kGet, ParamType::Object, "_CTblComments"},
    {"MoveList", dispid_tavrel::MoveList, kGet, ParamType::Object, "_CTblGrid"},
    {"Game", dispid_tavrel::Game, kGet, ParamType::Object, "_CGame"},
    {"Board", dispid_tavrel::Board, kGet, ParamType::Object, "_CTblBoard"},
    {"Chessbox", dispid_tavrel::Chessbox, kGet, ParamType::Object, "_CTblBox"},
    {"Version", dispid_tavrel::Version, kGet, ParamType::String},
    {"ChessFontName", dispid_tavrel::ChessFontName, kGet, ParamType::String},
    {"ChessFontName", dispid_tavrel::ChessFontName, kLet, ParamType::Void, "", kTextByRef},
    {"ChessFontString", dispid_tavrel::ChessFontString, kGet, ParamType::String},
    {"ChessFontString", dispid_tavrel::ChessFontString, kLet, ParamType::Void, "", kTextByRef},
    {"MinWidth", dispid_tavrel::MinWidth, kGet, ParamType::I4},
    {"MinHeight", dispid_tavrel::MinHeight, kGet, ParamType::I4},
    {"Enabled", dispid_tavrel::Enabled, kGet, ParamType::Bool},
    {"Enabled", dispid_tavrel::Enabled, kLet, ParamType::Void, "", kBool},
    {"HighlightColor", dispid_tavrel::HighlightColor, kGet, ParamType::Color},
    {"HighlightColor", dispid_tavrel::HighlightColor, kLet, ParamType::Void, "", kColor},
    {"BoardColor", dispid_tavrel::BoardColor, kGet, ParamType::Color},
    {"BoardColor", dispid_tavrel::BoardColor, kLet, ParamType::Void, "", kColor},
    {"LabelColor", dispid_tavrel::LabelColor, kGet, ParamType::Color},
    {"LabelColor", dispid_tavrel::LabelColor, kLet, ParamType::Void, "", kColor},
    {"BackColor", dispid_tavrel::BackColor, kGet, ParamType::Color},
    {"BackColor", dispid_tavrel::BackColor, kLet, ParamType::Void, "", kColor},
};

constexpr ParamInfo kLoadArgs[] = {{"szPGNFile", ParamType::String, true}};
constexpr ParamInfo kSaveArgs[] = {
    {"szPGNFile", ParamType::String, true},
    {"eSaveFormat", ParamType::Enum, true, true, kelsfExport, "enumSaveFormat"}};
constexpr MemberInfo kCGameMembers[] = {
    {"Locked", dispid_CGame::Locked, kGet, ParamType::Bool},
    {"Locked", dispid_CGame::Locked, kLet, ParamType::Void, "", kBool},
    {"Changed", dispid_CGame::Changed, kGet, ParamType::Bool},
    {"GameMode", dispid_CGame::GameMode, kGet, ParamType::Enum, "enumGameMode"},
    {"GameMode", dispid_CGame::GameMode, kLet, ParamType::Void, "", kGameMode},
    {"LoadPGNFile", dispid_CGame::LoadPGNFile, kMethod, ParamType::I4, "", kLoadArgs},
    {"SavePGNFile", dispid_CGame::SavePGNFile, kMethod, ParamType::I4, "", kSaveArgs},
    {"ClearGame", dispid_CGame::ClearGame, kMethod},
    {"SetStartingPosition", dispid_CGame::SetStartingPosition, kMethod},
    {"NewGame", dispid_CGame::NewGame, kMethod},
};

constexpr ParamInfo kPictureArgs[] = {{"bIncludeTakenMen", ParamType::Bool}};
constexpr MemberInfo kCTblBoardMembers[] = {
    {"HighlightMoves", dispid_CTblBoard::HighlightMoves, kGet, ParamType::Bool},
    {"HighlightMoves", dispid_CTblBoard::HighlightMoves, kLet, ParamType::Void, "", kBool},
    {"Orientation", dispid_CTblBoard::Orientation, kGet, ParamType::Enum, "enumWBColor"},
    {"Orientation", dispid_CTblBoard::Orientation, kLet, ParamType::Void, "", kWBColor},
    {"ShowLabels", dispid_CTblBoard::ShowLabels, kGet, ParamType::Bool},
    {"ShowLabels", dispid_CTblBoard::ShowLabels, kLet, ParamType::Void, "", kBool},
    {"Picture", dispid_CTblBoard::Picture, kMethod, ParamType::Picture, "", kPictureArgs},
    {"ManSize", dispid_CTblBoard::ManSize, kGet, ParamType::I4},
    {"ManSize", dispid_CTblBoard::ManSize, kLet, ParamType::Void, "", kLong},
};

constexpr MemberInfo kCTblBoxMembers[] = {
    {"ManSize", dispid_CTblBox::ManSize, kGet, ParamType::I4},
    {"ManSize", dispid_CTblBox::ManSize, kLet, ParamType::Void, "", kLong},
};

constexpr MemberInfo kCTblCapturedMembers[] = {
    {"Visible", dispid_CTblCaptured::Visible, kGet, ParamType::Bool},
    {"Visible", dispid_CTblCaptured::Visible, kLet, ParamType::Void, "", kBool},
    {"ManSize", dispid_CTblCaptured::ManSize, kGet, ParamType::I4},
    {"ManSize", dispid_CTblCaptured::ManSize, kLet, ParamType::Void, "", kLong},
};

constexpr MemberInfo kCTblCommentsMembers[] = {
    {"Font", dispid_CTblComments::Font, kGet, ParamType::Font},
    {"Style", dispid_CTblComments::Style, kGet, ParamType::Enum, "enumCommentStyle"},
    {"Style", dispid_CTblComments::Style, kLet, ParamType::Void, "", kCommentStyle},
};

constexpr ParamInfo kBoardChangedArgs[] = {{"szSourceSquare", ParamType::String, true},
                                           {"szSourceMan", ParamType::String, true},
                                           {"szTargetSquare", ParamType::String, true},
                                           {"szTargetMan", ParamType::String, true}};
constexpr MemberInfo kEventMembers[] = {
    {"BoardChanged", dispid_tavrelEvents::BoardChanged, kMethod, ParamType::Void, "",
     kBoardChangedArgs},
};

constexpr InterfaceInfo ktavrel{"_tavrel", Itavrel::iid, kInterface, ktavrelMembers};
constexpr InterfaceInfo kCGame{"_CGame", ICGame::iid, kInterface, kCGameMembers};
constexpr InterfaceInfo kCTblBoard{"_CTblBoard", ICTblBoard::iid, kInterface, kCTblBoardMembers};
constexpr InterfaceInfo kCTblBox{"_CTblBox", ICTblBox::iid, kInterface, kCTblBoxMembers};
constexpr InterfaceInfo kCTblCaptured{"_CTblCaptured", ICTblCaptured::iid, kInterface,
                                      kCTblCapturedMembers};
constexpr InterfaceInfo kCTblComments{"_CTblComments", ICTblComments::iid, kInterface,
                                      kCTblCommentsMembers};
constexpr InterfaceInfo kCTblGrid{"_CTblGrid", ICTblGrid::iid, kInterface, {}};
constexpr InterfaceInfo kEvents{"__tavrel", DIID_tavrelEvents, kTypeHidden | kTypeDispatchOnly,
                                kEventMembers};

constexpr ClassInfo ktavrelClass{"tavrel", CLSID_tavrel, kTypeControl, &ktavrel, &kEvents, kProgId};
constexpr ClassInfo kCGameClass{"CGame", CLSID_CGame, kPublicClass, &kCGame};
constexpr ClassInfo kCTblBoardClass{"CTblBoard", CLSID_CTblBoard, kPublicClass, &kCTblBoard};
constexpr ClassInfo kCTblBoxClass{"CTblBox", CLSID_CTblBox, kPublicClass, &kCTblBox};
constexpr ClassInfo kCTblCapturedClass{"CTblCaptured", CLSID_CTblCaptured, kPublicClass,
                                       &kCTblCaptured};
constexpr ClassInfo kCTblCommentsClass{"CTblComments", CLSID_CTblComments, kPublicClass,
                                       &kCTblComments};
constexpr ClassInfo kCTblGridClass{"CTblGrid", CLSID_CTblGrid, kPublicClass, &kCTblGrid};

constexpr EnumValue kSaveFormat[] = {{"kelsfImport", 0}, {"kelsfExport", 1}, {"kelsfKEL", 2}};
constexpr EnumValue kWBColorValues[] = {{"kelwbcNone", 0},
                                        {"kelwbcEither", 0},
                                        {"kelwbcNumber", 0},
                                        {"kelwbcWhite", 1},
                                        {"kelwbcBlack", 2}};
constexpr EnumValue kCommentStyleValues[] = {
    {"kelcsNone", 0}, {"kelcsNormal", 1}, {"kelcsWide", 2}};
constexpr EnumValue kGameModeValues[] = {{"kelgmSetup", 0}, {"kelgmPlay", 1}};
constexpr EnumValue kMoveModeValues[] = {{"mmDrag", 0}, {"mmClick", 1}};
constexpr EnumValue kEditModeValues[] = {{"emNone", 0}, {"emAddOnly", 1}, {"emAny", 2}};
constexpr EnumValue kAbstractionValues[] = {{"atCyber", 0}, {"atVisual", 1}};
constexpr EnumInfo kEnums[] = {
    {"enumSaveFormat", kSaveFormat},
    {"enumWBColor", kWBColorValues},
    {"enumCommentStyle", kCommentStyleValues},
    {"enumGameMode", kGameModeValues},
    {"enumMoveMode", kMoveModeValues},
    {"enumEditMode", kEditModeValues},
    {"enumAbstractionType", kAbstractionValues},
};

// Declaration order of the library.
constexpr const InterfaceInfo* kInterfaces[] = {&ktavrel,   &kCGame,        &kCTblBoard,
                                                &kCTblBox,  &kCTblCaptured, &kCTblComments,
                                                &kCTblGrid, &kEvents};
constexpr const ClassInfo* kClasses[] = {&ktavrelClass,  &kCGameClass,        &kCTblBoardClass,
                                         &kCTblBoxClass, &kCTblCapturedClass, &kCTblCommentsClass,
                                         &kCTblGridClass};
constexpr const EnumInfo* kEnumList[] = {&kEnums[0], &kEnums[1], &kEnums[2], &kEnums[3],
                                         &kEnums[4], &kEnums[5], &kEnums[6]};

constexpr LibraryInfo kLibrary{"PTavrel",    LIBID_PTavrel, 1,        0,        0x409,
                               kTypeControl, kInterfaces,   kClasses, kEnumList};

}  // namespace

const LibraryInfo& Library() { return kLibrary; }
const InterfaceInfo& tavrelInterface() { return ktavrel; }
const InterfaceInfo& CGameInterface() { return kCGame; }
const InterfaceInfo& CTblBoardInterface() { return kCTblBoard; }
const InterfaceInfo& CTblBoxInterface() { return kCTblBox; }
const InterfaceInfo& CTblCapturedInterface() { return kCTblCaptured; }
const InterfaceInfo& CTblCommentsInterface() { return kCTblComments; }
const InterfaceInfo& CTblGridInterface() { return kCTblGrid; }
const InterfaceInfo& EventInterface() { return kEvents; }
const ClassInfo& tavrelClass() { return ktavrelClass; }

// A small board of 4 x 4 squares of 3 x 3 pixels inside a black frame, in the 16 colours of
// the standard palette.
QImage ToolboxPicture() {
  static const QRgb kPalette[16] = {0xFF000000, 0xFF800000, 0xFF008000, 0xFF808000,
                                    0xFF000080, 0xFF800080, 0xFF008080, 0xFFC0C0C0,
                                    0xFF808080, 0xFFFF0000, 0xFF00FF00, 0xFFFFFF00,
                                    0xFF0000FF, 0xFFFF00FF, 0xFF00FFFF, 0xFFFFFFFF};
  QImage image(16, 15, QImage::Format_Indexed8);
  image.setColorTable(QList<QRgb>(std::begin(kPalette), std::end(kPalette)));
  for (int y = 0; y < 15; ++y) {
    for (int x = 0; x < 16; ++x) {
      int index = 7;  // light grey around the board
      if (x >= 1 && x <= 14 && y >= 1 && y <= 14) {
        bool frame = x == 1 || x == 14 || y == 1 || y == 14;
        bool dark = (((x - 2) / 3) + ((y - 2) / 3)) % 2 == 1;
        index = frame ? 0 : dark ? 1 : 15;
      }
      image.setPixel(x, y, static_cast<uint>(index));
    }
  }
  return image;
}

}  // namespace tav::typelib
