// The 16-byte text of grid cells and move records: every length reads back as written, over
// every length held before, and a text given a view of itself or of part of itself.
#include <gtest/gtest.h>

#include <string>

#include "platform/sys/short_text.h"

namespace {

using plat::ShortText;

// A text of n letters, each different from its neighbours, starting at `first`.
std::string letters(size_t n, char first = 'a') {
  std::string text;
  for (size_t i = 0; i < n; ++i) text += static_cast<char>(first + static_cast<char>(i % 26));
  return text;
}

TEST(ShortText, EveryLengthReadsBackOverEveryLengthHeldBefore) {
  for (size_t before = 0; before <= 20; ++before)
    for (size_t n = 0; n <= 20; ++n) {
      SCOPED_TRACE(std::to_string(before) + " then " + std::to_string(n));
      ShortText text;
      text = letters(before, 'A');
      ASSERT_EQ(text.View(), letters(before, 'A'));
      const std::string value = letters(n);
      text = value;
      EXPECT_EQ(text.View(), value);
      ShortText copy(text);
      EXPECT_EQ(copy.View(), value);
      copy = ShortText();
      EXPECT_EQ(copy.View(), "");
    }
  // Bytes that are no letters, a zero among them.
  ShortText text;
  text = std::string_view("a\0\xFF\x01", 4);
  EXPECT_EQ(text.View(), std::string_view("a\0\xFF\x01", 4));
}

TEST(ShortText, AViewOfItselfOrOfAPartOfItself) {
  for (size_t n = 0; n <= 20; ++n)
    for (size_t from = 0; from <= n; ++from) {
      SCOPED_TRACE(std::to_string(n) + " from " + std::to_string(from));
      const std::string whole = letters(n);
      ShortText text;
      text = whole;
      text = text.View().substr(from);
      EXPECT_EQ(text.View(), whole.substr(from));
      text = whole;
      text = text.View().substr(0, n - from);
      EXPECT_EQ(text.View(), whole.substr(0, n - from));
      text = whole;
      text = text.View();
      EXPECT_EQ(text.View(), whole);
    }
}

}  // namespace
