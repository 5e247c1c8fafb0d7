#include "platform/forms/controls.h"

#include "platform/forms/figures.h"
#include "platform/forms/controls_parts.h"
#include "platform/forms/pictures.h"

#include <QAbstractButton>
#include <QAccessible>
#include <QCheckBox>
#include <QComboBox>
#include <QFontMetrics>
#include <QGroupBox>
#include <QPainter>
#include <QPushButton>
#include <QRadioButton>
#include <QSignalBlocker>
#include <QTextLayout>
#include <QWidget>
#include <algorithm>
#include <atomic>
#include <cmath>

namespace plat {

using namespace controls_parts;

namespace {

constexpr int kBorder3D = 2;  // pixels of a fixed single (3D) border

void DrawSunkenBorder(QPainter& p, const QRect& r) {
  const QColor shadow(128, 128, 128), light(255, 255, 255), dark(0, 0, 0), face(212, 208, 200);
  DrawPixelLine(p, r.left(), r.top(), r.right(), r.top(), shadow);
  DrawPixelLine(p, r.left(), r.top(), r.left(), r.bottom(), shadow);
  DrawPixelLine(p, r.left(), r.bottom(), r.right(), r.bottom(), light);
  DrawPixelLine(p, r.right(), r.top(), r.right(), r.bottom(), light);
  DrawPixelLine(p, r.left() + 1, r.top() + 1, r.right() - 1, r.top() + 1, dark);
  DrawPixelLine(p, r.left() + 1, r.top() + 1, r.left() + 1, r.bottom() - 1, dark);
  DrawPixelLine(p, r.left() + 1, r.bottom() - 1, r.right() - 1, r.bottom() - 1, face);
  DrawPixelLine(p, r.right() - 1, r.top() + 1, r.right() - 1, r.bottom() - 1, face);
}

// Draws a caption of the chess font as drawText lays out a top-aligned, word-wrapped text: lines
// on whole pixels, each aligned on its own. A white man is drawn white inside a dark outline, so
// that he reads on every square colour and at every size; black men are drawn as they are.
void DrawChessCaption(QPainter& p, const QRect& r, int16_t alignment, const QString& text) {
  QString shown = text;
  shown.replace('\n', QChar::LineSeparator);
  QTextLayout layout(shown, p.font(), p.device());
  const QFontMetricsF fm(p.font(), p.device());
  layout.beginLayout();
  qreal height = -fm.leading();
  for (;;) {
    QTextLine line = layout.createLine();
    if (!line.isValid()) break;
    line.setLineWidth(std::max(0, r.width()));
    height = std::ceil(height + fm.leading());
    line.setPosition(QPointF(0, height));
    height += line.height();
    if (height >= r.height()) break;
  }
  layout.endLayout();
  // As drawText, nothing is drawn outside the rectangle.
  p.save();
  p.setClipRect(r, Qt::IntersectClip);
  for (int i = 0; i < layout.lineCount(); ++i) {
    const QTextLine line = layout.lineAt(i);
    qreal x = 0;
    if (alignment == vbRightJustify)
      x = r.width() - line.horizontalAdvance();
    else if (alignment == vbCenter)
      x = (r.width() - line.horizontalAdvance()) / 2;
    const QPointF at(r.x() + x, r.y());
    DrawChessLine(p, line, at);
  }
  p.restore();
}

// A check box or option button needs more height for its indicator and caption in the toolkit's
// style than the 13 pixels the forms give some of them: it keeps its place and width and grows
// evenly above and below, centred on the rectangle it was given, so nothing of it is cut.
void FitButtonHeight(QWidget* w) {
  if (!w) return;
  const int need = w->sizeHint().height();
  QRect g = w->geometry();
  if (need <= g.height()) return;
  const int grow = need - g.height();
  g.setTop(g.top() - grow / 2);
  g.setHeight(need);
  w->setGeometry(g);
}

// A widget whose look does not follow the enabled state its containers give it: a container
// disabled or enabled paints nothing of it again (the toolkit would repaint every control inside),
// and only an assistive tool that listens is told.
void EnabledChangeUnpainted(QWidget& w) {
#if QT_CONFIG(accessibility)
  if (!QAccessible::isActive()) return;
  QAccessible::State state;
  state.disabled = true;
  QAccessibleStateChangeEvent event(&w, state);
  QAccessible::updateAccessibility(&event);
#else
  (void)w;
#endif
}

}  // namespace

// ---------------------------------------------------------------------------------------------
// PictureBox

class PictureBoxWidget : public QWidget {
 public:
  // The box fills all of its area: nothing beneath it is painted first.
  PictureBoxWidget(PictureBox* box, QWidget* parent) : QWidget(parent), box_(box) {
    setAttribute(Qt::WA_OpaquePaintEvent);
  }

 protected:
  void paintEvent(QPaintEvent*) override {
    QPainter p(this);
    p.fillRect(rect(), ToQColor(box_->BackColor()));
    if (box_->BorderStyle() == vbFixedSingle) DrawSunkenBorder(p, rect());
  }
  void showEvent(QShowEvent* e) override {
    QWidget::showEvent(e);
    box_->Shown();
  }
  // The box looks the same enabled or not.
  void changeEvent(QEvent* e) override {
    if (e->type() == QEvent::EnabledChange)
      EnabledChangeUnpainted(*this);
    else
      QWidget::changeEvent(e);
  }

 private:
  PictureBox* box_;
};

PictureBox::PictureBox(Container& parent, std::string name)
    : PictureBox(&parent, std::move(name)) {}

PictureBox::PictureBox(Container* parent, std::string name) : Container(parent, std::move(name)) {
  Init();
}

void PictureBox::Init() {
  SetWidget(new PictureBoxWidget(this, ParentWidget()));
  Widget()->setFocusPolicy(Qt::StrongFocus);
}

void PictureBox::SetBorderStyle(int16_t style) {
  border_style_ = style;
  ResizeChildrenGeometry();
  if (QWidget* w = Widget()) w->update();
}

int PictureBox::ClientOffsetX() const { return border_style_ == vbFixedSingle ? kBorder3D : 0; }
int PictureBox::ClientOffsetY() const { return border_style_ == vbFixedSingle ? kBorder3D : 0; }

void PictureBox::GeometryChanged() {
  if (Resize) Resize();
}

void PictureBox::CopyFrom(const Control& other) {
  Control::CopyFrom(other);
  if (auto* o = dynamic_cast<const PictureBox*>(&other)) {
    border_style_ = o->border_style_;
    Resize = o->Resize;
  }
}

UserControl::UserControl(Container* parent, std::string name)
    : PictureBox(parent, std::move(name)) {
  SetBorderStyle(vbBSNone);
}

void UserControl::Shown() {
  if (Show) Show();
}

// ---------------------------------------------------------------------------------------------
// Label

class LabelWidget : public QWidget {
 public:
  LabelWidget(Label* label, QWidget* parent) : QWidget(parent), label_(label) {}

 protected:
  void paintEvent(QPaintEvent*) override { label_->Paint(*this); }
  // The label's look follows its own flag alone (Label::EnabledChanged asks for that paint).
  void changeEvent(QEvent* e) override {
    if (e->type() == QEvent::EnabledChange)
      EnabledChangeUnpainted(*this);
    else
      QWidget::changeEvent(e);
  }

 private:
  Label* label_;
};

Label::Label(Container& parent, std::string name) : Control(&parent, std::move(name)) {
  SetWidget(new LabelWidget(this, ParentWidget()));
  ApplyBackStyle();
}

// An opaque label fills all of its area: nothing beneath it is painted first. A transparent one
// shows what lies beneath.
void Label::ApplyBackStyle() {
  if (QWidget* w = Widget()) w->setAttribute(Qt::WA_OpaquePaintEvent, back_style_ == vbOpaque);
}

namespace {
std::atomic<uint64_t> label_caption_writes{1};
}

uint64_t Label::CaptionWrites() { return label_caption_writes.load(std::memory_order_relaxed); }

void Label::SetCaption(const std::string& caption) {
  label_caption_writes.fetch_add(1, std::memory_order_relaxed);
  const bool changed = caption != caption_;
  caption_ = caption;
  if (auto_size_) Fit();
  // The same caption again shows nothing new.
  if (QWidget* w = Widget(); w && changed) w->update();
}

void Label::EnabledChanged() {
  if (QWidget* w = Widget()) w->update();
}

void Label::SetAlignment(int16_t alignment) {
  if (alignment < 0 || alignment > 2) throw Error(380, "Invalid property value");
  alignment_ = alignment;
  if (QWidget* w = Widget()) w->update();
}

void Label::SetAutoSize(bool value) {
  auto_size_ = value;
  if (auto_size_) Fit();
}

void Label::SetBackStyle(int16_t style) {
  back_style_ = style;
  ApplyBackStyle();
  if (QWidget* w = Widget()) w->update();
}

void Label::SetBorderStyle(int16_t style) {
  border_style_ = style;
  if (auto_size_) Fit();
  if (QWidget* w = Widget()) w->update();
}

void Label::FontChanged() {
  Control::FontChanged();
  if (auto_size_) Fit();
}

void Label::Fit() {
  QFontMetrics fm(Font()->ToQFont());
  QString text = LinesOf(Font()->DisplayText(caption_));
  int b = border_style_ == vbFixedSingle ? kBorder3D : 0;
  // The widest line and all lines, inside the border.
  const QStringList lines = text.split('\n');
  int w = 0;
  for (const QString& line : lines) w = std::max(w, fm.horizontalAdvance(line));
  w += 2 * b;
  const int h = static_cast<int>(lines.size()) * fm.height() + 2 * b;
  StoreSize(PixelsToTwipsX(w), PixelsToTwipsY(h));
}

void Label::Paint(QWidget& w) {
  QPainter p(&w);
  const QRect r = w.rect();
  const QFont font = Font()->ToQFont();
  // Only a label disabled itself draws grey text; one inside a disabled container looks as always.
  const QColor fore = Enabled() ? ToQColor(ForeColor()) : QColor(128, 128, 128);
  const QString text = LinesOf(Font()->DisplayText(caption_));
  const bool chess = Font()->IsChessCases();
  const auto draw = [&](QPainter& q) {
    if (back_style_ == vbOpaque) q.fillRect(r, ToQColor(BackColor()));
    int b = 0;
    if (border_style_ == vbFixedSingle) {
      DrawSunkenBorder(q, r);
      b = kBorder3D;
    }
    q.setFont(font);
    q.setPen(fore);
    const QRect inner = r.adjusted(b, b, -b, -b);
    if (chess) {
      DrawChessCaption(q, inner, alignment_, text);
      return;
    }
    int flags = Qt::AlignTop | Qt::TextWordWrap;
    flags |= alignment_ == vbRightJustify ? Qt::AlignRight
             : alignment_ == vbCenter     ? Qt::AlignHCenter
                                          : Qt::AlignLeft;
    q.drawText(inner, flags, text);
  };
  // An opaque label covers its area: a board's squares show a few looks over and over. A
  // caption in the chess font draws its men through images of its own, on the window itself.
  if (back_style_ == vbOpaque && !chess) {
    const PictureKey key{
        text, font, fore.rgba(), ToQColor(BackColor()).rgba(),
        static_cast<uint32_t>(alignment_) | (border_style_ == vbFixedSingle ? 0x10u : 0u)};
    if (PaintPicture(p, r.topLeft(), r.size(), key, draw)) return;
  }
  draw(p);
}

void Label::CopyFrom(const Control& other) {
  if (auto* o = dynamic_cast<const Label*>(&other)) {
    caption_ = o->caption_;
    label_caption_writes.fetch_add(1, std::memory_order_relaxed);
    alignment_ = o->alignment_;
    auto_size_ = o->auto_size_;
    back_style_ = o->back_style_;
    ApplyBackStyle();
    border_style_ = o->border_style_;
  }
  Control::CopyFrom(other);
}

// ---------------------------------------------------------------------------------------------
// CommandButton

CommandButton::CommandButton(Container& parent, std::string name)
    : Control(&parent, std::move(name)) {
  button_ = new QPushButton(ParentWidget());
  button_->setAutoDefault(false);
  QObject::connect(button_, &QPushButton::clicked, button_, [this] {
    if (Click) Click();
  });
  SetWidget(button_);
}

CommandButton::~CommandButton() {
  if (Form* f = ParentForm()) {
    if (f->default_button_ == this) f->default_button_ = nullptr;
    if (f->cancel_button_ == this) f->cancel_button_ = nullptr;
  }
}

void CommandButton::SetCaption(const std::string& caption) {
  caption_ = caption;
  if (Widget()) button_->setText(ToQString(caption));
}

namespace {
// One of the buttons a form keeps (its default or its cancel button) in `slot`: `value` makes
// `button` that one; false lets it go only while it is that one.
void KeepFormButton(CommandButton*& slot, CommandButton* button, bool value) {
  if (value)
    slot = button;
  else if (slot == button)
    slot = nullptr;
}
}  // namespace

void CommandButton::SetDefault(bool value) {
  if (Form* f = ParentForm()) KeepFormButton(f->default_button_, this, value);
}

void CommandButton::SetCancel(bool value) {
  if (Form* f = ParentForm()) KeepFormButton(f->cancel_button_, this, value);
}

void CommandButton::SetValue(bool value) {
  if (value && Click) Click();
}

void CommandButton::CopyFrom(const Control& other) {
  Control::CopyFrom(other);
  if (auto* o = dynamic_cast<const CommandButton*>(&other)) SetCaption(o->caption_);
}

// ---------------------------------------------------------------------------------------------
// CaptionButton

void CaptionButton::SetCaption(const std::string& caption) {
  caption_ = caption;
  if (auto* button = qobject_cast<QAbstractButton*>(Widget())) button->setText(ToQString(caption));
  ApplyGeometry();
}

void CaptionButton::ApplyGeometry() {
  Control::ApplyGeometry();
  FitButtonHeight(Widget());
}

void CaptionButton::FontChanged() {
  Control::FontChanged();
  ApplyGeometry();
}

void CaptionButton::CopyFrom(const Control& other) {
  Control::CopyFrom(other);
  if (auto* o = dynamic_cast<const CaptionButton*>(&other)) SetCaption(o->caption_);
}

// ---------------------------------------------------------------------------------------------
// CheckBox

CheckBox::CheckBox(Container& parent, std::string name) : CaptionButton(parent, std::move(name)) {
  box_ = new QCheckBox(ParentWidget());
  QObject::connect(box_, &QCheckBox::clicked, box_, [this] {
    value_ = box_->checkState() == Qt::Checked ? vbChecked : vbUnchecked;
    ShowValue();
    if (Click) Click();
  });
  SetWidget(box_);
}

void CheckBox::ShowValue() {
  if (!Widget()) return;
  QSignalBlocker block(box_);
  box_->setTristate(value_ == vbGrayed);
  box_->setCheckState(value_ == vbChecked  ? Qt::Checked
                      : value_ == vbGrayed ? Qt::PartiallyChecked
                                           : Qt::Unchecked);
}

void CheckBox::SetValue(int16_t value) {
  if (value < vbUnchecked || value > vbGrayed) throw Error(380, "Invalid property value");
  if (value == value_) return;
  value_ = value;
  ShowValue();
  if (Click) Click();
}

void CheckBox::CopyFrom(const Control& other) {
  CaptionButton::CopyFrom(other);
  if (auto* o = dynamic_cast<const CheckBox*>(&other)) {
    value_ = o->value_;
    ShowValue();
  }
}

// ---------------------------------------------------------------------------------------------
// OptionButton

OptionButton::OptionButton(Container& parent, std::string name)
    : CaptionButton(parent, std::move(name)) {
  button_ = new QRadioButton(ParentWidget());
  QObject::connect(button_, &QRadioButton::toggled, button_, [this](bool on) {
    if (on && Click) Click();
  });
  SetWidget(button_);
}

bool OptionButton::Value() const { return Widget() && button_->isChecked(); }

void OptionButton::SetValue(bool value) {
  if (!Widget() || value == button_->isChecked()) return;
  {
    QSignalBlocker block(button_);
    if (value) {
      button_->setChecked(true);
    } else {
      button_->setAutoExclusive(false);
      button_->setChecked(false);
      button_->setAutoExclusive(true);
    }
  }
  if (value && Click) Click();
}

// ---------------------------------------------------------------------------------------------
// ComboBox

ComboBox::ComboBox(Container& parent, std::string name) : Control(&parent, std::move(name)) {
  Control::SetBackColor(vbWindowBackground);
  Control::SetForeColor(vbWindowText);
  box_ = new QComboBox(ParentWidget());
  box_->setEditable(false);
  QObject::connect(box_, &QComboBox::activated, box_, [this](int) {
    if (Click) Click();
  });
  SetWidget(box_);
}

void ComboBox::AddItem(const std::string& item, int32_t index) {
  if (!Widget()) return;
  int32_t n = ListCount();
  if (index < -1 || index > n) throw Error(5, "Invalid procedure call or argument");
  int current = box_->currentIndex();
  QSignalBlocker block(box_);
  int at = index < 0 ? n : index;
  items_.insert(items_.begin() + at, item);
  box_->insertItem(at, ToQString(item));
  // Adding entries selects nothing (Qt selects the first entry of an empty list).
  if (current < 0)
    box_->setCurrentIndex(-1);
  else if (index >= 0 && index <= current)
    box_->setCurrentIndex(current + 1);
}

void ComboBox::RemoveItem(int32_t index) {
  if (!Widget()) return;
  if (index < 0 || index >= ListCount()) throw Error(5, "Invalid procedure call or argument");
  int current = box_->currentIndex();
  QSignalBlocker block(box_);
  items_.erase(items_.begin() + index);
  box_->removeItem(index);
  if (current == index) box_->setCurrentIndex(-1);
}

void ComboBox::Clear() {
  if (!Widget()) return;
  QSignalBlocker block(box_);
  items_.clear();
  box_->clear();
}

int32_t ComboBox::ListCount() const { return Widget() ? box_->count() : 0; }

std::string ComboBox::List(int32_t index) const {
  if (!Widget() || index < 0 || index >= ListCount()) return {};
  return items_[static_cast<size_t>(index)];
}

int32_t ComboBox::ListIndex() const { return Widget() ? box_->currentIndex() : -1; }

void ComboBox::SetListIndex(int32_t index) {
  if (!Widget()) return;
  if (index < -1 || index >= ListCount()) throw Error(380, "Invalid property value");
  if (index == box_->currentIndex()) return;
  {
    QSignalBlocker block(box_);
    box_->setCurrentIndex(index);
  }
  if (Click) Click();
}

std::string ComboBox::Text() const {
  int32_t i = ListIndex();
  return i >= 0 ? List(i) : std::string();
}

void ComboBox::CopyFrom(const Control& other) { Control::CopyFrom(other); }

// ---------------------------------------------------------------------------------------------
// Frame

// A frame as the forms' system draws it: an etched rectangle whose top runs through the middle
// of the caption, the caption written over it near the left on the frame's back colour.
class FrameWidget : public QGroupBox {
 public:
  explicit FrameWidget(QWidget* parent) : QGroupBox(parent) {}

 protected:
  void paintEvent(QPaintEvent*) override {
    QPainter p(this);
    const QFontMetrics fm(font());
    const int top = fm.height() / 2;
    const QRect r = rect().adjusted(0, top, -1, -1);
    p.setPen(QColor(128, 128, 128));
    p.drawRect(r.adjusted(0, 0, -1, -1));
    p.setPen(QColor(255, 255, 255));
    p.drawRect(r.adjusted(1, 1, 0, 0));
    if (title().isEmpty()) return;
    const int left = 8;
    const QRect caption(left, 0, fm.horizontalAdvance(title()) + 4, fm.height());
    p.fillRect(caption, palette().color(QPalette::Window));
    p.setPen(
        palette().color(isEnabled() ? QPalette::Active : QPalette::Disabled, QPalette::WindowText));
    p.drawText(caption.adjusted(2, 0, 0, 0), Qt::AlignLeft | Qt::AlignVCenter, title());
  }
};

Frame::Frame(Container& parent, std::string name) : Container(&parent, std::move(name)) {
  box_ = new FrameWidget(ParentWidget());
  SetWidget(box_);
}

void Frame::SetCaption(const std::string& caption) {
  caption_ = caption;
  if (Widget()) box_->setTitle(ToQString(caption));
}

void Frame::CopyFrom(const Control& other) {
  Control::CopyFrom(other);
  if (auto* o = dynamic_cast<const Frame*>(&other)) SetCaption(o->caption_);
}

}  // namespace plat
