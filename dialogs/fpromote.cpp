#include "dialogs/fpromote.h"

#include "platform/forms/fixeddialog.h"
#include "platform/services/screen.h"
#include "platform/services/vbtypes.h"
#include "shared/frame.h"
#include "shared/modstate.h"

namespace tav {

namespace {
constexpr const char* kClass = "fPromote";

struct promote_choice {
  const char* white_caption;
  const char* white_tag;
  const char* black_caption;
  const char* black_tag;
};
// Queen, rook, bishop, knight: the letters with which the chess font draws them, and the men.
constexpr promote_choice kChoices[4] = {
    {"q", "Q", "w", "q"}, {"r", "R", "t", "r"}, {"b", "B", "v", "b"}, {"n", "N", "m", "n"}};

constexpr int16_t kCloseByUser = plat::vbFormControlMenu;  // the window system's close
}  // namespace

fpromote::fpromote() : plat::Form("fpromote") {
  SetTrace();
  plat::SetFixedDialog(*this, "");
  SetBackColor(plat::vbWindowBackground);
  Move(0, 0, 5010, 750);
  kBox.Move(0, 0, 4815, 615);
  // The men's labels fill the box to its edges: a border would cover their own borders.
  kBox.SetBorderStyle(plat::vbBSNone);
  kBox.SetBackColor(plat::vbWindowBackground);
  kBox.SetForeColor(plat::vbWindowText);
  plat::Label& zero = kBoxSquare.Add(0);
  zero.SetBorderStyle(plat::vbFixedSingle);
  zero.Font()->SetName("Chess Cases");
  zero.Font()->SetSize(24);
  zero.SetBackColor(plat::vbWindowBackground);
  zero.SetForeColor(plat::vbWindowText);
  zero.Move(120, 120, 510, 510);
  zero.SetAutoSize(true);
  zero.SetCaption("q");
  zero.SetTag("WQ");
  kBoxSquare.Wire([this](plat::Label& label, int16_t index) {
    label.Click = [this, index] { kBoxSquare_Click(index); };
  });
  FormLoad = [this] { form_load(); };
  QueryUnload = [](int16_t& cancel, int16_t mode) {
    if (mode == kCloseByUser) cancel = 1;
  };
}

fpromote::~fpromote() = default;

void fpromote::SetTrace() { trace_ = trace_flag(); }

void fpromote::form_load() {
  Frame(trace_, kClass, "Form_Load", {}, [&] {
    for (int16_t i = 1; i <= 3; ++i)
      if (!kBoxSquare.Exists(i)) kBoxSquare.Load(i);
    float left = 0;
    for (int16_t i = 0; i <= 3; ++i) {
      plat::Label& square = kBoxSquare[i];
      square.Move(left, 0.0f);
      left += square.Width();
      square.SetVisible(true);
    }
    plat::Label& last = kBoxSquare[3];
    const float width = last.Left() + last.Width();
    const float height = last.Height();
    kBox.Move(0, 0.0f, width, height);
    // The ten pixels that the window's frame takes around the box on the system the dialog was
    // designed on: this window has no frame of its own in its size, so it is the box's size.
    const float form_width = width;
    const float form_height = height;
    Move((plat::Screen::Width() - form_width) / 2, (plat::Screen::Height() - form_height) / 2,
         form_width, form_height);
  });
}

void fpromote::show_white_pieces() {
  for (int16_t i = 0; i <= 3; ++i) {
    kBoxSquare[i].SetCaption(kChoices[i].white_caption);
    kBoxSquare[i].SetTag(kChoices[i].white_tag);
  }
}

void fpromote::show_black_pieces() {
  for (int16_t i = 0; i <= 3; ++i) {
    kBoxSquare[i].SetCaption(kChoices[i].black_caption);
    kBoxSquare[i].SetTag(kChoices[i].black_tag);
  }
}

void fpromote::kBoxSquare_Click(int16_t index) {
  Frame(trace_, kClass, "kBoxSquare_Click", {index}, [&] {
    choice_ = kBoxSquare[index].Tag();
    Hide();
  });
}

std::string fpromote::ask(bool white) {
  std::string result;
  Frame(trace_, kClass, white ? "AskWhitePiece" : "AskBlackPiece", {}, [&] {
    Load();
    if (white)
      show_white_pieces();
    else
      show_black_pieces();
    Show(plat::vbModal);
    result = choice_;
    Unload();
  });
  return result;
}

std::string fpromote::AskWhitePiece() { return ask(true); }
std::string fpromote::AskBlackPiece() { return ask(false); }

}  // namespace tav
