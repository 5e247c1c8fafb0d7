// The vertical scroll bar of the grid (FlexGrid): it asks for as little painting as a change of
// range and value needs, and paints from a picture of its look while the user leaves it alone.
// Only flexgrid.cpp includes it.
#pragma once

#include <QRect>
#include <QScrollBar>

class QEvent;
class QMouseEvent;
class QPaintEvent;
class QWidget;

namespace plat {

// The grid's scroll bar. A change of its range and value asks for a paint of the slider's old and
// new places only. While neither the mouse is over it nor a button presses it, the bar shows a
// picture of its look, drawn once for each place of the slider: the toolkit hands the fills of a
// paint this tall to worker threads, and waking them costs far more than the fills.
class GridScrollBar : public QScrollBar {
 public:
  explicit GridScrollBar(QWidget* parent) : QScrollBar(Qt::Vertical, parent) {}

  // Sets the range, the value and the page, asking for one paint of what they changed. Changed
  // again before the bar painted, it asks for a paint of the whole bar, once, rather than work out
  // the slider's places for every change of a caller stepping the value.
  void SetRangeValue(int min, int max, int value, int page, bool again);

  void sliderChange(SliderChange change) override;
  // Shows the bar within a paint of the whole grid already asked for: the toolkit's own later
  // paint of the bar that comes would paint it, and the cells beneath it, a second time.
  void ShowWithinGridPaint();

 protected:
  bool event(QEvent* e) override;
  void mousePressEvent(QMouseEvent* e) override;
  void mouseReleaseEvent(QMouseEvent* e) override;
  void paintEvent(QPaintEvent* e) override;

 private:
  // The slider's place: all that a change of range or value moves (the style draws the arrows
  // and the groove from the bar's size and state alone).
  QRect Slider() const;

  bool quiet_ = false;
  bool drawn_with_grid_ = false;
  bool whole_asked_ = false;  // a paint of the whole bar is asked for and still to come
  bool hovered_ = false;
  bool pressed_ = false;
};

}  // namespace plat
