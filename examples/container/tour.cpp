// A container of the chess game control "PTavrel.tavrel": it creates the control by its program
// id, places it in a window, sinks its event BoardChanged, calls its members early bound (through
// the interface's table of functions) and late bound (by name), keeps its property bag and lets it
// go: more than the guide's program (main.cpp) shows. It links the host side of the component
// layer only, never the control library.
//
//   container_tour                              the control in a window, for a user
//   container_tour GAME.pgn SAVED.pgn BOARD.png a tour: load GAME, save it as SAVED, draw the
//                                               board into BOARD, set up a position, save the
//                                               properties, release; each step is printed (a
//                                               message of the loader answered; a file that does
//                                               not load: status 1)
#include <cstdio>
#include <cstdlib>
#include <string>

#include <QApplication>
#include <QImage>
#include <QMessageBox>
#include <QTimer>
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

// The rows of the picture that cross a White man drawn as a figure on a dark square: from the
// square's grey over dark ink into white and over dark ink back to the grey. A man drawn as a
// letter has no white inside, so a board of letters has none.
int figure_rows(const QImage& picture) {
  const QImage image = picture.convertToFormat(QImage::Format_RGB32);
  const auto grey = [](QRgb c) {
    return std::abs(qRed(c) - 192) <= 8 && std::abs(qGreen(c) - 192) <= 8 &&
           std::abs(qBlue(c) - 192) <= 8;
  };
  // Dark and without colour: not the board's red frame.
  const auto ink = [](QRgb c) {
    return qGray(c) < 96 && std::abs(qRed(c) - qGreen(c)) <= 24 &&
           std::abs(qRed(c) - qBlue(c)) <= 24;
  };
  const auto white = [](QRgb c) { return qRed(c) >= 240 && qGreen(c) >= 240 && qBlue(c) >= 240; };
  int rows = 0;
  for (int y = 0; y < image.height(); ++y) {
    // 0 after grey, 1 after its ink, 2 in the white inside (at least two pixels: a label's border
    // has one white line), 3 after the ink beyond it.
    int state = -1, white_run = 0;
    bool found = false;
    for (int x = 0; x < image.width() && !found; ++x) {
      const QRgb c = image.pixel(x, y);
      // The square's grey is a run of it, not a lone pixel at the edge of a letter on white.
      if (grey(c) && x + 1 < image.width() && grey(image.pixel(x + 1, y))) {
        found = state == 3;
        state = 0;
      } else if (ink(c)) {
        if (state == 0) state = 1;
        if (state == 2) state = white_run >= 2 ? 3 : -1;
      } else if (white(c)) {
        white_run = state == 2 ? white_run + 1 : 1;
        state = state == 1 || state == 2 ? 2 : -1;
      }
    }
    if (found) ++rows;
  }
  return rows;
}

}  // namespace

int main(int argc, char** argv) {
  // The control makes windows: the application object comes first, and every call is made from
  // this thread.
  QApplication app(argc, argv);
  if (argc != 1 && argc != 4) {
    std::fprintf(stderr, "usage: container_tour [GAME.pgn SAVED.pgn BOARD.png]\n");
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
    std::printf("BoardChanged: %s %s -> %s %s\n", args[0].StrValue().c_str(),
                args[1].StrValue().c_str(), args[2].StrValue().c_str(), args[3].StrValue().c_str());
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

  // What a new control shows: set-up mode, no comment box, an unlocked game.
  ptavrel::ICTblComments* raw_comments = nullptr;
  if (!check(control->Get_Comments(&raw_comments), "Comments")) return 1;
  auto comments = ComPtr<ptavrel::ICTblComments>::Attach(raw_comments);
  ptavrel::enumGameMode mode = ptavrel::kelgmPlay;
  ptavrel::enumCommentStyle style = ptavrel::kelcsWide;
  plat::com::VARIANT_BOOL locked = plat::com::VARIANT_TRUE;
  if (!check(game->Get_GameMode(&mode), "GameMode") ||
      !check(comments->Get_Style(&style), "Style") || !check(game->Get_Locked(&locked), "Locked"))
    return 1;
  std::printf("a new control: game mode %d, comment style %d, locked %d\n", mode, style, locked);

  // Figures in place of letters: the chess font, its glyph string, then the man sizes, before a
  // game is shown (docs/embedding.md, "Figures: the chess font"); Brevalt's values.
  ptavrel::ICTblCaptured* raw_captured = nullptr;
  ptavrel::ICTblBox* raw_box = nullptr;
  if (!check(control->Get_Captured(&raw_captured), "Captured") ||
      !check(control->Get_Chessbox(&raw_box), "Chessbox"))
    return 1;
  auto captured = ComPtr<ptavrel::ICTblCaptured>::Attach(raw_captured);
  auto box = ComPtr<ptavrel::ICTblBox>::Attach(raw_box);
  std::string font_name = "Chess Cases", glyphs = "kqrbnplwtvmo";
  if (!check(control->Let_ChessFontName(font_name), "ChessFontName") ||
      !check(control->Let_ChessFontString(glyphs), "ChessFontString") ||
      !check(board->Let_ManSize(18), "Board.ManSize") ||
      !check(captured->Let_ManSize(14), "Captured.ManSize") ||
      !check(box->Let_ManSize(18), "Chessbox.ManSize"))
    return 1;
  control->Get_ChessFontName(&font_name);
  control->Get_ChessFontString(&glyphs);
  std::printf("chess font %s, glyphs %s\n", font_name.c_str(), glyphs.c_str());

  int status = 0;
  if (argc == 1) {
    // For a user: set up a position and drag men off the board to see the event.
    game->SetStartingPosition();
    game->Let_GameMode(ptavrel::kelgmSetup);
    app.exec();
  } else {
    // A file whose reading stops, or whose start position the loader refuses, opens its modal
    // "PGN File Error" box inside LoadPGNFile, which waits for a user. The load runs the event loop
    // meanwhile, so a timer of ours answers it.
    QTimer answer;
    QObject::connect(&answer, &QTimer::timeout, [] {
      for (QWidget* w : QApplication::topLevelWidgets())
        if (auto* box = qobject_cast<QMessageBox*>(w);
            box && box->isVisible() && box->windowTitle() == "PGN File Error") {
          std::printf("answered PGN File Error: %s\n", box->text().toStdString().c_str());
          box->accept();
        }
    });
    answer.start(100);

    // Load and save, early bound. The call succeeds either way; the result says whether the file
    // was loaded (0) or not (1).
    std::string in = argv[1], out = argv[2];
    int32_t result = -1;
    if (!check(game->LoadPGNFile(in, &result), "LoadPGNFile")) return 1;
    std::printf("loaded %s: %d\n", in.c_str(), result);
    if (!check(game->Get_GameMode(&mode), "GameMode") ||
        !check(game->Get_Locked(&locked), "Locked"))
      return 1;
    std::printf("game mode %d, locked %d\n", mode, locked);
    // A file that did not load: nothing to save or draw; the control is released all the same.
    if (result != 0) {
      status = 1;
    } else {
      auto format = ptavrel::kelsfExport;
      if (!check(game->SavePGNFile(out, &format, &result), "SavePGNFile")) return 1;
      std::printf("saved %s: %d\n", out.c_str(), result);
      if (result != 0) return 1;

      // The board picture, late bound: a picture object the host owns.
      Variant picture;
      if (!check(
              CallByName(board.get(), "Picture", DISPATCH_METHOD, {Variant::Bool(true)}, &picture),
              "Picture"))
        return 1;
      ComPtr<IPicture> image = picture.ObjectValue().As<IPicture>();
      if (!image || !image->Image().save(QString::fromStdString(argv[3]), "PNG")) {
        std::fprintf(stderr, "the board picture could not be saved\n");
        return 1;
      }
      std::printf("picture %dx%d pixels\n", image->Image().width(), image->Image().height());
      std::printf("rows with a White man drawn as a figure on a dark square: %d\n",
                  figure_rows(image->Image()));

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
  }

  // Release: the sink, the public objects and the control; then the library may go.
  if (!check(site.Unadvise(ptavrel::DIID_tavrelEvents, cookie), "Unadvise")) return 1;
  comments = nullptr;
  box = nullptr;
  captured = nullptr;
  board = nullptr;
  game = nullptr;
  control = nullptr;
  site.Close();
  FreeUnusedLibraries();
  std::printf("released\n");
  return status;
}
