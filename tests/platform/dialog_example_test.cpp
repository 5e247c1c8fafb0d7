// A dialog built on the layer the way the system's own dialogs are: a form class with its
// controls as members, a control array loaded at Form_Load, a modal show answered by a test.
#include <gtest/gtest.h>

#include <string>

#include "platform/forms/controlarray.h"
#include "platform/forms/controls.h"
#include "platform/forms/form.h"
#include "platform/services/screen.h"
#include "platform/testing/script.h"

namespace {

using namespace plat;

// A form that asks for one of four pieces and returns its letter, and a test that plays the user.
// Ask loads the form, labels the squares and shows it modally; a click stores the square's tag in
// choice and hides the form, which lets Ask go on and return it. The test's script acts while that
// modal show is in progress.
class PickDialog : public Form {
 public:
  PickDialog() : Form("fpick") {
    SetBorderStyle(vbFixedDialog);
    SetControlBox(false);
    SetShowInTaskbar(false);
    kBox.Move(0, 0, 4815, 615);
    Label& first = kBoxSquare.Add(0);
    first.Move(120, 120, 510, 510);
    first.SetBorderStyle(vbFixedSingle);
    first.SetAutoSize(true);
    first.Font()->SetName("Chess Cases");
    first.Font()->SetSize(24);
    first.SetCaption("q");
    // Wired while only element 0 exists, yet the test's click on element 3, loaded later, must
    // reach this handler too.
    kBoxSquare.Wire([this](Label& l, int16_t i) { l.Click = [this, i] { kBoxSquare_Click(i); }; });
    FormLoad = [this] { Form_Load(); };
  }

  std::string Ask() {
    // Must come before the loop below, since elements 1 to 3 exist only once Form_Load has run.
    Load();
    const char* captions[] = {"q", "r", "b", "n"};
    const char* tags[] = {"Q", "R", "B", "N"};
    for (int16_t i = 0; i < 4; ++i) {
      kBoxSquare[i].SetCaption(captions[i]);
      kBoxSquare[i].SetTag(tags[i]);
    }
    Show(vbModal);
    std::string result = choice;
    Unload();
    return result;
  }

  // Declared before kBoxSquare, whose initializer takes it as container.
  PictureBox kBox{*this, "kBox"};
  ControlArray<Label> kBoxSquare{kBox, "kBoxSquare"};
  std::string choice;

 private:
  void Form_Load() {
    float left = 0;
    for (int16_t i = 1; i < 4; ++i) kBoxSquare.Load(i);
    for (int16_t i = 0; i < 4; ++i) {
      kBoxSquare[i].Move(left, 0);
      // Adds up actual widths, as auto-sizing may change the 510 set at construction; for width w
      // the lefts are 0, w, 2w and 3w.
      left += kBoxSquare[i].Width();
      kBoxSquare[i].SetVisible(true);
    }
    float width = kBoxSquare[3].Left() + kBoxSquare[3].Width();
    float height = kBoxSquare[3].Height();
    kBox.Move(0, 0, width, height);
    // Half the space left over goes on each side. At 15 twips per pixel, a row 2040 wide makes a
    // form 2190 wide.
    Move((Screen::Width() - (width + 10 * Screen::TwipsPerPixelX())) / 2,
         (Screen::Height() - (height + 10 * Screen::TwipsPerPixelY())) / 2,
         width + 10 * Screen::TwipsPerPixelX(), height + 10 * Screen::TwipsPerPixelY());
  }
  void kBoxSquare_Click(int16_t index) {
    choice = kBoxSquare[index].Tag();
    Hide();
  }
};

TEST(DialogExample, AModalPickAnsweredByAClickOnALoadedElement) {
  test::Script script;
  float row_width = 0;
  script.OnModal([&](Form& form) {
    auto& dialog = dynamic_cast<PickDialog&>(form);
    // Four labels of one size side by side, the form 10 pixels larger, centred on the screen.
    for (int16_t i = 1; i < 4; ++i) {
      EXPECT_FLOAT_EQ(dialog.kBoxSquare[i].Width(), dialog.kBoxSquare[0].Width());
      EXPECT_FLOAT_EQ(dialog.kBoxSquare[i].Left(), i * dialog.kBoxSquare[0].Width());
      EXPECT_TRUE(dialog.kBoxSquare[i].Visible());
    }
    row_width = 4 * dialog.kBoxSquare[0].Width();
    EXPECT_FLOAT_EQ(dialog.Width(), row_width + 10 * Screen::TwipsPerPixelX());
    EXPECT_FLOAT_EQ(dialog.Left(), (Screen::Width() - dialog.Width()) / 2);
    // Element 3 carries the tag "N", the answer expected from Ask.
    test::MouseClick(dialog.kBoxSquare[3], 45, 45);
  });
  PickDialog dialog;
  EXPECT_EQ(dialog.Ask(), "N");
  // Still 0 if the modal handler never ran.
  EXPECT_GT(row_width, 0);
  EXPECT_TRUE(script.AllUsed());
  EXPECT_EQ(script.Unanswered(), 0);
}

}  // namespace
