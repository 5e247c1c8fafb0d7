// Font objects shared between controls (VB's StdFont), the fonts that the system offers, and the
// chess font "Chess Cases" served by the layer itself.
#pragma once

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <string>

class QFont;
class QString;

namespace plat {

// One font object. Several controls may hold the same object (the 64 square labels share the
// chess font); a change of any attribute reaches every holder through its listeners.
class Font {
 public:
  explicit Font(std::string name = "MS Sans Serif", float size = 8.25f);
  Font(const Font&) = delete;
  Font& operator=(const Font&) = delete;

  static std::shared_ptr<Font> New(std::string name = "MS Sans Serif", float size = 8.25f);
  // A new object with the same attributes and no listeners.
  std::shared_ptr<Font> Clone() const;

  // The name as written; the name the font system gives for it.
  const std::string& Name() const { return name_; }
  void SetName(const std::string& name);
  std::string ActualName() const;

  float Size() const { return size_; }
  // Points; a size of 0 or less, or above 2048, is refused (Error 380).
  void SetSize(float points);

  bool Bold() const { return bold_; }
  void SetBold(bool value);
  bool Italic() const { return italic_; }
  void SetItalic(bool value);
  bool Underline() const { return underline_; }
  void SetUnderline(bool value);
  bool Strikethrough() const { return strikethrough_; }
  void SetStrikethrough(bool value);

  // True for the chess font of the layer, "Chess Cases" in any letter case.
  bool IsChessCases() const;
  // The Qt font that draws this font.
  QFont ToQFont() const;
  // A caption as drawn in this font: chess letters become figures for "Chess Cases".
  QString DisplayText(const std::string& text) const;

  // Change notification: the listener runs after every attribute change.
  int Subscribe(std::function<void()> listener);
  void Unsubscribe(int id);

 private:
  void Changed();

  std::string name_;
  float size_;
  bool bold_ = false;
  bool italic_ = false;
  bool underline_ = false;
  bool strikethrough_ = false;
  int next_id_ = 1;
  std::map<int, std::function<void()>> listeners_;
};

using FontPtr = std::shared_ptr<Font>;

// Whether the font system offers a face of that name, ignoring letter case and surrounding blanks.
// "Courier New", "Arial", "Times New Roman" and "MS Sans Serif" come from metric-compatible fonts;
// "Chess Cases" is always offered.
bool FontOffered(const std::string& name);

// The text of a "Chess Cases" caption: k q r b n p (either case) become the white king, queen,
// rook, bishop, knight and pawn (U+2654..U+2659), l w t v m o the black ones (U+265A..U+265F);
// every other character stays.
QString ChessCasesText(const std::string& text);

}  // namespace plat
