// container GAME.pgn SAVED.pgn BOARD.png: loads GAME into the chess game control, saves it as
// SAVED and draws the board into BOARD. Each failure is named and ends the program with status 1.
#include <cstdio>
#include <string>

#include <QApplication>
#include <QImage>
#include <QMessageBox>
#include <QTimer>
#include <QWidget>

#include "control/ptavrel.h"
#include "platform/com/host.h"

using plat::com::ComPtr;
using plat::com::ControlSite;
using plat::com::HRESULT;
using plat::com::IDispatch;
using plat::com::IPicture;

// True when the step succeeded; else names it and its result.
static bool ok(HRESULT hr, const char* step) {
  if (plat::com::Succeeded(hr)) return true;
  std::fprintf(stderr, "%s failed: 0x%08X\n", step, static_cast<unsigned>(hr));
  return false;
}

int main(int argc, char** argv) {
  if (argc != 4) {
    std::fprintf(stderr, "usage: container GAME.pgn SAVED.pgn BOARD.png\n");
    return 2;
  }
  QApplication app(argc, argv);  // before the control: it makes windows
  QWidget window;
  window.show();

  ControlSite site;
  if (!ok(site.Create(ptavrel::kProgId, &window, nullptr, 0, 0, 11400, 7800), "Create")) return 1;
  ComPtr<ptavrel::Itavrel> control = site.As<ptavrel::Itavrel>();
  ptavrel::ICGame* raw_game = nullptr;
  ptavrel::ICTblBoard* raw_board = nullptr;
  if (!control || !ok(control->Get_Game(&raw_game), "Game") ||
      !ok(control->Get_Board(&raw_board), "Board"))
    return 1;
  auto game = ComPtr<ptavrel::ICGame>::Attach(raw_game);
  auto board = ComPtr<ptavrel::ICTblBoard>::Attach(raw_board);

  // The loader tells of a file it stops reading (an illegal move) or refuses (a start position
  // without kings) in a modal "PGN File Error" box inside LoadPGNFile; with no one at the
  // screen, this timer answers it.
  QTimer answer;
  QObject::connect(&answer, &QTimer::timeout, [] {
    for (QWidget* w : QApplication::topLevelWidgets())
      if (auto* box = qobject_cast<QMessageBox*>(w);
          box && box->isVisible() && box->windowTitle() == "PGN File Error") {
        std::fprintf(stderr, "PGN File Error: %s\n", box->text().toStdString().c_str());
        box->accept();
      }
  });
  answer.start(100);

  // The calls succeed whether or not the file was loaded or saved: `result` says which (0 done).
  std::string in = argv[1], out = argv[2];
  int32_t result = -1;
  if (!ok(game->LoadPGNFile(in, &result), "LoadPGNFile")) return 1;
  if (result != 0) {
    std::fprintf(stderr, "%s was not loaded\n", in.c_str());
    return 1;
  }
  auto format = ptavrel::kelsfImport;  // the PGN standard's text
  if (!ok(game->SavePGNFile(out, &format, &result), "SavePGNFile")) return 1;
  if (result != 0) {
    std::fprintf(stderr, "%s was not saved\n", out.c_str());
    return 1;
  }

  // The board as a picture object: an image the container owns.
  IDispatch* raw_picture = nullptr;
  if (!ok(board->Picture(plat::com::VARIANT_FALSE, &raw_picture), "Picture")) return 1;
  auto picture = ComPtr<IDispatch>::Attach(raw_picture);
  ComPtr<IPicture> image = picture ? picture.As<IPicture>() : nullptr;
  if (!image || !image->Image().save(QString::fromLocal8Bit(argv[3]), "PNG")) {
    std::fprintf(stderr, "the board picture was not saved as %s\n", argv[3]);
    return 1;
  }
  std::printf("loaded %s, saved %s, drew %s\n", argv[1], argv[2], argv[3]);
  return 0;
}
