// The control's public interface held in process, with the parts of its body (game, surface, table
// picture box, probe label, comment box) bound as the body binds them: what each member does, the
// container's notices, the property bag with names missing, the event, the public objects and their
// end with the control, and the type library's tables.
#include <gtest/gtest.h>

#include <cmath>
#include <deque>
#include <functional>
#include <map>
#include <memory>

#include <QCoreApplication>
#include <QWidget>

#include "control/ptavrel.h"
#include "control/public_objects.h"
#include "control/tavrel.h"
#include "control/tavrel_object.h"
#include "control/typelib.h"
#include "control/version.h"
#include "files/cpgnfile.h"
#include "game/CGame.h"
#include "platform/com/host.h"
#include "platform/forms/controls.h"
#include "support/made_game.h"
#include "view/CTblBoard.h"
#include "view/CTblComments.h"
#include "view/cchessfont.h"
#include "view/ctbl.h"

using namespace plat::com;

namespace {

// A control with the parts its body makes, held by a container's site.
struct Held {
  Held() {
    surface = std::make_unique<plat::UserControl>(nullptr, "tavrel");
    kTable = std::make_unique<plat::PictureBox>(*surface, "kTable");
    kWorkLabel = std::make_unique<plat::Label>(*surface, "kWorkLabel");
    kWorkLabel->SetVisible(false);
    kComment = std::make_unique<plat::TextBox>(*surface, "kComment", true);
    kBoard = std::make_unique<plat::PictureBox>(*kTable, "kBoard");
    game = testing_support::MakeGame();
    game->Initialize(&control, std::make_unique<tav::cpgnfile>());
    game->Get_tbl()->Let_kTable(kTable.get());
    game->Get_tbl()->Get_TblBoard()->Let_kBoard(kBoard.get());
    game->Get_tbl()->Get_TblComments()->Let_kCommentText(kComment.get());
    control.bind_parts({game.get(), surface.get(), kTable.get(), kWorkLabel.get()});
    object = ComPtr<IDispatch>(static_cast<ptavrel::Itavrel*>(new tav::tavrel_object(control)));
    iface = object.As<ptavrel::Itavrel>();
  }
  ~Held() {
    site.Close();
    iface = nullptr;
    object = nullptr;
  }
  // Places the control as a container does: a new instance, or one loaded from the bag.
  HRESULT Place(IPropertyBag* bag = nullptr) {
    return site.Place(object, nullptr, bag, 0, 0, 6735, 2790);
  }

  tav::tavrel control;
  std::unique_ptr<plat::UserControl> surface;
  std::unique_ptr<plat::PictureBox> kTable;
  std::unique_ptr<plat::Label> kWorkLabel;
  std::unique_ptr<plat::TextBox> kComment;
  std::unique_ptr<plat::PictureBox> kBoard;
  std::unique_ptr<tav::CGame> game;
  ComPtr<IDispatch> object;
  ComPtr<ptavrel::Itavrel> iface;
  ControlSite site;
};

Variant get(IDispatch* object, const std::string& name) {
  Variant r;
  EXPECT_EQ(CallByName(object, name, DISPATCH_PROPERTYGET, {}, &r), S_OK) << name;
  return r;
}

HRESULT let(IDispatch* object, const std::string& name, Variant value) {
  return CallByName(object, name, DISPATCH_PROPERTYPUT, {std::move(value)});
}

std::string chess_font_name(Held& h) {
  return h.game->Get_tbl()->Get_ChessFont()->Get_Font()->Name();
}

// OLE colours &H00BBGGRR of the starting values: light grey, RGB(128, 0, 0), RGB(240, 0, 0), white.
constexpr uint32_t kLightGrey = 0x00C0C0C0, kMaroon = 0x00000080, kRed240 = 0x000000F0,
                   kWhite = 0x00FFFFFF;

TEST(ComInterfaceTest, ANewInstanceTakesItsStartingValuesAndTellsTheContainerOfEach) {
  Held h;
  ASSERT_EQ(h.Place(), S_OK);
  EXPECT_EQ(static_cast<uint32_t>(get(h.object.get(), "BackColor").IntValue()), kLightGrey);
  EXPECT_EQ(h.surface->BackColor(), kLightGrey);  // the control's own background too
  EXPECT_EQ(static_cast<uint32_t>(get(h.object.get(), "BoardColor").IntValue()), kMaroon);
  EXPECT_EQ(h.kBoard->BackColor(), kMaroon);
  EXPECT_EQ(static_cast<uint32_t>(get(h.object.get(), "HighlightColor").IntValue()), kRed240);
  EXPECT_EQ(static_cast<uint32_t>(get(h.object.get(), "LabelColor").IntValue()), kWhite);
  EXPECT_EQ(get(h.object.get(), "ChessFontName").StrValue(), "Courier New");
  EXPECT_EQ(get(h.object.get(), "ChessFontString").StrValue(), "KQRBNPkqrbnp");
  EXPECT_EQ(get(h.object.get(), "Enabled").IntValue(), VARIANT_TRUE);

  // Each writer tells the container, in the order the values are given.
  ASSERT_EQ(h.object.As<IControl>()->InitNew(), S_OK);
  const std::vector<std::string> want = {"BackColor",       "BoardColor", "ChessFontName",
                                         "ChessFontString", "Enabled",    "HighlightColor",
                                         "LabelColor"};
  EXPECT_EQ(h.site.Changed(), want);
}

TEST(ComInterfaceTest, BoardColoursGoToTheBoardView) {
  Held h;
  ASSERT_EQ(h.Place(), S_OK);
  tav::CTblBoard& board = *h.game->Get_tbl()->Get_TblBoard();
  EXPECT_EQ(let(h.object.get(), "HighlightColor", Variant::I4(0x0000FF00)), S_OK);
  EXPECT_EQ(board.Get_HighlightColor(), 0x0000FF00u);
  EXPECT_EQ(h.iface->Let_BoardColor(0x00404040), S_OK);
  EXPECT_EQ(board.Get_BoardColor(), 0x00404040u);
  EXPECT_EQ(h.kBoard->BackColor(), 0x00404040u);
  ptavrel::OLE_COLOR colour = 0;
  EXPECT_EQ(h.iface->Get_BoardColor(&colour), S_OK);
  EXPECT_EQ(colour, 0x00404040u);
  EXPECT_EQ(let(h.object.get(), "LabelColor", Variant::I4(0x00000001)), S_OK);
  EXPECT_EQ(board.Get_LabelColor(), 0x00000001u);
  EXPECT_EQ(h.site.Changed(),
            (std::vector<std::string>{"HighlightColor", "BoardColor", "LabelColor"}));
}

TEST(ComInterfaceTest, ChessFontNameTakesOnlyAFaceTheFontSystemOffers) {
  Held h;
  ASSERT_EQ(h.Place(), S_OK);
  h.kWorkLabel->Font()->SetName("Arial");
  struct Case {
    const char* written;
    const char* font_after;
    bool noticed;
  };
  const Case cases[] = {
      {"courier new", "courier new", true},       // differs only in letter case: taken as written
      {"  Arial ", "  Arial ", true},             // blanks around it: compared without them
      {"No Such Face 42", "  Arial ", false},     // not offered: nothing changes
      {"", "  Arial ", false},                    // empty: nothing changes
      {"Arial Narrowest Zz", "  Arial ", false},  // a face's name with more after it
  };
  for (const Case& c : cases) {
    std::vector<std::string> before = h.site.Changed();
    std::string name = c.written;
    ASSERT_EQ(h.iface->Let_ChessFontName(name), S_OK);
    EXPECT_EQ(chess_font_name(h), c.font_after) << c.written;
    EXPECT_EQ(get(h.object.get(), "ChessFontName").StrValue(), c.font_after) << c.written;
    bool noticed =
        !h.site.Changed().empty() && h.site.Changed().back() == "ChessFontName" && before.empty();
    EXPECT_EQ(noticed, c.noticed) << c.written;
    // The probe keeps its face whether or not the name was taken.
    EXPECT_EQ(h.kWorkLabel->Font()->Name(), "Arial") << c.written;
    h.site.Save(Make<PropertyBag>().get());  // clears the changes heard
  }
}

TEST(ComInterfaceTest, WritesReachTheirPartsAndTellTheContainer) {
  Held h;
  ASSERT_EQ(h.Place(), S_OK);
  ASSERT_TRUE(h.site.Changed().empty());

  EXPECT_EQ(let(h.object.get(), "ChessFontString", Variant::Str("KQRBNPkqrbnp")), S_OK);
  EXPECT_EQ(h.site.Changed(), std::vector<std::string>{"ChessFontString"});
  std::string glyphs = "((75))QRBNPkqrbnp";
  EXPECT_EQ(h.iface->Let_ChessFontString(glyphs), S_OK);
  EXPECT_EQ(h.game->Get_tbl()->Get_ChessFont()->Get_FontString(),
            "KQRBNPkqrbnp");  // "((75))" is "K"

  // Enabled False disables the table picture box and what is in it, not the comment box beside it.
  EXPECT_EQ(h.iface->Let_Enabled(VARIANT_FALSE), S_OK);
  EXPECT_FALSE(h.kTable->Enabled());
  EXPECT_TRUE(h.kComment->EffectivelyEnabled());
  EXPECT_EQ(get(h.object.get(), "Enabled").IntValue(), VARIANT_FALSE);
  EXPECT_EQ(let(h.object.get(), "Enabled", Variant::I4(1)), S_OK);  // any non-zero number is True
  EXPECT_TRUE(h.kTable->Enabled());

  // BackColor goes to the control's surface and the table picture box; a read gives it back.
  EXPECT_EQ(let(h.object.get(), "BackColor", Variant::I4(0x00123456)), S_OK);
  EXPECT_EQ(h.surface->BackColor(), 0x00123456u);
  EXPECT_EQ(h.kTable->BackColor(), 0x00123456u);
  ptavrel::OLE_COLOR colour = 0;
  EXPECT_EQ(h.iface->Get_BackColor(&colour), S_OK);
  EXPECT_EQ(colour, 0x00123456u);
  EXPECT_EQ(h.iface->Let_BackColor(0x80000005u), S_OK);  // a system colour
  EXPECT_EQ(static_cast<uint32_t>(get(h.object.get(), "BackColor").IntValue()), 0x80000005u);

  const std::vector<std::string> want = {"ChessFontString", "Enabled", "BackColor"};
  EXPECT_EQ(h.site.Changed(), want);

  // Test1 to Test3 change nothing and raise nothing.
  auto bag_before = Make<PropertyBag>();
  h.site.Save(bag_before.get());
  for (const char* method : {"Test1", "Test2", "Test3"})
    EXPECT_EQ(CallByName(h.object.get(), method, DISPATCH_METHOD, {}), S_OK);
  EXPECT_TRUE(h.site.Changed().empty());
}

TEST(ComInterfaceTest, SavedEnabledIsNeverStoredSoALoadStartsEnabled) {
  auto bag = Make<PropertyBag>();
  {
    Held h;
    ASSERT_EQ(h.Place(), S_OK);
    h.iface->Let_Enabled(VARIANT_FALSE);
    std::string glyphs = "KQRBNPkqrbnp";
    h.iface->Let_ChessFontString(glyphs);
    h.iface->Let_BackColor(0x0000FF00);
    ASSERT_EQ(h.site.Save(bag.get()), S_OK);
  }
  EXPECT_FALSE(bag->Contains("Enabled"));
  Variant v;
  bag->Read("BackColor", v, nullptr);
  EXPECT_EQ(v.IntValue(), 0x0000FF00);

  Held loaded;
  loaded.kComment->SetLocked(true);
  ASSERT_EQ(loaded.Place(bag.get()), S_OK);
  EXPECT_EQ(get(loaded.object.get(), "Enabled").IntValue(), VARIANT_TRUE);
  EXPECT_EQ(get(loaded.object.get(), "BackColor").IntValue(), 0x0000FF00);
  EXPECT_EQ(get(loaded.object.get(), "ChessFontName").StrValue(), "Courier New");
  // The load leaves the comment box editable.
  EXPECT_FALSE(loaded.kComment->Locked());
}

// A bag that lacks names reads each missing one as a new instance's value: not black, not an empty
// man string.
TEST(ComInterfaceTest, ABagWithNamesMissingGivesTheStartingValues) {
  Held h;
  ASSERT_EQ(h.Place(), S_OK);
  std::string glyphs = "abcdefghijkl";
  h.iface->Let_ChessFontString(glyphs);
  h.iface->Let_BackColor(0x00010203);
  std::string face = "Arial";
  h.iface->Let_ChessFontName(face);
  ASSERT_EQ(chess_font_name(h), "Arial");

  h.iface->Let_BoardColor(0x00010101);
  h.iface->Let_HighlightColor(0x00020202);

  auto bag = Make<PropertyBag>();
  bag->Write("LabelColor", Variant::I4(0x00123456), nullptr);  // only one of the seven names
  auto control = h.object.As<IControl>();
  ASSERT_EQ(control->Load(bag.get()), S_OK);
  EXPECT_EQ(static_cast<uint32_t>(get(h.object.get(), "LabelColor").IntValue()), 0x00123456u);
  EXPECT_EQ(static_cast<uint32_t>(get(h.object.get(), "BackColor").IntValue()), 0xC0C0C0u);
  EXPECT_EQ(static_cast<uint32_t>(get(h.object.get(), "BoardColor").IntValue()), kMaroon);
  EXPECT_EQ(static_cast<uint32_t>(get(h.object.get(), "HighlightColor").IntValue()), kRed240);
  EXPECT_EQ(get(h.object.get(), "ChessFontString").StrValue(), "KQRBNPkqrbnp");
  EXPECT_EQ(get(h.object.get(), "ChessFontName").StrValue(), "Courier New");
  EXPECT_EQ(get(h.object.get(), "Enabled").IntValue(), VARIANT_TRUE);

  // An empty bag as well.
  h.iface->Let_BackColor(0);
  ASSERT_EQ(control->Load(Make<PropertyBag>().get()), S_OK);
  EXPECT_EQ(static_cast<uint32_t>(get(h.object.get(), "BackColor").IntValue()), 0xC0C0C0u);
  EXPECT_EQ(control->Load(nullptr), E_POINTER);
}

TEST(ComInterfaceTest, BoardChangedReachesTheSinksByReference) {
  Held h;
  ASSERT_EQ(h.Place(), S_OK);
  std::vector<std::string> heard;
  auto sink = Make<EventSink>([&](DISPID id, DispParams& params) {
    EXPECT_EQ(id, ptavrel::dispid_tavrelEvents::BoardChanged);
    ASSERT_EQ(params.size(), 4u);
    for (Variant& p : params) {
      EXPECT_TRUE(p.IsRef());
      EXPECT_EQ(p.vt(), VT_BYREF | VT_BSTR);
      heard.push_back(p.StrValue());
    }
    params[2].StrRef() = "e5";
  });
  uint32_t cookie = 0;
  ASSERT_EQ(h.site.Advise(ptavrel::DIID_tavrelEvents, sink.get(), &cookie), S_OK);
  // The drag and drop of men raises it for a man dragged off the board in set-up mode.
  std::string source_square = "e4", source_man = "P", target_square, target_man;
  ASSERT_TRUE(h.control.BoardChanged);
  h.control.BoardChanged(source_square, source_man, target_square, target_man);
  EXPECT_EQ(heard, (std::vector<std::string>{"e4", "P", "", ""}));
  EXPECT_EQ(target_square, "e5");
  EXPECT_EQ(source_square, "e4");
}

TEST(ComInterfaceTest, AHostThatLetsTheControlGoInItsHandlerDoesNotEndItUnderTheRaiser) {
  Held h;
  ASSERT_EQ(h.Place(), S_OK);
  const int32_t before = LiveObjects();
  auto sink = Make<EventSink>([&](DISPID, DispParams& params) {
    h.site.Close();
    h.iface = nullptr;
    h.object = nullptr;  // the host's last reference
    params[0].StrRef() = "d2";
  });
  uint32_t cookie = 0;
  {
    auto points = h.object.As<IConnectionPointContainer>();
    IConnectionPoint* raw = nullptr;
    ASSERT_EQ(points->FindConnectionPoint(ptavrel::DIID_tavrelEvents, &raw), S_OK);
    ASSERT_EQ(ComPtr<IConnectionPoint>::Attach(raw)->Advise(sink.get(), &cookie), S_OK);
  }
  std::string source_square = "e4", source_man = "P", target_square, target_man;
  h.control.BoardChanged(source_square, source_man, target_square, target_man);
  // The raiser goes on with a live control: the texts come back, and the control ends later.
  EXPECT_EQ(source_square, "d2");
  EXPECT_TRUE(h.control.BoardChanged);
  QCoreApplication::sendPostedEvents(nullptr, 0);
  EXPECT_FALSE(h.control.BoardChanged);  // the component let the control go
  sink = nullptr;
  EXPECT_LT(LiveObjects(), before);
}

TEST(ComInterfaceTest, PublicObjectsAreTheGamesOwnAndAnswerBothWays) {
  Held h;
  ASSERT_EQ(h.Place(), S_OK);
  Variant game_v = get(h.object.get(), "Game");
  IDispatch* game = game_v.ObjectValue().get();
  ASSERT_NE(game, nullptr);
  ptavrel::ICGame* raw = nullptr;
  ASSERT_EQ(h.iface->Get_Game(&raw), S_OK);
  auto game_i = ComPtr<ptavrel::ICGame>::Attach(raw);
  EXPECT_EQ(static_cast<IDispatch*>(game_i.get()), game);

  // Locked: the game's lock, which makes the comment box read-only.
  EXPECT_EQ(let(game, "Locked", Variant::Bool(true)), S_OK);
  EXPECT_TRUE(h.game->Get_Locked());
  EXPECT_TRUE(h.kComment->Locked());
  VARIANT_BOOL locked = 0;
  EXPECT_EQ(game_i->Get_Locked(&locked), S_OK);
  EXPECT_EQ(locked, VARIANT_TRUE);
  EXPECT_EQ(game_i->Let_Locked(VARIANT_FALSE), S_OK);
  EXPECT_FALSE(h.game->Get_Locked());
  EXPECT_EQ(get(game, "Changed").IntValue(), VARIANT_FALSE);
  EXPECT_EQ(let(game, "Changed", Variant::Bool(true)), DISP_E_MEMBERNOTFOUND);  // read only
  EXPECT_EQ(get(game, "GameMode").IntValue(), ptavrel::kelgmSetup);

  // LoadPGNFile: a file that does not exist is no game file; the path goes by reference.
  Variant path = Variant::Str("/nonexistent/game.pgn");
  Variant r;
  EXPECT_EQ(CallByName(game, "LoadPGNFile", DISPATCH_METHOD, {Variant::Ref(path)}, &r), S_OK);
  EXPECT_NE(r.IntValue(), 0);
  std::string file = "/nonexistent/game.pgn";
  int32_t result = 0;
  EXPECT_EQ(game_i->LoadPGNFile(file, &result), S_OK);
  EXPECT_EQ(result, r.IntValue());
  EXPECT_EQ(CallByName(game, "LoadPGNFile", DISPATCH_METHOD, {}, &r), DISP_E_BADPARAMCOUNT);
  EXPECT_EQ(CallByName(game, "SavePGNFile", DISPATCH_METHOD,
                       {Variant::Str("x"), Variant::Str("KEL")}, &r),
            DISP_E_TYPEMISMATCH);

  // The board: HighlightMoves is the view's, Orientation the game's, stored without a test.
  Variant board_v = get(h.object.get(), "Board");
  IDispatch* board = board_v.ObjectValue().get();
  ASSERT_NE(board, nullptr);
  EXPECT_EQ(let(board, "HighlightMoves", Variant::Bool(true)), S_OK);
  EXPECT_EQ(get(board, "HighlightMoves").IntValue(), VARIANT_TRUE);
  EXPECT_EQ(get(board, "Orientation").IntValue(), ptavrel::kelwbcWhite);
  EXPECT_EQ(let(board, "Orientation", Variant::I4(7)), S_OK);
  EXPECT_EQ(h.game->Get_Orientation(), 7);
  EXPECT_EQ(let(board, "Orientation", Variant::I4(ptavrel::kelwbcBlack)), S_OK);
  auto board_i = board_v.ObjectValue().As<ptavrel::ICTblBoard>();
  ASSERT_TRUE(board_i);
  ptavrel::enumWBColor orientation{};
  EXPECT_EQ(board_i->Get_Orientation(&orientation), S_OK);
  EXPECT_EQ(orientation, ptavrel::kelwbcBlack);

  // Labels and man sizes of the board, the chess box (18 at the start) and the captured men (14).
  EXPECT_EQ(let(board, "ShowLabels", Variant::Bool(false)), S_OK);
  EXPECT_FALSE(h.game->Get_tbl()->Get_ShowBoardLabels());
  EXPECT_EQ(get(board, "ShowLabels").IntValue(), VARIANT_FALSE);
  EXPECT_EQ(get(board, "ManSize").IntValue(), 18);
  Variant box_v = get(h.object.get(), "Chessbox");
  ASSERT_TRUE(box_v.ObjectValue());
  EXPECT_EQ(get(box_v.ObjectValue().get(), "ManSize").IntValue(), 18);
  EXPECT_EQ(let(box_v.ObjectValue().get(), "ManSize", Variant::I4(20)), S_OK);
  EXPECT_EQ(get(box_v.ObjectValue().get(), "ManSize").IntValue(), 20);
  Variant captured_v = get(h.object.get(), "Captured");
  ASSERT_TRUE(captured_v.ObjectValue());
  EXPECT_EQ(get(captured_v.ObjectValue().get(), "ManSize").IntValue(), 14);
  EXPECT_EQ(let(captured_v.ObjectValue().get(), "Visible", Variant::Bool(true)), S_OK);
  EXPECT_TRUE(h.game->Get_tbl()->Get_ShowCapturedMen());
  EXPECT_EQ(get(captured_v.ObjectValue().get(), "Visible").IntValue(), VARIANT_TRUE);

  // The comments' font is the box's own font object.
  Variant comments_v = get(h.object.get(), "Comments");
  ASSERT_TRUE(comments_v.ObjectValue());
  Variant font_v = get(comments_v.ObjectValue().get(), "Font");
  ASSERT_TRUE(font_v.ObjectValue());
  EXPECT_EQ(let(font_v.ObjectValue().get(), "Bold", Variant::Bool(true)), S_OK);
  EXPECT_TRUE(h.kComment->Font()->Bold());
  EXPECT_EQ(get(font_v.ObjectValue().get(), "Name").StrValue(), h.kComment->Font()->Name());
  // Style is the table's comment format; any number is kept.
  EXPECT_EQ(let(comments_v.ObjectValue().get(), "Style", Variant::I4(ptavrel::kelcsWide)), S_OK);
  EXPECT_EQ(h.game->Get_tbl()->Get_CommentFormat(), ptavrel::kelcsWide);
  EXPECT_EQ(get(comments_v.ObjectValue().get(), "Style").IntValue(), ptavrel::kelcsWide);

  // The move list: an object on which nothing can be called.
  Variant grid_v = get(h.object.get(), "MoveList");
  ASSERT_TRUE(grid_v.ObjectValue());
  std::vector<DISPID> ids;
  for (const char* name : {"Rows", "kMoveGrid", "Let_kMoveGrid", "Text"})
    EXPECT_EQ(grid_v.ObjectValue()->GetIDsOfNames({name}, ids), DISP_E_UNKNOWNNAME) << name;
  DispParams none;
  EXPECT_EQ(grid_v.ObjectValue()->Invoke(0, DISPATCH_PROPERTYGET, none, &r), DISP_E_MEMBERNOTFOUND);
  EXPECT_TRUE(grid_v.ObjectValue().As<ptavrel::ICTblGrid>());
}

// Each read of a public object gives the same result (code and value) by name and through its
// table of functions.
TEST(ComInterfaceTest, PublicObjectReadsAnswerTheSameBothWays) {
  Held h;
  ASSERT_EQ(h.Place(), S_OK);
  h.game->Let_Locked(true);
  auto object = [&](const char* name) { return get(h.object.get(), name).ObjectValue(); };
  struct Read {
    const char* property;
    const char* member;
    std::function<std::pair<HRESULT, Variant>(IDispatch*)> through_vtable;
  };
  auto flag = [](auto reader) {
    return [reader](IDispatch* d) {
      VARIANT_BOOL v = 0;
      HRESULT hr = reader(d, &v);
      return std::make_pair(hr, Succeeded(hr) ? Variant::Bool(v != 0) : Variant());
    };
  };
  auto number = [](auto reader) {
    return [reader](IDispatch* d) {
      int32_t v = 0;
      HRESULT hr = reader(d, &v);
      return std::make_pair(hr, Succeeded(hr) ? Variant::I4(v) : Variant());
    };
  };
  using namespace ptavrel;
  auto game = [](IDispatch* d) { return static_cast<ICGame*>(d); };
  auto board = [](IDispatch* d) { return static_cast<ICTblBoard*>(d); };
  auto captured = [](IDispatch* d) { return static_cast<ICTblCaptured*>(d); };
  auto comments = [](IDispatch* d) { return static_cast<ICTblComments*>(d); };
  const Read reads[] = {
      {"Game", "Locked",
       flag([&](IDispatch* d, VARIANT_BOOL* v) { return game(d)->Get_Locked(v); })},
      {"Game", "Changed",
       flag([&](IDispatch* d, VARIANT_BOOL* v) { return game(d)->Get_Changed(v); })},
      {"Game", "GameMode", number([&](IDispatch* d, int32_t* v) {
         enumGameMode m{};
         HRESULT hr = game(d)->Get_GameMode(&m);
         *v = m;
         return hr;
       })},
      {"Board", "HighlightMoves",
       flag([&](IDispatch* d, VARIANT_BOOL* v) { return board(d)->Get_HighlightMoves(v); })},
      {"Board", "Orientation", number([&](IDispatch* d, int32_t* v) {
         enumWBColor o{};
         HRESULT hr = board(d)->Get_Orientation(&o);
         *v = o;
         return hr;
       })},
      {"Board", "ShowLabels",
       flag([&](IDispatch* d, VARIANT_BOOL* v) { return board(d)->Get_ShowLabels(v); })},
      {"Board", "ManSize",
       number([&](IDispatch* d, int32_t* v) { return board(d)->Get_ManSize(v); })},
      {"Captured", "Visible",
       flag([&](IDispatch* d, VARIANT_BOOL* v) { return captured(d)->Get_Visible(v); })},
      {"Captured", "ManSize",
       number([&](IDispatch* d, int32_t* v) { return captured(d)->Get_ManSize(v); })},
      {"Comments", "Style", number([&](IDispatch* d, int32_t* v) {
         enumCommentStyle st{};
         HRESULT hr = comments(d)->Get_Style(&st);
         *v = st;
         return hr;
       })},
  };
  for (const Read& read : reads) {
    ComPtr<IDispatch> target = object(read.property);
    ASSERT_TRUE(target) << read.property;
    Variant by_name;
    HRESULT hr = CallByName(target.get(), read.member, DISPATCH_PROPERTYGET, {}, &by_name);
    auto [vtable_hr, by_vtable] = read.through_vtable(target.get());
    EXPECT_EQ(hr, vtable_hr) << read.property << "." << read.member;
    if (Succeeded(hr)) {
      EXPECT_TRUE(by_name == by_vtable) << read.property << "." << read.member;
    }
  }
  // The comments' font: the same font object both ways.
  ComPtr<IDispatch> comments_object = object("Comments");
  IDispatch* raw = nullptr;
  ASSERT_EQ(comments(comments_object.get())->Get_Font(&raw), S_OK);
  auto font = ComPtr<IDispatch>::Attach(raw);
  ASSERT_TRUE(font);
  EXPECT_EQ(get(font.get(), "Name").StrValue(),
            get(get(comments_object.get(), "Font").ObjectValue().get(), "Name").StrValue());
}

TEST(ComInterfaceTest, BoardPictureComesAsAPictureObject) {
  Held h;
  QWidget window;
  window.resize(800, 600);
  window.show();
  ASSERT_EQ(h.site.Place(h.object, &window, nullptr, 0, 0, 9000, 6000), S_OK);
  h.kTable->Move(0, 0, 6000, 5000);
  h.kBoard->Move(0, 0, 3000, 3000);
  h.kTable->SetVisible(true);
  Variant board_v = get(h.object.get(), "Board");
  Variant picture;
  ASSERT_EQ(CallByName(board_v.ObjectValue().get(), "Picture", DISPATCH_METHOD,
                       {Variant::Bool(false)}, &picture),
            S_OK);
  EXPECT_EQ(picture.vt(), VT_DISPATCH);
  ASSERT_TRUE(picture.ObjectValue());
  EXPECT_EQ(get(picture.ObjectValue().get(), "Type").IntValue(), 1);  // a bitmap
  auto image = picture.ObjectValue().As<IPicture>();
  ASSERT_TRUE(image);
  ASSERT_FALSE(image->Image().isNull());
  // Width and height in HIMETRIC: 2540 to the inch at 96 pixels to the inch.
  EXPECT_EQ(get(picture.ObjectValue().get(), "Width").IntValue(),
            static_cast<int32_t>(std::lround(image->Image().width() * 2540.0 / 96.0)));
  EXPECT_EQ(get(picture.ObjectValue().get(), "Height").IntValue(),
            static_cast<int32_t>(std::lround(image->Image().height() * 2540.0 / 96.0)));
  auto board_i = board_v.ObjectValue().As<ptavrel::ICTblBoard>();
  IDispatch* raw = nullptr;
  EXPECT_EQ(board_i->Picture(VARIANT_TRUE, &raw), S_OK);
  auto with_captured = ComPtr<IDispatch>::Attach(raw);
  ASSERT_TRUE(with_captured);
  // Each call makes a new picture the host owns; the captured-men rows make it taller.
  EXPECT_NE(with_captured.get(), picture.ObjectValue().get());
  EXPECT_GE(with_captured.As<IPicture>()->Image().height(), image->Image().height());
}

TEST(ComInterfaceTest, PublicObjectsOfAReleasedControlAnswerNotConnected) {
  ComPtr<IDispatch> game;
  ComPtr<ptavrel::ICTblBoard> board;
  ComPtr<IDispatch> captured;
  {
    Held h;
    ASSERT_EQ(h.Place(), S_OK);
    game = get(h.object.get(), "Game").ObjectValue();
    board = get(h.object.get(), "Board").ObjectValue().As<ptavrel::ICTblBoard>();
    captured = get(h.object.get(), "Captured").ObjectValue();
  }
  Variant r;
  EXPECT_EQ(CallByName(game.get(), "Locked", DISPATCH_PROPERTYGET, {}, &r), CO_E_OBJNOTCONNECTED);
  EXPECT_EQ(CallByName(game.get(), "NewGame", DISPATCH_METHOD, {}, &r), CO_E_OBJNOTCONNECTED);
  VARIANT_BOOL flag = 0;
  EXPECT_EQ(board->Get_HighlightMoves(&flag), CO_E_OBJNOTCONNECTED);
  EXPECT_EQ(board->Let_Orientation(ptavrel::kelwbcBlack), CO_E_OBJNOTCONNECTED);
  EXPECT_EQ(CallByName(captured.get(), "ManSize", DISPATCH_PROPERTYGET, {}, &r),
            CO_E_OBJNOTCONNECTED);
  // Still a name lookup: the type information stays with the object.
  std::vector<DISPID> ids;
  EXPECT_EQ(game->GetIDsOfNames({"Locked"}, ids), S_OK);
}

// The arguments of a call of the row, each of its declared type; texts by reference to `texts`.
DispParams arguments_of(const MemberInfo& row, std::deque<Variant>& texts) {
  DispParams args;
  for (const ParamInfo& p : row.params) {
    if (p.type == ParamType::String) {
      texts.push_back(Variant::Str(""));
      args.push_back(p.by_ref ? Variant::Ref(texts.back()) : texts.back());
    } else if (p.type == ParamType::Bool) {
      args.push_back(Variant::Bool(false));
    } else {
      args.push_back(Variant::I4(0));
    }
  }
  return args;
}

// The member tables make the type library's rows and the late-bound calls apart: every row of
// every interface must reach a member by its dispatch id. A read answers, and a write of the value
// read answers and leaves it; on a released control every row of a public object, the methods
// with arguments included, reaches the object's member, which answers CO_E_OBJNOTCONNECTED where a
// row without a late-bound call would answer DISP_E_MEMBERNOTFOUND.
TEST(ComInterfaceTest, EveryTypeLibraryRowIsReachedByItsDispatchId) {
  const char* objects[] = {"Game", "Board", "Chessbox", "Captured", "Comments", "MoveList"};
  std::vector<ComPtr<IDispatch>> released;
  {
    Held h;
    ASSERT_EQ(h.Place(), S_OK);
    std::vector<ComPtr<IDispatch>> live = {h.object};
    for (const char* name : objects) live.push_back(get(h.object.get(), name).ObjectValue());
    for (const ComPtr<IDispatch>& object : live) {
      ASSERT_TRUE(object);
      const InterfaceInfo& info = *object->GetTypeInfo();
      for (const MemberInfo& row : info.members) {
        if (row.kind != DISPATCH_PROPERTYGET) continue;
        DispParams none;
        Variant value;
        ASSERT_EQ(object->Invoke(row.id, DISPATCH_PROPERTYGET, none, &value), S_OK)
            << info.name << "." << row.name;
        if (!FindMember(info, row.id, DISPATCH_PROPERTYPUT)) continue;
        DispParams write = {value};
        EXPECT_EQ(object->Invoke(row.id, DISPATCH_PROPERTYPUT, write, nullptr), S_OK)
            << info.name << "." << row.name;
        Variant again;
        EXPECT_EQ(object->Invoke(row.id, DISPATCH_PROPERTYGET, none, &again), S_OK);
        if (value.vt() != VT_DISPATCH) {
          EXPECT_TRUE(again == value) << info.name << "." << row.name;
        }
      }
    }
    for (size_t i = 1; i < live.size(); ++i) released.push_back(live[i]);
  }
  ASSERT_EQ(released.size(), std::size(objects));
  for (const ComPtr<IDispatch>& object : released) {
    const InterfaceInfo& info = *object->GetTypeInfo();
    for (const MemberInfo& row : info.members) {
      std::deque<Variant> texts;
      DispParams args = arguments_of(row, texts);
      Variant r;
      EXPECT_EQ(object->Invoke(row.id, row.kind, args, &r), CO_E_OBJNOTCONNECTED)
          << info.name << "." << row.name;
    }
  }
}

// ---- the type library ----

struct IdRow {
  const char* interface_name;
  const char* member;
  DISPID id;
};

// The one table of dispatch ids: hosts built against the library rely on these values.
constexpr IdRow kIds[] = {
    {"_tavrel", "Test1", 1},          {"_tavrel", "Test2", 2},
    {"_tavrel", "Test3", 3},          {"_tavrel", "Captured", 4},
    {"_tavrel", "Comments", 5},       {"_tavrel", "MoveList", 6},
    {"_tavrel", "Game", 7},           {"_tavrel", "Board", 8},
    {"_tavrel", "Chessbox", 9},       {"_tavrel", "Version", 10},
    {"_tavrel", "ChessFontName", 11}, {"_tavrel", "ChessFontString", 12},
    {"_tavrel", "MinWidth", 13},      {"_tavrel", "MinHeight", 14},
    {"_tavrel", "Enabled", 15},       {"_tavrel", "HighlightColor", 16},
    {"_tavrel", "BoardColor", 17},    {"_tavrel", "LabelColor", 18},
    {"_tavrel", "BackColor", 19},     {"_CGame", "Locked", 1},
    {"_CGame", "Changed", 2},         {"_CGame", "GameMode", 3},
    {"_CGame", "LoadPGNFile", 4},     {"_CGame", "SavePGNFile", 5},
    {"_CGame", "ClearGame", 6},       {"_CGame", "SetStartingPosition", 7},
    {"_CGame", "NewGame", 8},         {"_CTblBoard", "HighlightMoves", 1},
    {"_CTblBoard", "Orientation", 2}, {"_CTblBoard", "ShowLabels", 3},
    {"_CTblBoard", "Picture", 4},     {"_CTblBoard", "ManSize", 5},
    {"_CTblBox", "ManSize", 1},       {"_CTblCaptured", "Visible", 1},
    {"_CTblCaptured", "ManSize", 2},  {"_CTblComments", "Font", 1},
    {"_CTblComments", "Style", 2},    {"__tavrel", "BoardChanged", 1},
};

TEST(ComTypeLibraryTest, EveryMemberHasTheTablesIdAndAReadAndWriteShareIt) {
  const LibraryInfo& lib = tav::typelib::library();
  std::map<std::string, const InterfaceInfo*> by_name;
  for (const InterfaceInfo* i : lib.interfaces) by_name[i->name] = i;
  size_t rows_seen = 0;
  for (const auto& [name, info] : by_name) {
    std::map<std::string, DISPID> ids;
    for (const MemberInfo& m : info->members) {
      auto [it, fresh] = ids.emplace(m.name, m.id);
      EXPECT_EQ(it->second, m.id) << name << "." << m.name;  // a read and its write: one id
    }
    for (const IdRow& row : kIds) {
      if (name != row.interface_name) continue;
      ++rows_seen;
      ASSERT_TRUE(ids.count(row.member)) << name << "." << row.member;
      EXPECT_EQ(ids[row.member], row.id) << name << "." << row.member;
      std::vector<DISPID> looked_up;
      EXPECT_EQ(LookUpNames(*info, {row.member}, looked_up), S_OK);
      EXPECT_EQ(looked_up[0], row.id);
    }
    size_t rows_of_interface = 0;
    for (const IdRow& row : kIds) rows_of_interface += name == row.interface_name;
    EXPECT_EQ(ids.size(), rows_of_interface) << name << ": a member outside the table";
  }
  EXPECT_EQ(rows_seen, std::size(kIds));
}

TEST(ComTypeLibraryTest, LibraryClassesInterfacesAndEnumerations) {
  const LibraryInfo& lib = tav::typelib::library();
  EXPECT_STREQ(lib.name, "PTavrel");
  EXPECT_EQ(lib.major, 1);
  EXPECT_EQ(lib.minor, 0);
  EXPECT_EQ(lib.lcid, 0x409u);
  EXPECT_TRUE(lib.flags & kTypeControl);
  std::vector<std::string> order;
  for (const InterfaceInfo* i : lib.interfaces) {
    order.push_back(i->name);
    if (std::string(i->name) == "__tavrel")
      EXPECT_EQ(i->flags, kTypeHidden | kTypeDispatchOnly);
    else
      EXPECT_EQ(i->flags, kTypeHidden | kTypeDual) << i->name;
  }
  EXPECT_EQ(order,
            (std::vector<std::string>{"_tavrel", "_CGame", "_CTblBoard", "_CTblBox",
                                      "_CTblCaptured", "_CTblComments", "_CTblGrid", "__tavrel"}));
  // The control class alone can be created, by its program id, and its id is the one the program
  // id gives, so that a host finds it unregistered.
  for (const ClassInfo* c : lib.classes) {
    if (std::string(c->name) == "tavrel") {
      EXPECT_STREQ(c->prog_id, "PTavrel.tavrel");
      EXPECT_TRUE(c->clsid == ClassIdOfProgId("PTavrel.tavrel"));
      EXPECT_TRUE(c->flags & kTypeControl);
      EXPECT_FALSE(c->flags & kTypeNonCreatable);
      EXPECT_STREQ(c->default_interface->name, "_tavrel");
      ASSERT_NE(c->event_interface, nullptr);
      EXPECT_STREQ(c->event_interface->name, "__tavrel");
    } else {
      EXPECT_TRUE(c->flags & kTypeNonCreatable) << c->name;
      EXPECT_EQ(std::string("_") + c->name, c->default_interface->name);
    }
  }
  // Every id of the library differs from every other.
  std::vector<GUID> guids = {lib.libid};
  for (const InterfaceInfo* i : lib.interfaces) guids.push_back(i->iid);
  for (const ClassInfo* c : lib.classes) guids.push_back(c->clsid);
  for (size_t a = 0; a < guids.size(); ++a)
    for (size_t b = a + 1; b < guids.size(); ++b)
      EXPECT_FALSE(guids[a] == guids[b]) << a << " " << b;

  const std::map<std::string, std::vector<std::pair<std::string, int32_t>>> want = {
      {"enumSaveFormat", {{"kelsfImport", 0}, {"kelsfExport", 1}, {"kelsfKEL", 2}}},
      {"enumWBColor",
       {{"kelwbcNone", 0},
        {"kelwbcEither", 0},
        {"kelwbcNumber", 0},
        {"kelwbcWhite", 1},
        {"kelwbcBlack", 2}}},
      {"enumCommentStyle", {{"kelcsNone", 0}, {"kelcsNormal", 1}, {"kelcsWide", 2}}},
      {"enumGameMode", {{"kelgmSetup", 0}, {"kelgmPlay", 1}}},
      {"enumMoveMode", {{"mmDrag", 0}, {"mmClick", 1}}},
      {"enumEditMode", {{"emNone", 0}, {"emAddOnly", 1}, {"emAny", 2}}},
      {"enumAbstractionType", {{"atCyber", 0}, {"atVisual", 1}}},
  };
  ASSERT_EQ(lib.enums.size(), want.size());
  for (const EnumInfo* e : lib.enums) {
    ASSERT_TRUE(want.count(e->name)) << e->name;
    std::vector<std::pair<std::string, int32_t>> got;
    for (const EnumValue& v : e->values) got.emplace_back(v.name, v.value);
    EXPECT_EQ(got, want.at(e->name)) << e->name;
  }
  // The event's four texts go by reference; SavePGNFile's format is optional with kelsfExport.
  const MemberInfo& event = tav::typelib::event_interface().members[0];
  ASSERT_EQ(event.params.size(), 4u);
  const char* names[] = {"szSourceSquare", "szSourceMan", "szTargetSquare", "szTargetMan"};
  for (size_t i = 0; i < 4; ++i) {
    EXPECT_STREQ(event.params[i].name, names[i]);
    EXPECT_TRUE(event.params[i].by_ref);
    EXPECT_EQ(event.params[i].type, ParamType::String);
  }
  for (const MemberInfo& m : tav::typelib::CGame_interface().members) {
    if (std::string(m.name) != "SavePGNFile") continue;
    ASSERT_EQ(m.params.size(), 2u);
    EXPECT_TRUE(m.params[1].optional);
    EXPECT_EQ(m.params[1].default_value, ptavrel::kelsfExport);
  }
}

TEST(ComTypeLibraryTest, ToolboxPictureIs16By15In16Colours) {
  QImage picture = tav::typelib::toolbox_picture();
  EXPECT_EQ(picture.width(), 16);
  EXPECT_EQ(picture.height(), 15);
  EXPECT_EQ(picture.colorCount(), 16);
  EXPECT_EQ(tav::typelib::kToolboxResource, 30000);
}

TEST(ComTypeLibraryTest, VersionIsMajorMinorRevisionWithoutLeadingZeros) {
  EXPECT_EQ(tav::version_text(1, 0, 1), "1.0.1");
  EXPECT_EQ(tav::version_text(10, 20, 300), "10.20.300");
  tav::tavrel control;
  EXPECT_EQ(control.Get_Version(),
            tav::version_text(tav::kVersionMajor, tav::kVersionMinor, tav::kVersionRevision));
}

}  // namespace
