#pragma once
// The golden files in tests/golden: the program's screens as files, which tests compare
// the program with and take the program's texts from, so that a text stands in the
// program and in one golden file only. The formats are described in tests/golden/README.
//
// With SONOFLET_UPDATE_GOLDEN=1 in the environment the test that is a golden file's
// source writes it from what the program showed instead of comparing.

#include <gtest/gtest.h>

#include <filesystem>
#include <ostream>
#include <string>
#include <vector>

namespace sonoflet::testing {

// tests/golden in the source tree ($SONOFLET_SOURCE_DIR).
std::filesystem::path GoldenDirectory();

// Whether the sources write their golden files (SONOFLET_UPDATE_GOLDEN=1).
bool UpdatingGoldenFiles();

// A golden text screen, tests/golden/NAME.txt: the 25 rows as --text-dump writes them,
// UTF-8 without trailing blanks. A missing or malformed file fails the test that loads
// it, which then sees 25 empty rows.
class GoldenScreen {
 public:
  static constexpr int kRows = 25;

  explicit GoldenScreen(const std::string& name);

  // Row 1..25.
  const std::string& Row(int row) const;
  // `count` characters from (column, row) on, with blanks past the row's end.
  std::string Cells(int column, int row, std::size_t count) const;
  // The characters from (column, row) to the row's end.
  std::string From(int column, int row) const;
  const std::vector<std::string>& Rows() const { return rows_; }

 private:
  std::string name_;
  std::vector<std::string> rows_;
};

// A text drawn on the graphics screen: its top-left pixel and its characters in UTF-8.
struct GraphicsText {
  int x = 0;
  int y = 0;
  std::string text;
  bool operator==(const GraphicsText&) const = default;
};
// How test failures show a graphics text: (x, y) "text".
void PrintTo(const GraphicsText& text, std::ostream* out);

// The texts of tests/golden/NAME.texts in the order they were drawn.
std::vector<GraphicsText> GoldenGraphicsTexts(const std::string& name);

// A text dump (or the 25 rows of a text screen) against tests/golden/NAME.txt, cell for
// cell.
::testing::AssertionResult MatchesGoldenScreen(const std::string& name, const std::string& dump);
::testing::AssertionResult MatchesGoldenScreen(const std::string& name,
                                               const std::vector<std::string>& rows);

// The texts of a graphics screen against tests/golden/NAME.texts, text for text.
::testing::AssertionResult MatchesGoldenTexts(const std::string& name,
                                              const std::vector<GraphicsText>& texts);

// The same comparisons for the one test that is a golden file's source (tests/golden/
// README names it): with SONOFLET_UPDATE_GOLDEN=1 they write the file instead. Every
// other test only compares, so that each file has one writer.
::testing::AssertionResult ProducesGoldenScreen(const std::string& name, const std::string& dump);
::testing::AssertionResult ProducesGoldenScreen(const std::string& name,
                                                const std::vector<std::string>& rows);
::testing::AssertionResult ProducesGoldenTexts(const std::string& name,
                                               const std::vector<GraphicsText>& texts);

// Writes `rows` as a screen dump is written: each row and a line end.
std::string ScreenDump(const std::vector<std::string>& rows);

}  // namespace sonoflet::testing
