// VB's automatic drag mode inside the process: a left press on a control whose DragMode is
// vbAutomatic, a move past a few pixels, and the release over a control runs that control's
// DragDrop(source, x, y). No system drag and drop: nothing leaves the program, and a text box
// dropped on takes no text. A target that is disabled, or inside a disabled container, gets
// nothing; neither does one without a DragDrop handler.
#pragma once

#include <QPoint>
#include <QPointer>
#include <QWidget>

namespace plat {

class Control;

// The control that a widget belongs to (the widget's own or that of its nearest ancestor).
Control* ControlOfWidget(const QWidget* widget);

class DragRouter {
 public:
  // The distance in pixels the mouse must move before a press becomes a drag.
  static constexpr int kThreshold = 4;

  static DragRouter& Instance();

  // The mouse path (global screen pixels). The control events call these; tests may too.
  void Press(Control& source, QPoint global);
  void Move(QPoint global);
  // Ends the drag; delivers the drop when the mouse moved past the threshold. True when a
  // DragDrop handler ran.
  bool Release(QPoint global);
  void Cancel();

  bool Active() const { return active_; }

  // The control under a global point within the window of `within`; null when none.
  static Control* ControlAt(const QWidget* within, QPoint global);
  // Drops `source` on `target` at x, y (twips of the target) under the router's rules. True when a
  // DragDrop handler ran.
  static bool Drop(Control& source, Control& target, float x, float y);

  // A control that goes while it is being dragged ends the drag.
  void Forget(const Control& control);

 private:
  DragRouter() = default;
  void EndDrag();

  bool active_ = false;
  bool dragging_ = false;
  Control* source_ = nullptr;
  QPointer<QWidget> source_widget_;
  QPoint start_;
};

}  // namespace plat
