/*
 * Limits the grid's scroll bar painting by choosing what to repaint after a change and by copying
 * a kept picture when it can. SetRangeValue silences the base class's repaint through quiet_, then
 * asks for the slider's strip or, once, for the full bar; paintEvent ends that request. The mouse
 * and hover handlers keep the flags that send a paint to the toolkit's own drawing.
 */
#include "platform/forms/gridscrollbar.h"

#include <QEvent>
#include <QFont>
#include <QMouseEvent>
#include <QPaintEvent>
#include <QPainter>
#include <QStyle>
#include <QStyleOptionSlider>

#include "platform/forms/pictures.h"

namespace plat {

void GridScrollBar::SetRangeValue(int min, int max, int value, int page, bool again) {
  if (min == minimum() && max == maximum() && value == this->value() && page == pageStep()) return;
  const bool whole = again || whole_asked_;
  const QRect before = whole ? QRect() : Slider();
  quiet_ = true;
  // The range goes first because setValue clamps to it: going from 0..10 to 0..50 with value 40,
  // the other order would leave 10.
  setRange(min, max);
  setPageStep(page);
  setValue(value);
  quiet_ = false;
  if (whole) {
    if (!whole_asked_) update();
    whole_asked_ = true;
    return;
  }
  const QRect after = Slider();
  if (after != before) {
    // The slider's outline reaches a pixel beyond its rectangle.
    const QRect moved = after.united(before);
    // A slider moved from rows 20-49 to 25-54 repaints rows 18-56.
    update(QRect(0, moved.top() - 2, width(), moved.height() + 4));
  }
}

void GridScrollBar::sliderChange(SliderChange change) {
  if (!quiet_) QScrollBar::sliderChange(change);
}

void GridScrollBar::ShowWithinGridPaint() {
  show();
  drawn_with_grid_ = true;
}

bool GridScrollBar::event(QEvent* e) {
  if (e->type() == QEvent::HoverEnter || e->type() == QEvent::HoverMove) hovered_ = true;
  if (e->type() == QEvent::HoverLeave) hovered_ = false;
  if (e->type() == QEvent::UpdateLater && drawn_with_grid_) {
    // Swallows one such event per ShowWithinGridPaint; later ones reach the base class.
    drawn_with_grid_ = false;
    return true;
  }
  return QScrollBar::event(e);
}

void GridScrollBar::mousePressEvent(QMouseEvent* e) {
  pressed_ = true;
  QScrollBar::mousePressEvent(e);
}

void GridScrollBar::mouseReleaseEvent(QMouseEvent* e) {
  QScrollBar::mouseReleaseEvent(e);
  // buttons() holds those still down, so releasing one of two keeps the bar pressed.
  pressed_ = e->buttons() != Qt::NoButton;
}

void GridScrollBar::paintEvent(QPaintEvent* e) {
  whole_asked_ = false;
  if (!hovered_ && !pressed_) {
    // As the toolkit paints the bar with no part under the mouse.
    QStyleOptionSlider opt;
    initStyleOption(&opt);
    opt.subControls = QStyle::SC_All;
    opt.activeSubControls = QStyle::SC_None;
    const QRect place = Slider();
    // The colours and the style draw the look, the slider's place and the state vary it.
    const PictureKey key{QString::number(palette().cacheKey()) + QLatin1Char('/') +
                             QString::number(reinterpret_cast<quintptr>(style())),
                         QFont(), static_cast<uint32_t>(place.top()),
                         static_cast<uint32_t>(place.height()), static_cast<uint32_t>(opt.state)};
    QPainter p(this);
    if (PaintPicture(p, QPoint(0, 0), size(), key, [&](QPainter& q) {
          style()->drawComplexControl(QStyle::CC_ScrollBar, &opt, &q, this);
        }))
      return;
  }
  QScrollBar::paintEvent(e);
}

// Reads the current range, value and page, so SetRangeValue must call it both before and after
// changing them.
QRect GridScrollBar::Slider() const {
  QStyleOptionSlider opt;
  initStyleOption(&opt);
  return style()->subControlRect(QStyle::CC_ScrollBar, &opt, QStyle::SC_ScrollBarSlider, this);
}

}  // namespace plat
