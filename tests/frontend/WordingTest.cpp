// The words the window draws in place of the game's own.
#include <gtest/gtest.h>

#include <string>

#include "frontend/Wording.h"
#include "scenes/PlayerWords.h"

namespace {

// Replacement goes by whole words and covers each occurrence in a label, while text with no match,
// even empty text, comes back as it was.
TEST(Wording, WholeWordsAreReplacedOnlyInWhatIsDrawn) {
  const frontend::Wording words{{"WaterLemon", "Watermelon"}, {"Ananas", "Pineapple"}};
  const struct {
    const char* written;
    const char* drawn;
  } cases[] = {
      {"WaterLemon", "Watermelon"},
      {"Delivery: WaterLemon van at the door", "Delivery: Watermelon van at the door"},
      {"Ananas and Ananas", "Pineapple and Pineapple"},
      {"WaterLemonade", "WaterLemonade"},  // part of another word: left alone
      {"8", "8"},
      {"", ""},
  };
  // One buffer serves all the cases, so text left over from an earlier call would show up as a
  // wrong result in a later one.
  std::string scratch;
  for (const auto& c : cases) {
    const std::string written = c.written;
    EXPECT_EQ(frontend::reworded(written, words, scratch), c.drawn) << c.written;
    EXPECT_EQ(written, c.written) << "the label keeps its own text";
  }
}

// Checks the game's real word list: Ananas and Pineapple both read "Pineapple", and names that are
// already plain, such as Banana, must pass through unchanged.
TEST(Wording, ThePlayerReadsPlainNamesForEveryKind) {
  const auto words = scenes::playerWording();
  std::string scratch;
  const struct {
    const char* written;
    const char* drawn;
  } cases[] = {{"WaterLemon", "Watermelon"},  {"Ananas", "Pineapple"},
               {"IceCream", "Ice cream"},     {"RedApple", "Red apple"},
               {"GreenApple", "Green apple"}, {"Banana", "Banana"},
               {"Pineapple", "Pineapple"}};
  for (const auto& c : cases)
    EXPECT_EQ(frontend::reworded(c.written, words, scratch), c.drawn) << c.written;
}

}  // namespace
