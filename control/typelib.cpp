/*
 * Describes the control library to COM clients as constant tables that need no set-up at run time.
 * Each PTAVREL_ member list is expanded twice, once to count its rows and once to write them, and
 * the resulting array hangs on an interface record. Class records point to the interface records,
 * and kLibrary gathers interfaces, classes and enums for the accessors at the end. A new member
 * therefore needs only its list entry, while a new interface, class or enum must also be entered
 * in the pointer lists that kLibrary takes. The toolbox picture is drawn separately, pixel by
 * pixel, on each call.
 */
#include "control/typelib.h"

#include <array>
#include <type_traits>

#include "control/ptavrel.h"

namespace tav::typelib {

namespace {

using namespace plat::com;
using namespace ptavrel;

// The invocation kinds of IDispatch. The read and the write of a property share one id, so this
// value is what tells their rows apart.
constexpr uint16_t kGet = DISPATCH_PROPERTYGET;
constexpr uint16_t kLet = DISPATCH_PROPERTYPUT;
constexpr uint16_t kMethod = DISPATCH_METHOD;
constexpr uint32_t kInterface = kTypeHidden | kTypeDual;
// Marks a class that clients may name as a type but not create themselves.
constexpr uint32_t kPublicClass = kTypeNonCreatable;

// The type library's rows of a table: one a row, two for a property (its read, then its write).
#define TYPELIB_ROW(kind, ...) TYPELIB_ROW_##kind(__VA_ARGS__)
// The kind word of a list entry is pasted onto TYPELIB_ROW_ to choose one of these macros, so a
// new kind needs a macro here and a matching one among the counts below.
#define TYPELIB_ROW_Method(Name, id) MemberInfo{#Name, id, kMethod},
#define TYPELIB_ROW_Get(Name, id, Type) MemberInfo{#Name, id, kGet, Type::kType, Type::kName},
// Gives two rows under one id: a read that returns the type, and a write that returns nothing and
// takes the single argument in kValue.
#define TYPELIB_ROW_Prop(Name, id, Type) \
  TYPELIB_ROW_Get(Name, id, Type) MemberInfo{#Name, id, kLet, ParamType::Void, "", kValue<Type>},
// The type name is built from the class, so CTblGrid gives "_CTblGrid". It has to equal the name
// in that interface's record below. There is no write row, so the property is read-only.
#define TYPELIB_ROW_Object(Name, id, Class) \
  MemberInfo{#Name, id, kGet, ParamType::Object, "_" #Class},
// Signature is accepted so that the lists can carry it, but it adds nothing to the row.
#define TYPELIB_ROW_Call(Name, id, Result, Params, Signature) \
  MemberInfo{#Name, id, kMethod, Result::kType, Result::kName, Params},
#define TYPELIB_ROW_Event(Name, id, Params) \
  MemberInfo{#Name, id, kMethod, ParamType::Void, "", Params},

// Turns a list into a sum: a Method, a Prop and a Get give 0 +1 +2 +1, which is 4 rows. A count
// below the rows written does not compile, and one above them leaves blank rows at the end of the
// array.
#define TYPELIB_COUNT(kind, ...) TYPELIB_COUNT_##kind
#define TYPELIB_COUNT_Method +1
#define TYPELIB_COUNT_Get +1
#define TYPELIB_COUNT_Prop +2
#define TYPELIB_COUNT_Object +1
#define TYPELIB_COUNT_Call +1
#define TYPELIB_COUNT_Event +1

// A property write's one argument.
template <class Type>
constexpr ParamInfo kValue[] = {
    {"Value", Type::kType, std::is_reference_v<typename Type::let_type>, false, 0, Type::kName}};

// The rows of one table (which may have none).
#define TYPELIB_MEMBERS(TABLE) \
  std::array<MemberInfo, 0 TABLE(TYPELIB_COUNT)> { TABLE(TYPELIB_ROW) }

// The arrays have static storage, so the interface records below can refer to their rows for the
// whole run of the program.
constexpr auto ktavrelMembers = TYPELIB_MEMBERS(PTAVREL_TAVREL_MEMBERS);
constexpr auto kCGameMembers = TYPELIB_MEMBERS(PTAVREL_CGAME_MEMBERS);
constexpr auto kCTblBoardMembers = TYPELIB_MEMBERS(PTAVREL_CTBLBOARD_MEMBERS);
constexpr auto kCTblBoxMembers = TYPELIB_MEMBERS(PTAVREL_CTBLBOX_MEMBERS);
constexpr auto kCTblCapturedMembers = TYPELIB_MEMBERS(PTAVREL_CTBLCAPTURED_MEMBERS);
constexpr auto kCTblCommentsMembers = TYPELIB_MEMBERS(PTAVREL_CTBLCOMMENTS_MEMBERS);
constexpr auto kCTblGridMembers = TYPELIB_MEMBERS(PTAVREL_CTBLGRID_MEMBERS);
constexpr auto kEventMembers = TYPELIB_MEMBERS(PTAVREL_TAVRELEVENTS_MEMBERS);

constexpr InterfaceInfo ktavrel{"_tavrel", Itavrel::iid, kInterface, ktavrelMembers};
constexpr InterfaceInfo kCGame{"_CGame", ICGame::iid, kInterface, kCGameMembers};
constexpr InterfaceInfo kCTblBoard{"_CTblBoard", ICTblBoard::iid, kInterface, kCTblBoardMembers};
constexpr InterfaceInfo kCTblBox{"_CTblBox", ICTblBox::iid, kInterface, kCTblBoxMembers};
constexpr InterfaceInfo kCTblCaptured{"_CTblCaptured", ICTblCaptured::iid, kInterface,
                                      kCTblCapturedMembers};
constexpr InterfaceInfo kCTblComments{"_CTblComments", ICTblComments::iid, kInterface,
                                      kCTblCommentsMembers};
constexpr InterfaceInfo kCTblGrid{"_CTblGrid", ICTblGrid::iid, kInterface, kCTblGridMembers};
// The event interface is dispatch only, not dual like the others, so the control raises events by
// member id through Invoke.
constexpr InterfaceInfo kEvents{"__tavrel", DIID_tavrelEvents, kTypeHidden | kTypeDispatchOnly,
                                kEventMembers};

// The control's own class is the one class here with an event interface and a ProgID; the classes
// after it give just their default interface.
constexpr ClassInfo ktavrelClass{"tavrel", CLSID_tavrel, kTypeControl, &ktavrel, &kEvents, kProgId};
constexpr ClassInfo kCGameClass{"CGame", CLSID_CGame, kPublicClass, &kCGame};
constexpr ClassInfo kCTblBoardClass{"CTblBoard", CLSID_CTblBoard, kPublicClass, &kCTblBoard};
constexpr ClassInfo kCTblBoxClass{"CTblBox", CLSID_CTblBox, kPublicClass, &kCTblBox};
constexpr ClassInfo kCTblCapturedClass{"CTblCaptured", CLSID_CTblCaptured, kPublicClass,
                                       &kCTblCaptured};
constexpr ClassInfo kCTblCommentsClass{"CTblComments", CLSID_CTblComments, kPublicClass,
                                       &kCTblComments};
constexpr ClassInfo kCTblGridClass{"CTblGrid", CLSID_CTblGrid, kPublicClass, &kCTblGrid};

// The numbers are part of the published interface. Clients compile them in, so changing one breaks
// programs already built against the library.
constexpr EnumValue kSaveFormat[] = {{"kelsfImport", 0}, {"kelsfExport", 1}, {"kelsfKEL", 2}};
// Three names share the value 0, so a value of 0 cannot be turned back into one particular name.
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
// Points at the elements of kEnums one by one, so an enum added there is not in the library until
// it is added here too.
constexpr const EnumInfo* kEnumList[] = {&kEnums[0], &kEnums[1], &kEnums[2], &kEnums[3],
                                         &kEnums[4], &kEnums[5], &kEnums[6]};

constexpr LibraryInfo kLibrary{"PTavrel",    LIBID_PTavrel, 1,        0,        0x409,
                               kTypeControl, kInterfaces,   kClasses, kEnumList};

}  // namespace

// The accessors return references to constants fixed at compile time, so they are valid even while
// other static objects are being initialised.
const LibraryInfo& library() { return kLibrary; }
const InterfaceInfo& tavrel_interface() { return ktavrel; }
const InterfaceInfo& CGame_interface() { return kCGame; }
const InterfaceInfo& CTblBoard_interface() { return kCTblBoard; }
const InterfaceInfo& CTblBox_interface() { return kCTblBox; }
const InterfaceInfo& CTblCaptured_interface() { return kCTblCaptured; }
const InterfaceInfo& CTblComments_interface() { return kCTblComments; }
const InterfaceInfo& CTblGrid_interface() { return kCTblGrid; }
const InterfaceInfo& event_interface() { return kEvents; }
const ClassInfo& tavrel_class() { return ktavrelClass; }

// A small board of 4 x 4 squares of 3 x 3 pixels inside a black frame, in the 16 colours of
// the standard palette.
QImage toolbox_picture() {
  static const QRgb kPalette[16] = {0xFF000000, 0xFF800000, 0xFF008000, 0xFF808000,
                                    0xFF000080, 0xFF800080, 0xFF008080, 0xFFC0C0C0,
                                    0xFF808080, 0xFFFF0000, 0xFF00FF00, 0xFFFFFF00,
                                    0xFF0000FF, 0xFFFF00FF, 0xFF00FFFF, 0xFFFFFFFF};
  QImage image(16, 15, QImage::Format_Indexed8);
  // The colour table has to be in place before the loop, because setPixel on an indexed image
  // takes an index into it, not a colour.
  image.setColorTable(QList<QRgb>(std::begin(kPalette), std::end(kPalette)));
  // Every pixel is written, since a new QImage starts with undefined contents.
  for (int y = 0; y < 15; ++y) {
    for (int x = 0; x < 16; ++x) {
      int index = 7;  // light grey around the board
      // The board covers 1 to 14 both ways. That leaves a grey column on the left and right and a
      // grey row on top, but none below, as the image is only 15 high.
      if (x >= 1 && x <= 14 && y >= 1 && y <= 14) {
        bool frame = x == 1 || x == 14 || y == 1 || y == 14;
        // The squares fill 2 to 13, so pixel (5, 2) lies in column 1, row 0; the sum 1 is odd and
        // the square is dark. Pixel (2, 2) gives 0 and is light.
        bool dark = (((x - 2) / 3) + ((y - 2) / 3)) % 2 == 1;
        index = frame ? 0 : dark ? 1 : 15;
      }
      image.setPixel(x, y, static_cast<uint>(index));
    }
  }
  return image;
}

}  // namespace tav::typelib
