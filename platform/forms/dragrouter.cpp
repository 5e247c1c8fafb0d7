/*
 * Carries a mouse drag from press to drop in one shared router. Press arms it, Move turns the
 * press into a drag, and Release looks up the control under the pointer and runs its handler.
 * EndDrag resets the state between drags.
 */
#include "platform/forms/dragrouter.h"

#include <QApplication>
#include <QCursor>
#include <QWidget>

#include "platform/forms/control.h"

namespace plat {

DragRouter& DragRouter::Instance() {
  static DragRouter router;
  return router;
}

void DragRouter::Press(Control& source, QPoint global) {
  EndDrag();
  if (!source.EffectivelyEnabled() || !source.Widget()) return;
  active_ = true;
  dragging_ = false;
  source_ = &source;
  source_widget_ = source.Widget();
  start_ = global;
}

void DragRouter::Move(QPoint global) {
  if (!active_ || dragging_) return;
  // Horizontal and vertical distances add up: 3 right and 1 down makes 4 and starts the drag, 2
  // and 1 does not.
  if ((global - start_).manhattanLength() >= kThreshold) {
    dragging_ = true;
    if (qobject_cast<QApplication*>(QCoreApplication::instance()))
      QApplication::setOverrideCursor(QCursor(Qt::DragMoveCursor));
  }
}

bool DragRouter::Release(QPoint global) {
  if (!active_) return false;
  // The release point counts as a last move, so a quick drag without move events still qualifies.
  Move(global);
  bool dragged = dragging_;
  Control* source = source_;
  QPointer<QWidget> source_widget = source_widget_;
  // Cleared before the handler runs, which therefore finds the router idle.
  EndDrag();
  if (!dragged || !source || !source_widget) return false;
  Control* target = ControlAt(source_widget, global);
  if (!target || !target->Widget()) return false;
  QPoint local = target->Widget()->mapFromGlobal(global);
  return Drop(*source, *target, PixelsToTwipsX(local.x()), PixelsToTwipsY(local.y()));
}

void DragRouter::Cancel() { EndDrag(); }

void DragRouter::EndDrag() {
  // Qt stacks override cursors, so this restore must pair with the one set in Move.
  if (dragging_ && qobject_cast<QApplication*>(QCoreApplication::instance()))
    QApplication::restoreOverrideCursor();
  active_ = false;
  dragging_ = false;
  source_ = nullptr;
  source_widget_ = nullptr;
}

Control* DragRouter::ControlAt(const QWidget* within, QPoint global) {
  if (!within) return nullptr;
  QWidget* window = within->window();
  QPoint p = window->mapFromGlobal(global);
  if (!window->rect().contains(p)) return nullptr;
  QWidget* w = window->childAt(p);
  return ControlOfWidget(w ? w : window);
}

bool DragRouter::Drop(Control& source, Control& target, float x, float y) {
  if (!target.EffectivelyEnabled() || !target.Visible() || !target.DragDrop) return false;
  // A copy, so the handler may replace the target's DragDrop while running.
  auto handler = target.DragDrop;
  handler(source, x, y);
  return true;
}

void DragRouter::Forget(const Control& control) {
  if (source_ == &control) EndDrag();
}

}  // namespace plat
