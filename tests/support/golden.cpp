/*
 * Loads, compares and rewrites the stored screens and text lists that tests hold the program to.
 * The Produces functions hand their input to the Matches functions or, in update mode, write the
 * file and succeed without comparing. A mismatch comes back as an assertion result naming the rows
 * or texts that differ, whereas the loaders record a failure and still return a value, so the
 * calling test runs on. Positions in messages count from 1, the vectors behind them from 0.
 */
#include "support/golden.h"

#include <unistd.h>

#include <cstdlib>
#include <fstream>
#include <iostream>
#include <iterator>
#include <optional>
#include <sstream>

#include "support/run_program.h"

namespace sonoflet::testing {
namespace {

std::filesystem::path ScreenPath(const std::string& name) {
  return GoldenDirectory() / (name + ".txt");
}

std::filesystem::path TextsPath(const std::string& name) {
  return GoldenDirectory() / (name + ".texts");
}

// Binary mode keeps the bytes as stored, so comparisons are exact. A file that cannot be opened
// gives nullopt, which stays distinct from an existing empty file.
std::optional<std::string> ReadWholeFile(const std::filesystem::path& path) {
  std::ifstream in(path, std::ios::binary);
  if (!in) return std::nullopt;
  return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// Replaces the file whole, so that a test reading it meanwhile sees the old or the new.
void WriteGoldenFile(const std::filesystem::path& path, const std::string& content) {
  // An unchanged file is not touched. A missing one reads as nullopt, which equals no string, so
  // it goes on to be written.
  if (ReadWholeFile(path) == content) return;
  // The temporary lies beside its target, so the rename stays within one directory, and the
  // process id keeps test processes running in parallel from sharing it.
  const std::filesystem::path temporary =
      path.string() + ".tmp" + std::to_string(static_cast<long>(getpid()));
  {
    // The inner scope closes and flushes the stream before the rename puts the file in place.
    std::ofstream out(temporary, std::ios::binary);
    out << content;
  }
  std::filesystem::rename(temporary, path);
  std::cout << "golden file written: " << path.string() << "\n";
}

// The UTF-8 characters of a text, one string each.
std::vector<std::string> Characters(const std::string& utf8) {
  std::vector<std::string> characters;
  for (const char byte : utf8) {
    // Bytes of the form 10xxxxxx continue a character: in C3 A9, C3 starts a string and A9 & C0 =
    // 80 joins it. A continuation byte at the very start has nothing to join and becomes an entry
    // itself.
    const bool continuation = (static_cast<unsigned char>(byte) & 0xC0) == 0x80;
    if (continuation && !characters.empty()) {
      characters.back().push_back(byte);
    } else {
      characters.emplace_back(1, byte);
    }
  }
  return characters;
}

// What is wrong with a dump as a screen: 25 lines, each ended, none with trailing blanks.
std::string ScreenShapeError(const std::string& dump) {
  const std::vector<std::string> rows = SplitLines(dump);
  if (rows.size() != GoldenScreen::kRows || dump.empty() || dump.back() != '\n') {
    return std::to_string(rows.size()) + " lines instead of 25";
  }
  for (std::size_t row = 0; row < rows.size(); ++row) {
    if (!rows[row].empty() && rows[row].back() == ' ') {
      return "row " + std::to_string(row + 1) + " ends in a blank";
    }
  }
  return "";
}

// One line a text, such as 8 16 |Name|. The bars mark where blanks at either end belong to the
// text, and GoldenGraphicsTexts reads this form back.
std::string TextsFile(const std::vector<GraphicsText>& texts) {
  std::string file;
  for (const GraphicsText& text : texts) {
    file += std::to_string(text.x) + " " + std::to_string(text.y) + " |" + text.text + "|\n";
  }
  return file;
}

std::string Describe(const GraphicsText& text) {
  return "(" + std::to_string(text.x) + ", " + std::to_string(text.y) + ") \"" + text.text + "\"";
}

const char kHowToWrite[] = " (SONOFLET_UPDATE_GOLDEN=1 writes it from the program)";

}  // namespace

// GoogleTest finds this through argument-dependent lookup, so it has to stay in the namespace of
// GraphicsText, not the unnamed one.
void PrintTo(const GraphicsText& text, std::ostream* out) {
  *out << Describe(text);
}

std::filesystem::path GoldenDirectory() {
  return std::filesystem::path(SourceDirectory()) / "tests" / "golden";
}

// Only the exact value 1 turns updating on; unset or anything else compares.
bool UpdatingGoldenFiles() {
  const char* update = std::getenv("SONOFLET_UPDATE_GOLDEN");
  return update != nullptr && std::string(update) == "1";
}

GoldenScreen::GoldenScreen(const std::string& name) : name_(name) {
  const auto path = ScreenPath(name);
  const auto file = ReadWholeFile(path);
  if (!file) {
    ADD_FAILURE() << "golden file " << path.string() << " is missing" << kHowToWrite;
  } else if (const std::string error = ScreenShapeError(*file); !error.empty()) {
    ADD_FAILURE() << "golden file " << path.string() << ": " << error;
  } else {
    rows_ = SplitLines(*file);
  }
  // After a failed load rows_ is still empty, and this gives Row its 25 entries to index; after a
  // good load it changes nothing.
  rows_.resize(kRows);
}

const std::string& GoldenScreen::Row(int row) const {
  // Static because the caller receives a reference that must outlive this call.
  static const std::string kNone;
  if (row < 1 || row > kRows) {
    ADD_FAILURE() << name_ << " has no row " << row;
    return kNone;
  }
  return rows_[static_cast<std::size_t>(row - 1)];
}

// Columns start at 1 and count characters, not bytes. On a row "ab", column 2 with count 3 takes
// "b" and then two blanks.
std::string GoldenScreen::Cells(int column, int row, std::size_t count) const {
  const std::vector<std::string> characters = Characters(Row(row));
  std::string cells;
  for (std::size_t at = static_cast<std::size_t>(column - 1); count > 0; ++at, --count) {
    cells += at < characters.size() ? characters[at] : " ";
  }
  return cells;
}

// Unlike Cells this adds no blanks: a column past the row's end gives an empty string.
std::string GoldenScreen::From(int column, int row) const {
  const std::vector<std::string> characters = Characters(Row(row));
  std::string rest;
  for (std::size_t at = static_cast<std::size_t>(column - 1); at < characters.size(); ++at) {
    rest += characters[at];
  }
  return rest;
}

std::vector<GraphicsText> GoldenGraphicsTexts(const std::string& name) {
  const auto path = TextsPath(name);
  const auto file = ReadWholeFile(path);
  if (!file) {
    ADD_FAILURE() << "golden file " << path.string() << " is missing" << kHowToWrite;
    return {};
  }
  std::vector<GraphicsText> texts;
  int line_number = 0;
  for (const std::string& line : SplitLines(*file)) {
    ++line_number;
    std::istringstream fields(line);
    GraphicsText text;
    const auto first_bar = line.find('|');
    // The number read comes first, so an empty line fails there and back() is not reached. The
    // size test rejects a single bar serving as both ends: "3 4 |" has its bar at 4 and size 5,
    // less than 6.
    if (!(fields >> text.x >> text.y) || first_bar == std::string::npos || line.back() != '|' ||
        line.size() < first_bar + 2) {
      ADD_FAILURE() << path.string() << " line " << line_number << " is not \"X Y |TEXT|\"";
      continue;
    }
    // Runs from the first bar to the last character, so bars inside a text survive: "3 4 |a|b|"
    // has size 9 and its bar at 4, giving the 3 characters "a|b".
    text.text = line.substr(first_bar + 1, line.size() - first_bar - 2);
    texts.push_back(text);
  }
  return texts;
}

::testing::AssertionResult MatchesGoldenScreen(const std::string& name, const std::string& dump) {
  // Checked before the file is read, so that a malformed dump is reported as such and the loop
  // below has 25 rows to walk.
  if (const std::string error = ScreenShapeError(dump); !error.empty()) {
    return ::testing::AssertionFailure() << "the screen for " << name << " has " << error;
  }
  const auto path = ScreenPath(name);
  const auto file = ReadWholeFile(path);
  if (!file) {
    return ::testing::AssertionFailure()
           << "golden file " << path.string() << " is missing" << kHowToWrite;
  }
  if (*file == dump) return ::testing::AssertionSuccess();
  const std::vector<std::string> golden = SplitLines(*file);
  const std::vector<std::string> shown = SplitLines(dump);
  auto failure = ::testing::AssertionFailure();
  failure << "the screen differs from " << path.string() << ":";
  for (std::size_t row = 0; row < shown.size(); ++row) {
    const std::string expected = row < golden.size() ? golden[row] : "";
    if (shown[row] == expected) continue;
    const auto expected_characters = Characters(expected);
    const auto shown_characters = Characters(shown[row]);
    // Counted in characters so that it names the screen column: "abc" against "abd" stops at 2 and
    // reports column 3. If one row begins the other, it stops just past the shorter.
    std::size_t column = 0;
    while (column < expected_characters.size() && column < shown_characters.size() &&
           expected_characters[column] == shown_characters[column]) {
      ++column;
    }
    failure << "\n row " << row + 1 << ", from column " << column + 1 << ":\n   golden  \""
            << expected << "\"\n   program \"" << shown[row] << "\"";
  }
  return failure;
}

::testing::AssertionResult MatchesGoldenScreen(const std::string& name,
                                               const std::vector<std::string>& rows) {
  return MatchesGoldenScreen(name, ScreenDump(rows));
}

::testing::AssertionResult MatchesGoldenTexts(const std::string& name,
                                              const std::vector<GraphicsText>& texts) {
  const auto path = TextsPath(name);
  // Tested here because GoldenGraphicsTexts would return an empty list for a missing file, which
  // would equal an empty `texts`.
  if (!ReadWholeFile(path)) {
    return ::testing::AssertionFailure()
           << "golden file " << path.string() << " is missing" << kHowToWrite;
  }
  const std::vector<GraphicsText> golden = GoldenGraphicsTexts(name);
  if (golden == texts) return ::testing::AssertionSuccess();
  auto failure = ::testing::AssertionFailure();
  failure << "the texts differ from " << path.string() << ":";
  // Runs to the longer list, so a surplus text on either side is shown against "none".
  for (std::size_t i = 0; i < std::max(golden.size(), texts.size()); ++i) {
    if (i < golden.size() && i < texts.size() && golden[i] == texts[i]) continue;
    failure << "\n text " << i + 1 << ": golden "
            << (i < golden.size() ? Describe(golden[i]) : "none") << ", program "
            << (i < texts.size() ? Describe(texts[i]) : "none");
  }
  return failure;
}

::testing::AssertionResult ProducesGoldenScreen(const std::string& name, const std::string& dump) {
  // A malformed dump is not written even in update mode: MatchesGoldenScreen rejects its shape and
  // the stored file stays.
  if (!UpdatingGoldenFiles() || !ScreenShapeError(dump).empty()) {
    return MatchesGoldenScreen(name, dump);
  }
  WriteGoldenFile(ScreenPath(name), dump);
  return ::testing::AssertionSuccess();
}

::testing::AssertionResult ProducesGoldenScreen(const std::string& name,
                                                const std::vector<std::string>& rows) {
  return ProducesGoldenScreen(name, ScreenDump(rows));
}

::testing::AssertionResult ProducesGoldenTexts(const std::string& name,
                                               const std::vector<GraphicsText>& texts) {
  for (const GraphicsText& text : texts) {
    // The file form gives each text one line, so a line end inside a text could not be read back.
    // This holds in both modes.
    if (text.text.find('\n') != std::string::npos) {
      return ::testing::AssertionFailure() << Describe(text) << " holds a line end";
    }
  }
  if (!UpdatingGoldenFiles()) return MatchesGoldenTexts(name, texts);
  WriteGoldenFile(TextsPath(name), TextsFile(texts));
  return ::testing::AssertionSuccess();
}

std::string ScreenDump(const std::vector<std::string>& rows) {
  std::string dump;
  for (const std::string& row : rows) dump += row + "\n";
  return dump;
}

}  // namespace sonoflet::testing
