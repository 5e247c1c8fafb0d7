#include "platform/services/font.h"

#include <QFont>
#include <QFontDatabase>
#include <QGuiApplication>
#include <QString>
#include <cctype>

#include "platform/services/vbtypes.h"
#include "platform/sys/text.h"

namespace plat {

namespace {

std::string LowerTrimmed(const std::string& s) {
  std::string out = plat::sys::Trim(s);
  for (char& c : out) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return out;
}

struct Alias {
  const char* key;        // lower-case face name as the Parts write it
  const char* canonical;  // the face name as reported
  const char* family;     // the installed family that draws it
  int stretch;            // width of its glyphs in percent, so that texts take the original's room
};

// "MS Sans Serif" is a narrow bitmap face: at the same height its texts take about 88 in 100 of
// the width that Liberation Sans needs, so its stand-in is drawn condensed to that width and the
// captions laid out for the original fit their controls.
constexpr Alias kAliases[] = {
    {"chess cases", "Chess Cases", "Symbola", 100},
    {"courier new", "Courier New", "Liberation Mono", 100},
    {"courier", "Courier", "Liberation Mono", 100},
    {"arial", "Arial", "Liberation Sans", 100},
    {"ms sans serif", "MS Sans Serif", "Liberation Sans", 88},
    {"times new roman", "Times New Roman", "Liberation Serif", 100},
};

const Alias* AliasOf(const std::string& name) {
  std::string key = LowerTrimmed(name);
  for (const Alias& a : kAliases)
    if (key == a.key) return &a;
  return nullptr;
}

// The installed family of that name, ignoring case; empty when none.
QString InstalledFamily(const std::string& name) {
  if (!qobject_cast<QGuiApplication*>(QCoreApplication::instance())) return {};
  QString wanted = ToQString(LowerTrimmed(name));
  if (wanted.isEmpty()) return {};
  const QStringList families = QFontDatabase::families();
  for (const QString& f : families)
    if (f.compare(wanted, Qt::CaseInsensitive) == 0) return f;
  return {};
}

}  // namespace

Font::Font(std::string name, float size) : name_(std::move(name)), size_(size) {}

std::shared_ptr<Font> Font::New(std::string name, float size) {
  return std::make_shared<Font>(std::move(name), size);
}

std::shared_ptr<Font> Font::Clone() const {
  auto f = New(name_, size_);
  f->bold_ = bold_;
  f->italic_ = italic_;
  f->underline_ = underline_;
  f->strikethrough_ = strikethrough_;
  return f;
}

void Font::SetName(const std::string& name) {
  name_ = name;
  Changed();
}

std::string Font::ActualName() const {
  if (const Alias* a = AliasOf(name_)) return a->canonical;
  QString f = InstalledFamily(name_);
  if (!f.isEmpty()) return FromQString(f);
  return "MS Sans Serif";
}

void Font::SetSize(float points) {
  if (!(points > 0.0f) || points > 2048.0f) throw Error(380, "Invalid property value");
  size_ = points;
  Changed();
}

void Font::SetBold(bool value) {
  bold_ = value;
  Changed();
}
void Font::SetItalic(bool value) {
  italic_ = value;
  Changed();
}
void Font::SetUnderline(bool value) {
  underline_ = value;
  Changed();
}
void Font::SetStrikethrough(bool value) {
  strikethrough_ = value;
  Changed();
}

bool Font::IsChessCases() const { return LowerTrimmed(name_) == "chess cases"; }

QFont Font::ToQFont() const {
  QFont f;
  if (const Alias* a = AliasOf(name_)) {
    f.setFamily(QString::fromLatin1(a->family));
    if (a->stretch != 100) f.setStretch(a->stretch);
  } else {
    QString fam = InstalledFamily(name_);
    if (fam.isEmpty()) {
      // A face that is not installed is drawn as "MS Sans Serif", the name it reports.
      const Alias* fallback = AliasOf("MS Sans Serif");
      f.setFamily(QString::fromLatin1(fallback->family));
      f.setStretch(fallback->stretch);
    } else {
      f.setFamily(fam);
    }
  }
  f.setPointSizeF(size_);
  f.setBold(bold_);
  f.setItalic(italic_);
  f.setUnderline(underline_);
  f.setStrikeOut(strikethrough_);
  return f;
}

QString Font::DisplayText(const std::string& text) const {
  return IsChessCases() ? ChessCasesText(text) : ToQString(text);
}

int Font::Subscribe(std::function<void()> listener) {
  int id = next_id_++;
  listeners_.emplace(id, std::move(listener));
  return id;
}

void Font::Unsubscribe(int id) { listeners_.erase(id); }

void Font::Changed() {
  // A listener may unsubscribe others while it runs: walk a snapshot of the ids.
  std::vector<int> ids;
  ids.reserve(listeners_.size());
  for (const auto& entry : listeners_) ids.push_back(entry.first);
  for (int id : ids) {
    auto it = listeners_.find(id);
    if (it != listeners_.end()) {
      auto fn = it->second;
      fn();
    }
  }
}

bool FontOffered(const std::string& name) {
  if (AliasOf(name)) return true;
  return !InstalledFamily(name).isEmpty();
}

QString ChessCasesText(const std::string& text) {
  static const char kWhite[] = "kqrbnp";
  static const char kBlack[] = "lwtvmo";
  QString out;
  QString plain = ToQString(text);
  for (QChar ch : plain) {
    char16_t c = ch.unicode();
    char16_t lower = (c >= u'A' && c <= u'Z') ? static_cast<char16_t>(c - u'A' + u'a') : c;
    char16_t mapped = 0;
    for (int i = 0; i < 6; ++i) {
      if (lower == static_cast<char16_t>(kWhite[i])) mapped = static_cast<char16_t>(0x2654 + i);
      if (lower == static_cast<char16_t>(kBlack[i])) mapped = static_cast<char16_t>(0x265A + i);
    }
    out.append(mapped ? QChar(mapped) : ch);
  }
  return out;
}

}  // namespace plat
