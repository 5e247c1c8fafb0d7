// Measures a form as the stand-in fonts and the toolkit's style draw it: every caption fits its
// control in width and height, no check box, option button, button or list is cut at top or
// bottom, and every control inside a frame stands clear of the frame's caption and border and
// inside the frame. Each fault found is one line: control, what it needs, what it has.
#pragma once

#include <QCheckBox>
#include <QFontMetrics>
#include <QImage>
#include <QRadioButton>
#include <QString>
#include <QWidget>

#include <algorithm>
#include <string>
#include <vector>

#include "platform/forms/controls.h"

namespace form_check {

// The caption without its access-key marks, as it is drawn.
inline QString drawn(const std::string& caption) {
  QString s = QString::fromLatin1(caption.c_str());
  s.replace(QStringLiteral("&&"), QStringLiteral("\x01"));
  s.remove('&');
  s.replace(QChar(1), QChar('&'));
  return s;
}

inline std::string name_of(const plat::Control& c) {
  return c.Name() + (c.Index() >= 0 ? "(" + std::to_string(c.Index()) + ")" : "");
}

inline void need(std::vector<std::string>& faults, const std::string& name, const char* what,
                 int needs, int has) {
  if (needs > has)
    faults.push_back(name + ": needs " + std::to_string(needs) + " px " + what + ", has " +
                     std::to_string(has));
}

// The row of a frame's top border as the frame draws it (without its children): the first row
// that differs from the frame's inside, looked at near its right edge, away from the caption.
inline int top_border(QWidget& frame) {
  QImage image(frame.size(), QImage::Format_RGB32);
  image.fill(Qt::magenta);
  frame.render(&image, QPoint(), QRegion(), QWidget::DrawWindowBackground);
  const int x = frame.width() - 6;
  const QRgb inside = image.pixel(x, frame.height() / 2);
  for (int y = 0; y < frame.height(); ++y)
    if (image.pixel(x, y) != inside && image.pixel(x, y) != qRgb(255, 0, 255)) return y;
  return 0;
}

// Appends a line for each control of the container (and of the containers inside it) that is cut
// or misplaced. Hidden controls are measured too: the program may show them.
inline void check_form(const plat::Container& container, std::vector<std::string>& faults) {
  const auto* frame = dynamic_cast<const plat::Frame*>(&container);
  for (plat::Control* c : container.Children()) {
    QWidget* w = c->Widget();
    if (!w) continue;
    w->ensurePolished();
    const std::string name = name_of(*c);
    const QFontMetrics fm(w->font());
    const QRect r = w->geometry();
    if (auto* k = dynamic_cast<plat::CheckBox*>(c)) {
      need(faults, name + " \"" + k->Caption() + "\"", "wide", w->sizeHint().width(), r.width());
      need(faults, name + " \"" + k->Caption() + "\"", "high", w->sizeHint().height(), r.height());
    } else if (auto* o = dynamic_cast<plat::OptionButton*>(c)) {
      need(faults, name + " \"" + o->Caption() + "\"", "wide", w->sizeHint().width(), r.width());
      need(faults, name + " \"" + o->Caption() + "\"", "high", w->sizeHint().height(), r.height());
    } else if (auto* b = dynamic_cast<plat::CommandButton*>(c)) {
      // The button's frame and a margin around the caption.
      need(faults, name + " \"" + b->Caption() + "\"", "wide",
           fm.horizontalAdvance(drawn(b->Caption())) + 8, r.width());
      need(faults, name + " \"" + b->Caption() + "\"", "high", fm.height() + 4, r.height());
    } else if (dynamic_cast<plat::ComboBox*>(c)) {
      need(faults, name, "high", fm.height() + 4, r.height());
    } else if (auto* f = dynamic_cast<plat::Frame*>(c)) {
      // The caption stands inside the border.
      need(faults, name + " \"" + f->Caption() + "\"", "wide",
           fm.horizontalAdvance(drawn(f->Caption())) + 16, r.width());
    } else if (auto* l = dynamic_cast<plat::Label*>(c)) {
      // A label wraps its caption: each word must fit the width and all lines the height.
      const QString text = l->Font()->DisplayText(l->Caption());
      const QRect box = fm.boundingRect(QRect(0, 0, r.width(), 100000), Qt::TextWordWrap, text);
      int widest = 0;
      for (const QString& word : text.split(' ', Qt::SkipEmptyParts))
        widest = std::max(widest, fm.horizontalAdvance(word));
      need(faults, name + " \"" + l->Caption() + "\"", "wide", widest, r.width());
      need(faults, name + " \"" + l->Caption() + "\"", "high", box.height(), r.height());
    }
    if (frame) {
      // Inside a frame: clear of the frame's top border as drawn and of its caption, and within
      // the border on the other three sides.
      QWidget* fw = frame->Widget();
      const int line = top_border(*fw);
      const QFontMetrics ffm(fw->font());
      const int caption_right = 8 + ffm.horizontalAdvance(drawn(frame->Caption())) + 4;
      if (r.top() <= line + 1)
        faults.push_back(name + ": top at " + std::to_string(r.top()) +
                         " px, on the frame's border at " + std::to_string(line));
      else if (r.top() < ffm.height() && r.left() < caption_right)
        faults.push_back(name + ": top at " + std::to_string(r.top()) +
                         " px, over the frame's caption");
      if (r.left() < 2 || r.right() > fw->width() - 3 || r.bottom() > fw->height() - 3)
        faults.push_back(name + ": beyond the border of its frame");
    }
    if (auto* inner = dynamic_cast<plat::Container*>(c)) check_form(*inner, faults);
  }
}

}  // namespace form_check
