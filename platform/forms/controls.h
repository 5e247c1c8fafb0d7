// The standard controls: picture box, label, text box, command button, check box, option button,
// combo box (drop-down list), frame, and the control surface of a control.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "platform/forms/control.h"
#include "platform/forms/form.h"

class QLineEdit;
class QPushButton;
class QCheckBox;
class QRadioButton;
class QComboBox;
class QGroupBox;

namespace plat {

namespace detail {
class LinesEdit;
}

// A picture box: a container with a back colour and an optional (3D, 2-pixel) border.
class PictureBox : public Container {
 public:
  PictureBox(Container& parent, std::string name);

  int16_t BorderStyle() const { return border_style_; }
  void SetBorderStyle(int16_t style);

  int ClientOffsetX() const override;
  int ClientOffsetY() const override;

 protected:
  PictureBox(Container* parent, std::string name);
  // The widget was shown (it, or its window, came on screen).
  virtual void Shown() {}
  bool ClicksOnRelease() const override { return true; }
  void GeometryChanged() override;
  void CopyFrom(const Control& other) override;

 private:
  friend class PictureBoxWidget;
  void Init();
  int16_t border_style_ = vbFixedSingle;
};

// The surface of a control (VB UserControl): a container without border that may stand alone or
// inside another container; with KeyPreview it sees every key of its children first.
class UserControl : public PictureBox {
 public:
  UserControl(Container* parent, std::string name);

  // Raised each time the surface comes on screen (VB's UserControl_Show).
  std::function<void()> Show;

 protected:
  void Shown() override;
};

// A label: caption text in the label's font; AutoSize fits the label to its caption.
class Label : public Control {
 public:
  Label(Container& parent, std::string name);

  const std::string& Caption() const { return caption_; }
  void SetCaption(const std::string& caption);
  // A count of the caption writes of all labels: whoever keeps what labels showed tells by it that
  // no caption has been written since. Never 0.
  static uint64_t CaptionWrites();
  int16_t Alignment() const { return alignment_; }
  void SetAlignment(int16_t alignment);
  bool AutoSize() const { return auto_size_; }
  void SetAutoSize(bool value);
  int16_t BackStyle() const { return back_style_; }
  void SetBackStyle(int16_t style);
  int16_t BorderStyle() const { return border_style_; }
  void SetBorderStyle(int16_t style);

 protected:
  bool ClicksOnRelease() const override { return true; }
  void FontChanged() override;
  void EnabledChanged() override;
  void CopyFrom(const Control& other) override;

 private:
  friend class LabelWidget;
  void Fit();
  void Paint(QWidget& w);
  void ApplyBackStyle();

  std::string caption_;
  int16_t alignment_ = vbLeftJustify;
  bool auto_size_ = false;
  int16_t back_style_ = vbOpaque;
  int16_t border_style_ = vbBSNone;
};

// A text box, single-line or multi-line (chosen when it is made, as in VB's design).
class TextBox : public Control {
 public:
  TextBox(Container& parent, std::string name, bool multi_line = false);
  ~TextBox() override;

  bool MultiLine() const { return multi_line_; }
  // The text; a multi-line box gives its line breaks as CR LF. SelStart and SelLength count in
  // this text, a line break as two characters.
  std::string Text() const;
  // Shows the text (a composition of an input method shown in the box ends unfinished) and starts
  // the undo history afresh, also for a text equal to the one shown; raises Change when the text
  // differs from the one shown before.
  void SetText(const std::string& text);
  int32_t MaxLength() const { return max_length_; }
  void SetMaxLength(int32_t length);
  bool Locked() const { return locked_; }
  void SetLocked(bool value);
  int32_t SelStart() const;
  void SetSelStart(int32_t start);
  int32_t SelLength() const;
  void SetSelLength(int32_t length);
  std::string SelText() const;
  int16_t Alignment() const { return alignment_; }
  void SetAlignment(int16_t alignment);
  int16_t BorderStyle() const { return border_style_; }
  void SetBorderStyle(int16_t style);

  // Raised once for each event (a key, a paste, an input method's event, an undo, a new text)
  // after which the text differs from the text before it, and only then.
  std::function<void()> Change;

 protected:
  std::vector<QWidget*> EventWidgets() const override;
  bool HandleKeyPress(QKeyEvent* event) override;
  void DeliverEvent(QWidget* widget, QEvent* event) override;
  void CopyFrom(const Control& other) override;

 private:
  QString QtText() const;
  // The editor says its text changed: raises Change when it differs from shown_.
  void TextChanged();
  // Raises Change; the handler may delete the box.
  void RaiseChange();
  // A place in the editor (a line break one character) as a place in Text (a line break CR LF),
  // and back; a place between the CR and the LF of a break is taken as the place before the CR.
  int32_t TextPlace(int place) const;
  int EditorPlace(int64_t place) const;
  bool multi_line_;
  // The bytes last set and how they were shown, so that an unchanged box gives them back exactly.
  std::string set_bytes_;
  QString set_shown_;
  // The text the box shows (without a composition of an input method), as Change last reported it
  // or SetText set it.
  QString shown_;
  QLineEdit* line_ = nullptr;
  detail::LinesEdit* plain_ = nullptr;
  // Change handlers running: a box deleted by one leaves its editor to be deleted after the
  // editor's own call has returned.
  int notifying_ = 0;
  // Expires with the box: code after a Change handler looks whether the box is still there.
  std::shared_ptr<char> life_ = std::make_shared<char>();
  int32_t max_length_ = 0;
  bool locked_ = false;
  int16_t alignment_ = vbLeftJustify;
  int16_t border_style_ = vbFixedSingle;
};

// A command button. Default: Enter presses it; Cancel: Esc presses it. SetValue(true) presses it
// from code (raises Click).
class CommandButton : public Control {
 public:
  CommandButton(Container& parent, std::string name);
  ~CommandButton() override;

  const std::string& Caption() const { return caption_; }
  void SetCaption(const std::string& caption);
  void SetDefault(bool value);
  void SetCancel(bool value);
  bool Value() const { return false; }
  void SetValue(bool value);

 protected:
  void CopyFrom(const Control& other) override;

 private:
  QPushButton* button_;
  std::string caption_;
};

// What a check box and an option button share: the caption beside the toolkit button's mark, and
// a height that grows to fit both in the toolkit's style. The derived control makes the button
// and makes it its widget.
class CaptionButton : public Control {
 public:
  const std::string& Caption() const { return caption_; }
  void SetCaption(const std::string& caption);

 protected:
  CaptionButton(Container& parent, std::string name) : Control(&parent, std::move(name)) {}
  // The caption, after what every control copies.
  void CopyFrom(const Control& other) override;
  void ApplyGeometry() override;
  void FontChanged() override;

 private:
  std::string caption_;
};

// A check box; Value is vbUnchecked, vbChecked or vbGrayed. Setting a new value from code raises
// Click, as a user's click does.
class CheckBox : public CaptionButton {
 public:
  CheckBox(Container& parent, std::string name);

  int16_t Value() const { return value_; }
  void SetValue(int16_t value);

 protected:
  void CopyFrom(const Control& other) override;

 private:
  void ShowValue();
  QCheckBox* box_;
  int16_t value_ = vbUnchecked;
};

// An option button; the option buttons directly inside one container exclude each other.
// Selecting one from code raises its Click only when it was not selected before.
class OptionButton : public CaptionButton {
 public:
  OptionButton(Container& parent, std::string name);

  bool Value() const;
  void SetValue(bool value);

 private:
  QRadioButton* button_;
};

// A combo box in VB's drop-down list style: a choice from the list, no typing. Selecting an entry
// from code raises Click when the selection changes; a user's pick always raises it.
class ComboBox : public Control {
 public:
  ComboBox(Container& parent, std::string name);

  void AddItem(const std::string& item, int32_t index = -1);
  void RemoveItem(int32_t index);
  void Clear();
  int32_t ListCount() const;
  std::string List(int32_t index) const;
  int32_t ListIndex() const;
  void SetListIndex(int32_t index);
  // The selected entry's text; "" when none is selected.
  std::string Text() const;

 protected:
  void CopyFrom(const Control& other) override;

 private:
  QComboBox* box_;
  std::vector<std::string> items_;  // the entries' bytes, as added
};

// A frame: a captioned container. Its children are placed relative to its top left corner;
// disabling the frame disables them. Its etched border runs through the middle of its caption,
// as the system the forms were designed on draws it, so a control placed a caption's height below
// the frame's top stands clear of the border.
class Frame : public Container {
 public:
  Frame(Container& parent, std::string name);

  const std::string& Caption() const { return caption_; }
  void SetCaption(const std::string& caption);

 protected:
  void CopyFrom(const Control& other) override;

 private:
  QGroupBox* box_;
  std::string caption_;
};

}  // namespace plat
