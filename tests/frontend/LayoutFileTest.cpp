// The layout checks themselves, on small hand-made layouts: what they must
// call a problem and what they must let pass.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "tests/frontend/LayoutFile.h"

using testing_support::LayoutElement;
using testing_support::LayoutFile;

namespace {

/// A drawn element; `text` empty for a plain panel. Its text fills the top
/// left of its box, `textWidth` wide and 16 px tall.
LayoutElement element(std::string path, double x, double y, double w, double h,
                      std::string text = {}, double textWidth = 0) {
  LayoutElement e;
  e.path = path;
  // Without a slash rfind gives npos, and npos + 1 wraps to 0, so "Banana" is its own name, while
  // "Panel/Line" gives "Line".
  e.name = path.substr(path.rfind('/') + 1);
  e.text = std::move(text);
  const double r[4] = {x, y, w, h};
  std::copy(r, r + 4, e.rect);
  // A plain panel keeps zero text rects and colours; layoutProblems reads neither for an element
  // with empty text.
  if (!e.text.empty()) {
    // The default width leaves 2 px on both sides: a box 60 wide at x 100 holds text from 102 to
    // 158.
    const double t[4] = {x + 2, y + 2, textWidth > 0 ? textWidth : w - 4, 16};
    std::copy(t, t + 4, e.textRect);
    // White on this grey has a contrast of about 18, well over the 4.5 that layoutProblems asks
    // for.
    const int white[3] = {255, 255, 255}, dark[3] = {20, 20, 20};
    std::copy(white, white + 3, e.textColor);
    std::copy(dark, dark + 3, e.background);
  }
  return e;
}

LayoutFile layoutOf(std::vector<LayoutElement> elements) {
  LayoutFile f;
  f.width = 400;
  f.height = 300;
  // The place in the list becomes the drawing order, so a later element lies over an earlier one
  // and the order of a case's elements matters.
  for (std::size_t i = 0; i < elements.size(); ++i) elements[i].order = static_cast<int>(i);
  f.elements = std::move(elements);
  return f;
}

int overlapProblems(const LayoutFile& f) {
  int n = 0;
  // layoutProblems reports other kinds of problem too; matching its wording keeps those out of the
  // count, so a change to that message must be made here as well.
  for (const std::string& p : testing_support::layoutProblems(f))
    if (p.find("is overlapped by") != std::string::npos) ++n;
  return n;
}

struct OverlapCase {
  const char* what;
  std::vector<LayoutElement> elements;
  int problems;
};

}  // namespace

TEST(LayoutChecks, TextsDrawnOverEachOtherAreAProblemUnlessSomethingSolidHidesTheLowerOne) {
  // Both the later text and the later box count against the earlier text. In the sub-pixel case
  // A's text ends at 158 and B's box starts at 157.5, so they share 0.5 px, under the 1 px that
  // counts as an overlap.
  const OverlapCase cases[] = {
      {"two labels piled on one spot",
       {element("Banana", 100, 100, 60, 20, "Banana"), element("Price", 104, 104, 30, 20, "9")},
       1},
      {"a later plate over part of a text",
       {element("Sign", 100, 100, 80, 20, "Red apple: 10"),
        element("Badge", 160, 108, 20, 20, "6")},
       1},
      {"side by side with a gap",
       {element("A", 100, 100, 60, 20, "A"), element("B", 170, 100, 60, 20, "B")},
       0},
      {"touching by less than a pixel",
       {element("A", 100, 100, 60, 20, "A"), element("B", 157.5, 100, 60, 20, "B")},
       0},
      {"a text on its own panel",
       {element("Panel", 50, 50, 200, 100, "Title"), element("Panel/Line", 60, 60, 100, 20, "x")},
       0},
      {"a panel drawn between hides the lower text",
       {element("Hud/Coins", 100, 100, 60, 20, "Coins"), element("Modal", 0, 0, 400, 300),
        element("Modal/Title", 100, 100, 100, 20, "Done!")},
       0},
      {"a panel drawn between that misses the shared spot",
       {element("Hud/Coins", 100, 100, 60, 20, "Coins"), element("Modal", 0, 0, 90, 90),
        element("Modal/Title", 100, 100, 100, 20, "Done!")},
       1},
      {"a see-through box's text far from the other text",
       {element("Wide", 0, 100, 400, 20, "left", 30), element("Other", 300, 100, 60, 20, "right")},
       0},
  };
  for (const OverlapCase& c : cases)
    EXPECT_EQ(overlapProblems(layoutOf(c.elements)), c.problems) << c.what;
}

TEST(LayoutChecks, ABoardReadsAsATableOnlyWithItsRowsInLineInOrderAndOnItsPlate) {
  const std::vector<std::pair<std::string, std::string>> rows = {{"AName", "A"}, {"BName", "B"}};
  // With (55, 60, 16) the board is sound: row A's text spans y 32 to 48, row B's 57 to 73, and the
  // plate reaches from 10 to 90. The calls below change one argument or the row order.
  auto board = [](double bValueY, double bCaptionWidth, double textHeight) {
    std::vector<LayoutElement> e = {
        element("Board", 10, 10, 200, 80, "Prices", 50),
        element("Board/AName", 20, 30, 120, 20, "Apple", 50),
        element("Board/A", 160, 30, 40, 20, "9", 10),
        element("Board/BName", 20, 55, 120, 20, "Banana", bCaptionWidth),
        element("Board/B", 160, bValueY, 40, 20, "12", 20)};
    // Only the text height changes; the boxes and the text tops stay where element() put them.
    for (auto& el : e) el.textRect[3] = textHeight;
    return layoutOf(e);
  };
  EXPECT_TRUE(testing_support::tableProblems(board(55, 60, 16), "Board", rows, 14).empty());
  EXPECT_FALSE(testing_support::tableProblems(board(30, 60, 16), "Board", rows, 14).empty())
      << "a value a row off its caption";
  // B's caption text would run from 22 to 172, past its value's text at 162.
  EXPECT_FALSE(testing_support::tableProblems(board(55, 150, 16), "Board", rows, 14).empty())
      << "a caption running into its value";
  EXPECT_FALSE(testing_support::tableProblems(board(55, 60, 12), "Board", rows, 14).empty())
      << "rows too small to read";
  // B's text ends at 73, so A's, starting at 32, lies above the row listed before it.
  EXPECT_FALSE(testing_support::tableProblems(board(55, 60, 16), "Board",
                                              {{"BName", "B"}, {"AName", "A"}}, 14)
                   .empty())
      << "rows out of order";
  // The value's text spans 87 to 103, beyond the plate's bottom at 90.
  EXPECT_FALSE(testing_support::tableProblems(board(85, 60, 16), "Board", rows, 14).empty())
      << "a row's value hanging off the plate";
  EXPECT_FALSE(testing_support::tableProblems(layoutOf({}), "Board", rows, 14).empty())
      << "no board drawn";
}
