/*
 * Produces a picture of the chess board by copying a rectangle out of the table's own window
 * image. Setup must run first, since it fetches the two boxes that the drawing methods measure and
 * capture. GetBoardPicture picks one of two rectangles, converts its twips to pixels and passes it
 * to capture_window, which checks the size and position before taking the image.
 */
#include "view/cdiagram.h"

#include <QImage>
#include <cmath>
#include <cstdint>

#include "platform/forms/controls.h"
#include "shared/error.h"
#include "shared/frame.h"
#include "shared/modstate.h"
#include "view/CTblBoard.h"
#include "view/ctbl.h"
#include "platform/sys/whole.h"

namespace tav {

namespace {
constexpr const char* kCls = "cdiagram";

// The largest picture made: 64 million pixels (256 MB), far beyond any board a screen shows.
constexpr int64_t kMaxPixels = int64_t{1} << 26;

// A length in twips as whole pixels (halves to even); Error 6 when the screen's twips per pixel
// are unknown or the result does not fit.
int32_t pixels(float twips, float twips_per_pixel) {
  // Written as a negated comparison so that NaN is refused along with zero and negative values;
  // infinity needs its own test, as dividing by it would give 0.
  if (!(twips_per_pixel > 0) || !std::isfinite(twips_per_pixel))
    throw Error(errOverflow, "Overflow");
  // At 15 twips per pixel, 1500 twips give 100 pixels, and 37.5 twips (2.5 pixels) give 2.
  return plat::sys::WholeNumber(static_cast<double>(twips) / twips_per_pixel);
}
}  // namespace

void cdiagram::Setup(ctbl* table) {
  Frame(trace_, kCls, "Setup", {}, [&] {
    table_ = table;
    // Both boxes are looked up only here, so a box bound to the table later is not used until
    // Setup runs again.
    kTable = Need(table).Get_kTable();
    kBoard = Need(table->Get_TblBoard()).Get_kBoard();
  });
}

StdPicture cdiagram::GetBoardPicture(bool bIncludeTakenMen) {
  return Frame(
      trace_, kCls, "GetBoardPicture", {bIncludeTakenMen}, StdPicture(),
      [&](StdPicture& r) { r = bIncludeTakenMen ? draw_with_taken() : draw_without_taken(); });
}

StdPicture cdiagram::draw_without_taken() {
  return Frame(trace_, kCls, "draw_without_taken", {}, StdPicture(), [&](StdPicture& r) {
    const plat::PictureBox& board = Need(kBoard);
    const module_state& m = current_module();
    r = capture_window(
        Need(kTable), pixels(board.Left(), m.TwipsPerPixelX), pixels(board.Top(), m.TwipsPerPixelY),
        pixels(board.Width(), m.TwipsPerPixelX), pixels(board.Height(), m.TwipsPerPixelY));
  });
}

StdPicture cdiagram::draw_with_taken() {
  return Frame(trace_, kCls, "draw_with_taken", {}, StdPicture(), [&](StdPicture& r) {
    const plat::PictureBox& board = Need(kBoard);
    const plat::PictureBox& table = Need(kTable);
    const module_state& m = current_module();
    // The strip is as wide as the board but runs the table's full height from 0, which takes in
    // what lies above and below the board.
    r = capture_window(table, pixels(board.Left(), m.TwipsPerPixelX), 0,
                       pixels(board.Width(), m.TwipsPerPixelX),
                       pixels(table.Height(), m.TwipsPerPixelY));
  });
}

StdPicture cdiagram::capture_window(const plat::PictureBox& window, int32_t left, int32_t top,
                                    int32_t width, int32_t height) {
  return Frame(trace_, kCls, "capture_window", {}, StdPicture(), [&](StdPicture& r) {
    // The product is taken in 64 bits because two int32_t sides can overflow 32; 8192 by 8192 is
    // exactly the limit and still passes.
    if (width <= 0 || height <= 0 || int64_t{width} * height > kMaxPixels)
      throw Error(errInvalidCall, "Invalid procedure call or argument");
    // The rectangle is measured in the client area, inside any border of the window.
    const int64_t x = int64_t{left} + window.ClientOffsetX();
    const int64_t y = int64_t{top} + window.ClientOffsetY();
    // Both edges are checked while still 64-bit, before the casts to int below could cut them.
    if (x < INT32_MIN || x + width > INT32_MAX || y < INT32_MIN || y + height > INT32_MAX)
      throw Error(errOverflow, "Overflow");
    QImage image = window.CaptureImage(static_cast<int>(x), static_cast<int>(y), width, height);
    if (image.isNull()) throw Error(errOutOfMemory, "Out of memory");
    r = StdPicture(std::move(image));
  });
}

}  // namespace tav
