// A container of the chess game control "PTavrel.tavrel": it creates the control by its program
// id, places it in a window, sinks its event BoardChanged, calls its members early bound (through
// the interface's table of functions) and late bound (by name), keeps its property bag and lets it
// go. It links the host side of the component layer only, never the control library.
//
//   container                                 the control in a window, for a user
//   container GAME.pgn SAVED.pgn BOARD.png    a tour: load GAME, save it as SAVED, draw the board
//                                             into BOARD, set up a position, save the properties,
//                                             release; each step is printed
#include <cstdio>
#include <string>

#include <QApplication>
#include <QWidget>

#include "control/ptavrel.h"
#include "platform/com/host.h"

using namespace plat::com;

namespace {

bool check(HRESULT hr, const char* step) {
  if (Succeeded(hr)) return true;
  std::fprintf(stderr, "%s failed: 0x%08X\n", step, static_cast<unsigned>(hr));
  return false;
}

}  // namespace

int main(int argc, char** argv) {
  // The control makes windows: the application object comes first, and every call is made from
  // this thread.
  QApplication app(argc, argv);
  if (argc != 1 && argc != 4) {
    std::fprintf(stderr, "usage: container [GAME.pgn SAVED.pgn BOARD.png]\n");
    return 2;
  }
  QWidget window;
  window.setWindowTitle("Container");
  window.resize(760, 520);
  window.show();

  // Create: by program id, from the registered library (or one beside this program). The site
  // drives the life cycle: a new instance (no property bag), placed in twips of the window.
  ControlSite site;
  if (!check(site.Create(ptavrel::kProgId, &window, nullptr, 0, 0, 11400, 7800), "Create"))
    return 1;
  std::printf("created from %s\n", site.Library().c_str());

  // The event: a sink on the control's event interface. The texts come by reference.
  auto sink = Make<EventSink>([](DISPID id, DispParams& args) {
    if (id != ptavrel::dispid_tavrelEvents::BoardChanged || args.size() != 4) return;
    std::printf("BoardChanged: %s %s -> %s %s\n", args[0].str_value().c_str(),
                args[1].str_value().c_str(), args[2].str_value().c_str(),
                args[3].str_value().c_str());
    std::fflush(stdout);
  });
  uint32_t cookie = 0;
  if (!check(site.Advise(ptavrel::DIID_tavrelEvents, sink.get(), &cookie), "Advise")) return 1;
  std::printf("sink connected\n");

  // Early bound: the control's interface and its public objects.
  ComPtr<ptavrel::Itavrel> control = site.As<ptavrel::Itavrel>();
  ptavrel::ICGame* raw_game = nullptr;
  ptavrel::ICTblBoard* raw_board = nullptr;
  if (!control || !check(control->Get_Game(&raw_game), "Game") ||
      !check(control->Get_Board(&raw_board), "Board"))
    return 1;
  auto game = ComPtr<ptavrel::ICGame>::Attach(raw_game);
  auto board = ComPtr<ptavrel::ICTblBoard>::Attach(raw_board);
  std::string version;
  control->Get_Version(&version);
  std::printf("control version %s\n", version.c_str());

  if (argc == 1) {
    // For a user: set up a position and drag men off the board to see the event.
    game->SetStartingPosition();
    game->Let_GameMode(ptavrel::kelgmSetup);
    app.exec();
  } else {
    // Load and save, early bound.
    std::string in = argv[1], out = argv[2];
    int32_t result = -1;
    if (!check(game->LoadPGNFile(in, &result), "LoadPGNFile")) return 1;
    std::printf("loaded %s: %d\n", in.c_str(), result);
    if (result != 0) return 1;
    auto format = ptavrel::kelsfExport;
    if (!check(game->SavePGNFile(out, &format, &result), "SavePGNFile")) return 1;
    std::printf("saved %s: %d\n", out.c_str(), result);
    if (result != 0) return 1;

    // The board picture, late bound: a picture object the host owns.
    Variant picture;
    if (!check(CallByName(board.get(), "Picture", DISPATCH_METHOD, {Variant::Bool(true)}, &picture),
               "Picture"))
      return 1;
    ComPtr<IPicture> image = picture.object_value().As<IPicture>();
    if (!image || !image->Image().save(QString::fromStdString(argv[3]), "PNG")) {
      std::fprintf(stderr, "the board picture could not be saved\n");
      return 1;
    }
    std::printf("picture %dx%d pixels\n", image->Image().width(), image->Image().height());

    // Late bound writes: the start position in set-up mode, where a user's drag of a man off the
    // board raises BoardChanged to the sink.
    if (!check(CallByName(game.get(), "SetStartingPosition", DISPATCH_METHOD, {}),
               "SetStartingPosition") ||
        !check(CallByName(game.get(), "GameMode", DISPATCH_PROPERTYPUT,
                          {Variant::I4(ptavrel::kelgmSetup)}),
               "GameMode"))
      return 1;

    // The property bag: the control writes its persisted properties into the container's bag.
    auto bag = Make<PropertyBag>();
    if (!check(site.Save(bag.get()), "Save")) return 1;
    std::printf("properties:");
    for (const std::string& name : bag->Names()) std::printf(" %s", name.c_str());
    std::printf("\n");
  }

  // Release: the sink, the public objects and the control; then the library may go.
  if (!check(site.Unadvise(ptavrel::DIID_tavrelEvents, cookie), "Unadvise")) return 1;
  board = nullptr;
  game = nullptr;
  control = nullptr;
  site.Close();
  FreeUnusedLibraries();
  std::printf("released\n");
  return 0;
}
