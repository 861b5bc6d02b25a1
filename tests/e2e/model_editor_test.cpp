// The user-defined patch end to end: input files written here, the F4 input line and a
// key sequence in the editor, saved with Esc; the saved patch is compared byte for byte
// with the test-only model in support/editor_model.h.

#include <gtest/gtest.h>

#include <map>
#include <memory>
#include <optional>
#include <random>
#include <sstream>
#include <string>
#include <vector>

#include "platform/frontend/console_fonts.h"
#include "platform/screen_text.h"
#include "support/editor_model.h"
#include "support/golden.h"
#include "support/png_reader.h"
#include "support/run_program.h"

namespace sonoflet {
namespace {

using model::PatchRecipe;
using testing::ReadPng;
using testing::RunScript;
using testing::ScratchDirectory;

// One run described for both sides: Saved plays it in the program, Expected plays it in the model.
// Whatever changes the program's start must be set twice, as arguments or patch_answer for the
// program and as settings or wide for the model, or the two part for no fault of the editor.
struct Case {
  Case(std::string case_name, std::map<std::string, PatchRecipe> case_files, std::string line,
       std::vector<std::string> case_keys)
      : name(std::move(case_name)),
        files(std::move(case_files)),
        input_line(std::move(line)),
        keys(std::move(case_keys)) {}
  std::string name;
  std::map<std::string, PatchRecipe> files;  // name without ".pat"
  std::string input_line;
  // Without the closing Esc, which Saved and Expected each add for themselves.
  std::vector<std::string> keys;
  std::vector<std::string> arguments;  // after the key script: screen size, command line
  model::Settings settings;
  // Typed at the name prompt and may carry a frequency after the name. settings.patch_name must
  // hold the same name, since Saved uses it to find the file.
  std::string patch_answer = "out";
  // Must be false when the arguments ask for the 320x200 screen.
  bool wide = true;
};

std::string Join(const std::vector<std::string>& keys) {
  std::string text;
  for (const auto& k : keys) text += k + " ";
  return text;
}

// Plays the case in the model: parse the input line, load the first file, combine the second into
// it, run the keys and save. The steps share one Loaded, so their order is that of the program's
// run. The first name must be among the case's files, because its result is dereferenced without a
// test; the second may be missing and is then passed on as nullopt.
std::vector<uint8_t> Expected(const Case& c) {
  const auto line = model::ParseInputLine(c.input_line, "sonoflet", c.settings.patch_name);
  auto file = [&](const std::string& name) -> std::optional<std::vector<uint8_t>> {
    const auto found = c.files.find(name);
    if (found == c.files.end()) return std::nullopt;
    return model::MakePatch(found->second);
  };
  auto loaded = std::make_unique<model::Loaded>(model::LoadFirst(*file(line.name1)));
  model::CombineSecond(*loaded, line, line.name2.empty() ? std::nullopt : file(line.name2));
  model::Editor editor(*loaded, c.wide);
  auto keys = c.keys;
  keys.push_back("Esc");
  // ADD_FAILURE does not return, so the bytes are still built and compared after the message.
  if (!editor.Run(keys)) ADD_FAILURE() << "the model never saved";
  return model::Save(*loaded, c.settings);
}

// Lists the sizes and at most eight differences. The first 335 bytes are reported one by one, the
// rest as whole signed samples, since half a sample says little.
std::string Describe(const std::vector<uint8_t>& want, const std::vector<uint8_t>& got) {
  std::ostringstream out;
  out << "sizes " << want.size() << " / " << got.size();
  int reported = 0;
  for (std::size_t i = 0; i < std::min(want.size(), got.size()) && reported < 8; ++i) {
    if (want[i] == got[i]) continue;
    if (i < 335) {
      out << "\n header byte " << i << ": model " << int{want[i]} << ", program " << int{got[i]};
    } else {
      // Rounds down to the sample's first byte: a difference in byte 340 gives 5, then 4, which is
      // sample 2.
      const std::size_t at = (i - 335) & ~std::size_t{1};
      auto sample = [](const std::vector<uint8_t>& b, std::size_t o) {
        return model::Signed(static_cast<uint16_t>(b[335 + o] | (b[335 + o + 1] << 8)));
      };
      out << "\n sample " << at / 2 << ": model " << sample(want, at) << ", program "
          << sample(got, at);
      // Stands on the sample's second byte, so that the loop's step goes to the next sample and
      // one with two wrong bytes is listed once.
      i = 335 + at + 1;
    }
    ++reported;
  }
  return out.str();
}

// The program's saved patch for the case, or nothing when the run did not end normally.
std::optional<std::vector<uint8_t>> Saved(const Case& c, std::string& report) {
  ScratchDirectory dir;
  for (const auto& [name, recipe] : c.files)
    dir.WriteBytes(name + ".pat", model::MakePatch(recipe));
  // The first Esc saves and goes back to the name prompt, "*" leaves the prompt for the menu, and
  // the last Esc ends the program there with status 9.
  const std::string script = "F4 \"" + c.patch_answer + "\" Enter \"" + c.input_line + "\" Enter " +
                             Join(c.keys) + " Esc \"*\" Enter Esc";
  const auto result = RunScript(dir, script, c.arguments);
  // Filled in before the status is looked at, so a run that failed can still be explained by the
  // caller.
  report = "script: " + script + "\n" + result.standard_error;
  if (result.status != 9) return std::nullopt;
  return dir.ReadBytes(c.settings.patch_name + ".pat");
}

// Compares the program's patch with the model's and, when they differ, reruns shorter and shorter
// parts of the key list to name the key at fault. The ASSERT leaves only this function, so a loop
// over cases goes on with the next one.
void Check(const Case& c) {
  SCOPED_TRACE(c.name);
  std::string report;
  const auto got = Saved(c, report);
  ASSERT_TRUE(got) << report;
  const auto want = Expected(c);
  if (want == *got) return;
  // Finds the first key after which the program and the model part.
  std::size_t good = 0, bad = c.keys.size();
  // Bisection: the run with the first good keys matches, the one with the first bad keys differs.
  // With eight keys and a fault in the sixth it tries 4, 6 and 5 and stops at good 5, bad 6, so
  // keys[bad - 1] is the sixth key. Zero keys are taken as good without a run; if they already
  // differ, key 1 is named. With an empty list bad stays 0 and no key is printed.
  while (bad - good > 1) {
    const std::size_t middle = (good + bad) / 2;
    Case prefix = c;
    // Both sides add the Esc themselves, so a shortened list is still a complete run that saves.
    prefix.keys.resize(middle);
    std::string ignored;
    const auto part = Saved(prefix, ignored);
    (part && *part == Expected(prefix) ? good : bad) = middle;
  }
  ADD_FAILURE() << Describe(want, *got) << "\n"
                << report << "first differing after key " << bad
                << (bad > 0 ? " (" + c.keys[bad - 1] + ")" : std::string());
}

// Samples of a deterministic pseudo-random wave.
std::vector<int> Noise(int count, unsigned seed, int amplitude = 32767) {
  // The fixed seed makes a failing case repeatable. The distribution's numbers may differ between
  // standard libraries, which does no harm: the same samples go into the file and the model.
  std::mt19937 random(seed);
  // The lower end is one further from zero, so the default amplitude covers all of -32768 to
  // 32767.
  std::uniform_int_distribution<int> value(-amplitude - 1, amplitude);
  std::vector<int> samples;
  for (int i = 0; i < count; ++i) samples.push_back(value(random));
  return samples;
}

// Raw byte values from 0 to 255 for 8-bit patches, where one byte is one sample.
std::vector<int> Bytes(int count, unsigned seed) {
  std::mt19937 random(seed);
  std::uniform_int_distribution<int> value(0, 255);
  std::vector<int> samples;
  for (int i = 0; i < count; ++i) samples.push_back(value(random));
  return samples;
}

PatchRecipe Sixteen(std::vector<int> samples, unsigned loop_end_samples, unsigned seed = 1) {
  PatchRecipe recipe;
  recipe.samples = std::move(samples);
  // The recipe wants bytes: a loop end of 250 samples becomes 500.
  recipe.loop_end_bytes = 2 * loop_end_samples;
  recipe.seed = seed;
  return recipe;
}

PatchRecipe Eight(std::vector<int> bytes, unsigned loop_end_samples, unsigned seed = 2) {
  PatchRecipe recipe;
  recipe.sixteen_bit = false;
  recipe.samples = std::move(bytes);
  // No doubling here, since samples and bytes are the same count in an 8-bit patch.
  recipe.loop_end_bytes = loop_end_samples;
  recipe.seed = seed;
  return recipe;
}

// ---------------------------------------------------------------------------------------

TEST(ModelEditor, LoadsAndCombinationsSaveAsTheModelSays) {
  const PatchRecipe a = Sixteen(Noise(330, 1), 250, 11);
  const PatchRecipe b = Sixteen(Noise(270, 2), 190, 12);
  const PatchRecipe b8 = Eight(Bytes(271, 3), 191, 13);  // an odd number of bytes
  PatchRecipe odd = Sixteen(Noise(150, 4), 120, 14);
  odd.size = 301;  // an odd byte count: 150 samples
  PatchRecipe truncated = Sixteen(Noise(300, 5), 200, 15);
  truncated.cut_to = 335 + 2 * 180 + 1;  // the file ends inside sample 180
  PatchRecipe short_header = Sixteen({}, 0, 16);
  short_header.cut_to = 200;  // not even a whole header: every length reads as 0
  PatchRecipe looped = Sixteen(Noise(260, 6), 220, 17);
  // Sample 37 given in bytes.
  looped.loop_start_bytes = 2 * 37;
  PatchRecipe zero_length = Sixteen(Noise(40, 7), 40, 18);
  zero_length.size = 0;
  PatchRecipe unsigned16 = Sixteen(Noise(260, 8), 220, 19);
  unsigned16.unsigned_data = true;
  PatchRecipe unsigned8 = Eight(Bytes(271, 9), 191, 20);
  unsigned8.unsigned_data = true;
  // No case has keys, so Esc follows the input line at once and the patch shows loading, combining
  // and saving alone. A line holds the first name, the second name, then a weight or one of the
  // marks +, > and <, then a repeat number. The files are part of each case because a name that is
  // not in the map does not exist for the program either.
  const std::vector<Case> cases = {
      {"16-bit alone", {{"wave", a}}, "wave", {}},
      {"8-bit alone, odd size", {{"w8", b8}}, "w8", {}},
      {"an odd byte count", {{"odd", odd}}, "odd", {}},
      {"a file shorter than it says reads zeros", {{"cut", truncated}}, "cut", {}},
      {"a file shorter than its header", {{"stub", short_header}}, "stub", {}},
      {"a zero wave size", {{"zero", zero_length}}, "zero", {}},
      {"loop start kept and completed", {{"lp", looped}}, "lp", {}},
      {"unsigned 16-bit", {{"u16", unsigned16}}, "u16", {}},
      {"unsigned 8-bit mixed into 16-bit", {{"wave", a}, {"u8", unsigned8}}, "wave u8 70", {}},
      {"mix 50 by default", {{"wave", a}, {"two", b}}, "wave two", {}},
      {"mix 30", {{"wave", a}, {"two", b}}, "wave two 30", {}},
      {"mix -73.5", {{"wave", a}, {"two", b}}, "wave two -73.5", {}},
      {"mix 100 replaces", {{"wave", a}, {"two", b}}, "wave two 100", {}},
      {"mix -100 inverts", {{"wave", a}, {"two", b}}, "wave two -100", {}},
      {"weight text that is no number mixes with 0", {{"wave", a}, {"two", b}}, "wave two xy", {}},
      {"weight 150 ignores the second file", {{"wave", a}, {"two", b}}, "wave two 150", {}},
      {"a missing second file", {{"wave", a}}, "wave nothere 40", {}},
      {"8-bit second into 16-bit first", {{"wave", a}, {"w8", b8}}, "wave w8 60", {}},
      {"16-bit second into 8-bit first", {{"w8", b8}, {"two", b}}, "w8 two", {}},
      {"append", {{"wave", a}, {"two", b}}, "wave two +", {}},
      {"append 8-bit behind 16-bit", {{"wave", a}, {"w8", b8}}, "wave w8 +", {}},
      {"append with repeat 3", {{"wave", a}, {"two", b}}, "wave two + 3", {}},
      {"a plus in the name is no mark", {{"wave", a}, {"two", b}}, "wave two+", {}},
      {"volume", {{"wave", a}, {"two", b}}, "wave two >", {}},
      {"absolute volume", {{"wave", a}, {"two", b}}, "wave two <", {}},
      {"volume with repeat 4", {{"wave", a}, {"two", b}}, "wave two > 4", {}},
      {"mix with repeat in hexadecimal", {{"wave", a}, {"two", b}}, "wave two 20 $3", {}},
      {"repeat 0 counts as 1", {{"wave", a}, {"two", b}}, "wave two 20 0", {}},
      {"repeat -2 counts as 1", {{"wave", a}, {"two", b}}, "wave two 20 -2", {}},
      {"a dash second name is the first", {{"wave", a}}, "wave - 30", {}},
      {"a dash first name is sonoflet", {{"sonoflet", b}, {"wave", a}}, "- wave", {}},
      {"an empty line loads sonoflet", {{"sonoflet", b}}, "", {}},
      {"two blanks make an empty second name", {{"wave", a}, {"two", b}}, "wave  two 30", {}},
      {"a trailing blank is dropped", {{"wave", a}, {"two", b}}, "wave two 30 ", {}},
      {"a second file shorter than it says", {{"wave", a}, {"cut", truncated}}, "wave cut 90", {}},
      {"appending a short file reads zeros", {{"wave", a}, {"cut", truncated}}, "wave cut +", {}},
      {"a repeat that does not divide the loop", {{"wave", a}, {"two", b}}, "wave two 33.3 7", {}},
      {"absolute volume repeated", {{"wave", a}, {"w8", b8}}, "wave w8 < 5", {}},
      {"many repeats", {{"wave", a}, {"two", b}}, "wave two + 700", {}},
      {"a line of more than 40 characters is cut",
       {{"wave", a}, {"two", b}},
       "wave two 12.5 2                           9",
       {}},
  };
  for (const auto& c : cases) Check(c);
}

// A second patch in the same run starts the editor from its start values again.
TEST(ModelEditor, NothingOfTheEditorSurvivesToTheNextPatch) {
  ScratchDirectory dir;
  // An amplitude of 20000 leaves room for the edits below before full scale is reached.
  const PatchRecipe recipe = Sixteen(Noise(450, 111, 20000), 420, 111);
  dir.WriteBytes("w.pat", model::MakePatch(recipe));
  // Moves the marker, the steps, the page, the loop start and a block mark away from their start
  // values and asks for a fresh header, so that anything carried over would change the second
  // patch.
  const std::vector<std::string> first = {"Ins",  "Ins",   "C-F1", "C-F3",  "C-F5", "C-F7",
                                          "PgUp", "Right", "S-F9", "Enter", "A-F7"};
  const std::vector<std::string> second = {"\".\"", "Up", "Right", "Ins", "\".\"", "S-F10", "S-F3"};
  // Both patches load the same w.pat, and the first is saved under another name, so the second
  // editor begins with the untouched wave.
  const auto result =
      RunScript(dir, "F4 \"out\" Enter \"w\" Enter " + Join(first) +
                         " Esc \"two\" Enter \"w\" Enter " + Join(second) + " Esc \"*\" Enter Esc");
  ASSERT_EQ(result.status, 9) << result.standard_error;
  // A new Loaded and a new Editor for each patch are the model's way of starting over; the program
  // has to get the same result within one run.
  auto expected = [&](const std::vector<std::string>& keys, const std::string& name) {
    auto loaded = std::make_unique<model::Loaded>(model::LoadFirst(model::MakePatch(recipe)));
    model::Editor editor(*loaded, true);
    auto all = keys;
    all.push_back("Esc");
    editor.Run(all);
    model::Settings settings;
    settings.patch_name = name;
    return model::Save(*loaded, settings);
  };
  EXPECT_TRUE(dir.ReadBytes("out.pat") == expected(first, "out"));
  const auto want = expected(second, "two");
  const auto got = dir.ReadBytes("two.pat");
  // Describe gives the differing bytes, where the bare comparison would only say false.
  EXPECT_TRUE(got == want) << Describe(want, got);
}

// Random input lines of names, marks, weights and repeat numbers.
TEST(ModelEditor, RandomInputLinesMatchTheModel) {
  const std::map<std::string, PatchRecipe> files = {{"wave", Sixteen(Noise(330, 101), 250, 101)},
                                                    {"two", Sixteen(Noise(280, 102), 190, 102)},
                                                    {"w8", Eight(Bytes(213, 103), 150, 103)},
                                                    {"sonoflet", Sixteen(Noise(90, 104), 70, 104)}};
  // "nope" has no file: as a second name it tests a missing file, as a first name it makes the
  // line unusable and the loop draws again. "-" as the first name stands for sonoflet, which is
  // why that file is in the map.
  const std::vector<std::string> names = {"wave", "two", "w8", "-", "nope"};
  const std::vector<std::string> tails = {"+", ">",  "<", "30",  "-45.5", "abc", "3",
                                          "0", "$2", "",  "100", "+3",    "1e1", "250"};
  std::mt19937 random(77);
  auto pick = [&](const std::vector<std::string>& from) {
    return from[std::uniform_int_distribution<std::size_t>(0, from.size() - 1)(random)];
  };
  int checked = 0;
  // Counts only the lines that were checked, so thirty cases run however many are drawn and
  // dropped.
  while (checked < 30) {
    std::string line = pick(names);
    const int extra = std::uniform_int_distribution<int>(0, 4)(random);
    // The first extra word is a second name, the later ones come from tails. Four extras could
    // give "wave two + 3 abc", which also tests what happens to words after the repeat number.
    for (int n = 0; n < extra; ++n) line += (n == 0 ? " " + pick(names) : " " + pick(tails));
    if (std::uniform_int_distribution<int>(0, 5)(random) == 0) line += " ";
    const auto parsed = model::ParseInputLine(line, "sonoflet", "out");
    // Only lines that reach the editor: the first file must exist.
    if (parsed.outcome != model::InputLine::Outcome::kLoad || !files.count(parsed.name1)) continue;
    Check(Case{"input line \"" + line + "\"", files, line, {}});
    ++checked;
  }
}

TEST(ModelEditor, LengthsBeyondTheBufferAreCut) {
  PatchRecipe big8 = Eight(Bytes(500, 91), 0, 91);
  // The announced size, not the file's length, is what exceeds the buffer; the file holds only 500
  // of the 40,000 samples.
  big8.size = 40000;  // 8-bit: 40,000 samples announced, 500 in the file
  big8.loop_end_bytes = 35000;
  PatchRecipe far_loop = Sixteen(Noise(400, 92), 0, 92);
  far_loop.loop_end_bytes = 64000;  // 32,000 samples
  far_loop.loop_start_bytes = 62000;
  // The two loops together come to 29,800 + 300 = 30,100 samples, as many as the wave in the next
  // test that is too long for the buffer.
  PatchRecipe long16 = Sixteen(Noise(29900, 93), 29800, 93);
  PatchRecipe loop2 = Sixteen(Noise(400, 94), 300, 94);
  PatchRecipe wide_loop2 = Sixteen(Noise(300, 95), 0, 95);
  // 65,000 bytes announce 32,500 samples and the loop end is at 32,000, while the file holds 300.
  wide_loop2.size = 65000;
  wide_loop2.loop_end_bytes = 64000;
  const PatchRecipe a = Sixteen(Noise(330, 96), 250, 96);
  PatchRecipe across = Sixteen(Noise(40000, 97), 35000, 97);
  // Byte 40,001 is the second byte of sample 20,000, so an odd loop start is tried along with the
  // cut.
  across.loop_start_bytes = 2 * 20000 + 1;
  PatchRecipe beyond = Sixteen(Noise(40000, 98), 38000, 98);
  // Both ends of this loop, 32,000 and 38,000, lie behind the cut, unlike the one above, whose
  // start is still loaded.
  beyond.loop_start_bytes = 2 * 32000;
  const std::vector<Case> cases = {
      {"8-bit lengths beyond the buffer", {{"big", big8}}, "big", {"End", "Up"}},
      {"a loop across the cut ends at the last loaded sample", {{"ac", across}}, "ac", {}},
      {"a loop beyond the cut is dropped", {{"bey", beyond}}, "bey", {"End", "Up"}},
      {"a loop end and start beyond the buffer", {{"far", far_loop}}, "far", {"C-F10"}},
      {"appending past the buffer's end", {{"long", long16}, {"two", loop2}}, "long two +", {}},
      {"mixing a loop longer than the buffer",
       {{"wave", a}, {"wide", wide_loop2}},
       "wave wide 40",
       {}},
  };
  for (const auto& c : cases) Check(c);
}

TEST(ModelEditor, LongAndOversizedWaves) {
  PatchRecipe huge = Sixteen(Noise(30100, 21), 30050, 21);   // more than the buffer holds
  PatchRecipe long8 = Eight(Bytes(16001, 22), 15999, 22);    // undo off: 16,001 samples
  PatchRecipe exact = Sixteen(Noise(15000, 23), 14800, 23);  // undo on
  // Space is undo, and undo exists only up to 15,000 samples. The sizes stand on both sides of
  // that limit, so Space must restore the wave in one case and do nothing in another. The copy
  // case starts at exactly 15,000 and grows past the limit, after which Space must not take back
  // F3.
  const std::vector<Case> cases = {
      {"announced beyond the buffer", {{"big", huge}}, "big", {"End", "\".\"", "Enter"}},
      {"no undo above 15,000 samples",
       {{"w8", long8}},
       "w8",
       {"C-Down", "S-F9", "A-F8", "Up", "Space"}},
      {"undo at exactly 15,000", {{"ex", exact}}, "ex", {"Ins", "Ins", "A-F8", "F1", "Space"}},
      {"copy past the undo half turns undo off",
       {{"ex", exact}},
       "ex",
       {"End", "S-F10", "Home", "S-F9", "S-F7", "Down", "F3", "Space"}},
      {"paging a long period",
       {{"ex", exact}},
       "ex",
       {"PgUp", "PgUp", "PgUp", "Up", "End", "C-Right", "\".\"", "PgDn", "Down", "Home", "Enter"}},
  };
  for (const auto& c : cases) Check(c);
}

TEST(ModelEditor, EditorKeySequencesSaveAsTheModelSays) {
  const PatchRecipe w = Sixteen(Noise(520, 31, 20000), 470, 31);
  // The short wave has a loop start of 15, so keys can cross both the start and the end of its
  // period within a few steps.
  PatchRecipe small = Sixteen(Noise(150, 32), 120, 32);
  small.loop_start_bytes = 2 * 15;
  const PatchRecipe silent = Sixteen(std::vector<int>(300, 0), 250, 33);
  // The keys, as the cases use them: "." sets a dot, Up and Down make bumps, Enter sets the loop
  // start, S-F9 and S-F10 set the block's begin and end marks. S-F3 turns the block upside down,
  // S-F4 reverses, S-F5 exchanges, S-F6 deletes, S-F7 copies, S-F8 moves and A-F8 fills it with
  // the marker level. S-F1 and S-F2 are the x- and y-offset, A-F7 switches the fresh header and
  // Space undoes.
  const std::vector<Case> cases = {
      {"bumps at the left page edge",
       {{"w", w}},
       "w",
       {"C-Left", "Up", "Right", "Up", "Right", "Right", "C-F7", "C-F7", "Down"}},
      {"bumps at the right page edge run into the next page",
       {{"w", w}},
       "w",
       {"C-Right", "C-F3", "C-F3", "Up", "PgUp", "C-Left", "Down", "Right", "Up"}},
      {"bumps clip at full scale",
       {{"s", silent}},
       "s",
       {"C-F3", "C-F3", "C-F3", "C-F3", "C-F3", "C-F3", "C-F3", "C-F3", "C-F7", "C-F7", "C-F7",
        "C-F7", "Up",   "Up",   "Up",   "Up",   "Up",   "Up",   "Up",   "Up",   "Left", "Down"}},
      {"set dot at marker levels", {{"w", w}}, "w", {"C-F1",  "C-F1",  "Ins",  "Ins",   "Ins",
                                                     "\".\"", "C-F5",  "C-F5", "Right", "C-Down",
                                                     "\".\"", "Right", "C-Up", "\".\"", "Right",
                                                     "Del",   "\".\"", "PgUp", "A-Del", "\".\""}},
      {"loop start with Enter, on the second page",
       {{"w", w}},
       "w",
       {"PgUp", "Left", "Left", "Enter"}},
      {"marks both sides of the cursor: exchange",
       {{"w", w}},
       "w",
       {"C-Left", "S-F9", "C-F5", "C-F5", "C-F5", "C-F5", "Right", "Right", "Right", "S-F10",
        "Right", "Right", "S-F5"}},
      {"exchange with the cursor before the block",
       {{"w", w}},
       "w",
       {"S-F9", "C-F6", "Right", "Right", "Right", "Right", "Right", "S-F10", "C-Left", "Right",
        "S-F5"}},
      {"overlapping move repeats the block start",
       {{"w", w}},
       "w",
       {"Left", "Left", "Left", "S-F9", "Right", "Right", "Right", "Right", "S-F10", "Left", "Left",
        "S-F8"}},
      {"move backwards",
       {{"w", w}},
       "w",
       {"S-F9", "Right", "Right", "S-F10", "C-Left", "Right", "S-F8", "Space"}},
      {"delete then undo does not restore",
       {{"w", w}},
       "w",
       {"S-F9", "Right", "Right", "Right", "Right", "S-F10", "S-F6", "Space"}},
      {"copy inserts before the cursor",
       {{"w", w}},
       "w",
       {"Left", "Left", "Left", "Left", "Left", "Left", "S-F9", "Right", "Right", "S-F10", "PgUp",
        "C-Left", "Right", "S-F7"}},
      {"copy with the cursor inside the block",
       {{"w", w}},
       "w",
       {"S-F9", "Right", "Right", "Right", "Right", "S-F10", "Left", "Left", "S-F7", "Space"}},
      {"reverse an odd and an even block",
       {{"w", w}},
       "w",
       {"S-F9", "Right", "Right", "Right", "Right", "S-F10", "S-F4", "Right", "S-F10", "S-F4",
        "Space", "S-F4"}},
      {"upside down and undo",
       {{"w", w}},
       "w",
       {"S-F9", "End", "C-Right", "S-F10", "S-F3", "Space", "S-F3"}},
      {"level fill at several levels",
       {{"w", w}},
       "w",
       {"S-F9", "Right", "Right", "S-F10", "Ins", "Ins", "Ins", "A-F8", "Space", "C-Down", "A-F8",
        "Right", "S-F10", "C-Up", "A-F8"}},
      {"a mark that would empty the block marks the period",
       {{"w", w}},
       "w",
       {"S-F9", "Left", "S-F10", "S-F3"}},
      {"x-offset on the second page", {{"w", w}}, "w", {"PgUp", "Left", "S-F1"}},
      {"x-offset at the period end does nothing",
       {{"w", w}},
       "w",
       {"End", "C-Right", "S-F1", "C-Right", "S-F1"}},
      {"x-offset, then undo brings back the start copy", {{"w", w}}, "w", {"Up", "S-F1", "Space"}},
      {"y-offset flips bit 15, then shifts with wrap",
       {{"w", w}},
       "w",
       {"S-F2", "Ins", "Ins", "Ins", "C-F1", "C-F1", "Ins", "Ins", "S-F2", "C-Down", "S-F2"}},
      {"the cursor step and marker halving",
       {{"w", w}},
       "w",
       {"C-F5",  "C-F5",  "C-F5",  "C-F5",  "C-F5",  "C-F5", "C-F5",  "C-F5",  "C-F5", "C-F5",
        "Right", "Right", "\".\"", "C-F2",  "C-F2",  "C-F2", "Del",   "\".\"", "Left", "C-Del",
        "C-Del", "C-Del", "C-Del", "C-Del", "C-Del", "Ins",  "C-Ins", "Ins",   "\".\""}},
      {"a short period: paging does nothing, Ctrl+Right lands after it",
       {{"sm", small}},
       "sm",
       {"PgUp", "End", "C-Right", "\".\"", "Left", "Up", "Enter", "C-Left", "Right", "S-F1"}},
      {"Alt+] does nothing", {{"w", w}}, "w", {"Up", "A-]", "Down", "Down"}},
      {"Enter at or after the period end does nothing",
       {{"sm", small}},
       "sm",
       {"C-Right", "Enter", "Right", "Enter", "Left", "Left", "Enter"}},
      {"a delete that reaches the loop start moves it back",
       {{"sm", small}},
       "sm",
       {"C-Left", "S-F9", "C-Right", "Left", "Left", "Left", "Left", "Left", "Left", "Left", "Left",
        "Left", "Left", "S-F10", "S-F6"}},
      {"the parameter view swallows one character",
       {{"w", w}},
       "w",
       {"Up", "C-F9", "Space", "Down", "C-F9", "#0,32", "Enter"}},
      {"fresh header after Alt+F7", {{"w", w}}, "w", {"PgUp", "Enter", "A-F7"}},
      {"Alt+F7 twice keeps the loaded header", {{"w", w}}, "w", {"A-F7", "S-F6", "A-F7"}},
      {"colours and plot style change no sample",
       {{"w", w}},
       "w",
       {"A-F9", "A-F10", "A-F11", "A-F12", "Up"}},
  };
  for (const auto& c : cases) Check(c);

  // Up and "." change samples at the cursor's start, so a start at any other column would show in
  // the saved patch.
  Case narrow{"the narrow screen starts at column 50", {{"w", w}}, "w", {"Up", "\".\""}};
  narrow.arguments = {"--screen=320x200"};
  narrow.wide = false;
  Check(narrow);

  // A-F7 replaces the loaded header by a fresh one, so the name, frequency, length and parameters
  // in the patch must come from the name prompt and the command line.
  Case fresh{"fresh header from the name prompt and the command line",
             {{"w", w}},
             "w",
             {"A-F7", "PgUp", "Enter"}};
  fresh.patch_answer = "longname9 261.63";
  fresh.settings.patch_name = "longname9";
  fresh.settings.frequency = 261.63L;
  // The length and nineteen parameters, nearly all different, so that two exchanged positions
  // show. The last, 263, does not fit into one byte.
  fresh.arguments = {"2.5", "1",  "2",  "3",  "4",  "5",  "6",   "10",  "20",  "30",
                     "40",  "50", "60", "70", "80", "90", "100", "110", "120", "263"};
  // Argument 0 is the length, so argument i belongs to parameters[i - 1].
  for (std::size_t i = 1; i < fresh.arguments.size(); ++i)
    fresh.settings.parameters[i - 1] = static_cast<unsigned>(std::stoi(fresh.arguments[i]));
  fresh.settings.patch_length = 2.5;
  Check(fresh);

  Case zero{"a fresh header with length 0", {{"w", w}}, "w", {"A-F7"}};
  zero.arguments = {"0"};
  zero.settings.patch_length = 0;
  Check(zero);
}

TEST(ModelEditor, EffectKeysAtManyMarkerLevels) {
  const PatchRecipe w = Sixteen(Noise(420, 41), 400, 41);
  // A quieter wave leaves more room below full scale, so an effect can act on it where w would
  // clip.
  const PatchRecipe quiet = Sixteen(Noise(300, 42, 9000), 280, 42);
  // Marker positions reached with Ins/Del steps of 400, 1,600 and 6,400.
  const std::vector<std::vector<std::string>> levels = {
      {},
      {"Ins"},
      {"Del", "Del", "Del"},
      {"C-F1", "C-F1", "Ins", "Ins", "Ins", "Ins", "Ins"},
      {"C-F1", "C-F1", "Del", "Del", "Del", "Del", "Del", "Del"},
      {"C-Up"},
      {"C-Down"},
      {"C-F1", "C-F1", "C-F1", "C-F1", "Ins", "Ins", "Ins", "Ins", "Ins"},
  };
  // The 23 effects are each run at all eight level sets, which makes 184 cases. The marker step
  // doubles with each C-F1: two of them turn 400 into 1,600, so five Ins reach 8,000; four give
  // 6,400 and a level of 32,000.
  const std::vector<std::string> effects = {"F1",    "F2",    "F3",    "F4",   "F5",   "F6",
                                            "F7",    "F8",    "F9",    "F10",  "F11",  "F12",
                                            "S-F11", "S-F12", "A-F1",  "A-F2", "A-F3", "A-F4",
                                            "C-F10", "C-F11", "C-F12", "A-F5", "A-F6"};
  for (const auto& effect : effects) {
    for (std::size_t l = 0; l < levels.size(); ++l) {
      Case c{effect + " at level set " + std::to_string(l), {{"w", w}, {"q", quiet}}, "w", {}};
      // A block inside the period, the effect, a second effect on the whole period, undo.
      c.keys = levels[l];
      // With the start step of 1 the begin mark lands on sample 3, and PgUp carries the end mark
      // into the second page, so the block crosses a page edge.
      for (const auto& k : {"C-Left", "Right", "Right", "Right", "S-F9", "PgUp", "S-F10"})
        c.keys.push_back(k);
      c.keys.push_back(effect);
      // Odd level sets check that undo restores the wave, even ones check the effect itself. With
      // Space in every case, an effect that is wrong but undone properly would pass.
      if (l % 2 == 1) c.keys.push_back("Space");
      // Level sets 2 and 5 use the quiet wave.
      c.input_line = l % 3 == 2 ? "q" : "w";
      Check(c);
    }
  }
}

TEST(ModelEditor, VolumeAndShapingWithMarksBeyondTheWave) {
  const PatchRecipe w = Sixteen(Noise(150, 51, 30000), 120, 51);  // the period ends early
  const std::vector<std::string> effects = {"C-F11", "C-F12", "A-F6", "F5", "F10", "C-F10"};
  // Levels below zero, above zero and mixed: the last one raises the step to 3,200 and goes down
  // to -6,400.
  const std::vector<std::vector<std::string>> levels = {
      {"Del", "Del", "Del", "Del"}, {"Ins", "Ins"}, {"C-F1", "C-F1", "C-F1", "Del", "Del"}};
  for (const auto& effect : effects) {
    for (const auto& level : levels) {
      Case c{effect + " beyond the period", {{"w", w}}, "w", level};
      // The marks 1 and 200, past the period and the wave.
      for (const auto& k : {"C-Left", "Right", "S-F9"}) c.keys.push_back(k);
      // Eight C-F5 raise the step from 1 to 9, and 22 moves go from 1 to 199. Eight C-F6 bring the
      // step back to 1, and the last Right reaches 200.
      for (int n = 0; n < 8; ++n) c.keys.push_back("C-F5");
      for (int n = 0; n < 22; ++n) c.keys.push_back("Right");
      for (int n = 0; n < 8; ++n) c.keys.push_back("C-F6");
      for (const auto& k : {"Right", "S-F10"}) c.keys.push_back(k);
      c.keys.push_back(effect);
      // Undo and the same effect once more: the patch is right only if Space brought back what the
      // first pass had changed.
      c.keys.push_back("Space");
      c.keys.push_back(effect);
      Check(c);
    }
  }
}

// Random key runs: every key of the editor, on waves of awkward sizes.
TEST(ModelEditor, RandomKeyRunsMatchTheModel) {
  // A key listed twice, such as Space here or Right and C-F5 in the block list, is drawn twice as
  // often.
  const std::vector<std::string> pool = {
      "Left",  "Right", "C-Left", "C-Right", "PgUp",   "PgDn",  "Home",  "End",   "Ins",
      "Del",   "A-Ins", "A-Del",  "C-Up",    "C-Down", "C-F1",  "C-F2",  "C-Ins", "C-Del",
      "C-F3",  "C-F4",  "C-F5",   "C-F6",    "C-F7",   "C-F8",  "C-F9",  "A-F9",  "A-F10",
      "A-F11", "A-F12", "Up",     "Down",    "\".\"",  "Enter", "S-F1",  "S-F2",  "S-F3",
      "S-F4",  "S-F5",  "S-F6",   "S-F7",    "S-F8",   "S-F9",  "S-F10", "A-F8",  "F1",
      "F2",    "F3",    "F4",     "F5",      "F6",     "F7",    "F8",    "F9",    "F10",
      "F11",   "F12",   "S-F11",  "S-F12",   "A-F1",   "A-F2",  "A-F3",  "A-F4",  "C-F10",
      "C-F11", "C-F12", "A-F5",   "A-F6",    "A-F7",   "Space", "Space", "A-]",   "\"x\""};
  // Cursor, page and block keys, for runs that work on blocks more often.
  const std::vector<std::string> block_pool = {
      "Left", "Right", "Right", "C-Left", "C-Right", "PgUp",  "PgDn",  "End",  "Home",
      "C-F5", "C-F5",  "C-F6",  "S-F9",   "S-F10",   "S-F4",  "S-F5",  "S-F6", "S-F7",
      "S-F8", "S-F3",  "A-F8",  "S-F1",   "Space",   "Enter", "\".\"", "Up",   "Down",
      "Ins",  "Del",   "C-F11", "C-F12",  "C-F10",   "F3",    "C-F7"};
  // All counts are in samples; the loop below turns them into bytes according to the width.
  struct Wave {
    int samples, loop_end, loop_start;
    bool sixteen;
  };
  // The sizes are chosen for their edges: 15,000 and 15,001 on both sides of the undo limit,
  // lengths near the end of the buffer, loop ends behind the last sample such as 64 with 90, and a
  // wave with no samples at all.
  const std::vector<Wave> waves = {
      {523, 481, 0, true},      {199, 199, 3, true},     {97, 60, 10, false},
      {1201, 1100, 17, true},   {333, 201, 0, false},    {64, 90, 0, true},
      {15001, 14990, 5, false}, {15000, 14999, 0, true}, {15200, 15100, 40, true},
      {29990, 29950, 0, true},  {29000, 30002, 7, true}, {0, 150, 0, true}};
  // seed % 12 picks the wave and seed / 12 the key list, which changes every twelve seeds: seed 13
  // takes wave 1 with the block keys. Over 48 seeds each wave gets four runs, two with each list.
  // Adding a wave shifts all these pairs, so the number of seeds should then change with it.
  for (unsigned seed = 1; seed <= 48; ++seed) {
    const Wave& shape = waves[seed % waves.size()];
    const auto& keys = (seed / waves.size()) % 2 == 0 ? pool : block_pool;
    PatchRecipe recipe = shape.sixteen ? Sixteen(Noise(shape.samples, seed, 25000),
                                                 static_cast<unsigned>(shape.loop_end), seed)
                                       : Eight(Bytes(shape.samples, seed),
                                               static_cast<unsigned>(shape.loop_end), seed);
    recipe.loop_start_bytes = static_cast<unsigned>(shape.loop_start * (shape.sixteen ? 2 : 1));
    // A generator of its own for the keys, so the key list does not depend on how many numbers the
    // samples used.
    std::mt19937 random(seed * 7919u);
    std::uniform_int_distribution<std::size_t> pick(0, keys.size() - 1);
    Case c{"random run " + std::to_string(seed), {{"r", recipe}}, "r", {}};
    for (int n = 0; n < 70; ++n) {
      c.keys.push_back(keys[pick(random)]);
      // The parameter view would take the 0 of Alt+] and leave an Esc.
      if (n > 0 && c.keys[c.keys.size() - 2] == "C-F9" && c.keys.back() == "A-]")
        c.keys.back() = "Space";
    }
    c.keys.push_back("\"x\"");  // a parameter view at the end still has a key to take
    Check(c);
  }
}

// ---------------------------------------------------------------------------------------

TEST(ModelEditor, TheInputLineCanLeaveTheDialogue) {
  const PatchRecipe w = Sixteen(Noise(300, 61), 200, 61);
  struct LineCase {
    std::string line;
    bool returns_to_prompt;
  };
  // "OUT" and "Out w" begin with the name of the patch being made, in other letter case, and lead
  // back to the name prompt. "*" leaves for the menu.
  for (const auto& lc : std::vector<LineCase>{{"OUT", true}, {"Out w", true}, {"*", false}}) {
    SCOPED_TRACE(lc.line);
    ScratchDirectory dir;
    dir.WriteBytes("w.pat", model::MakePatch(w));
    // Back at the name prompt "*" returns to the menu; at the menu "*" is ignored.
    const auto result = RunScript(
        dir, "F4 \"out\" Enter \"" + lc.line + "\" Enter @text=after.txt \"*\" Enter Esc");
    EXPECT_EQ(result.status, 9);
    // Leaving the dialogue must not write a patch.
    EXPECT_FALSE(dir.Exists("out.pat"));
    const std::string after = dir.Read("after.txt");
    const std::string prompt_label = testing::GoldenScreen("name_prompt_user.da").Row(3);
    if (lc.returns_to_prompt) {
      EXPECT_TRUE(testing::MatchesGoldenScreen("name_prompt_user.da", after));
    } else {
      EXPECT_EQ(after.find(prompt_label), std::string::npos) << after;
    }
  }
}

// The input line's help and label as the golden screen has them, the answer typed
// from column 30.
TEST(ModelEditor, TheInputPromptInBothLanguages) {
  for (const bool in_english : {false, true}) {
    ScratchDirectory dir;
    // There is no Enter after "ab", so the program is still waiting in the input line when the
    // keys run out, which gives status 250.
    const auto result = RunScript(
        dir, std::string(in_english ? "F8 " : "") + "F4 \"out\" Enter \"ab\" @text=p.txt");
    ASSERT_EQ(result.status, 250);
    const auto lines = testing::SplitLines(dir.Read("p.txt"));
    ASSERT_EQ(lines.size(), 25u);
    const testing::GoldenScreen golden(in_english ? "input_names.en" : "input_names.da");
    // Index 5 is row 6: 29 columns of label, then the answer. Comparing the whole line also shows
    // that nothing stands behind it.
    EXPECT_EQ(lines[5], golden.Cells(1, 6, 29) + "ab");
    for (int row = 15; row <= 19; ++row)
      EXPECT_EQ(lines[static_cast<std::size_t>(row - 1)], golden.Row(row));
  }
}

// ---------------------------------------------------------------------------------------
// The editor screen.

constexpr uint32_t kPalette[16] = {0x000000, 0x0000AA, 0x00AA00, 0x00AAAA, 0xAA0000, 0xAA00AA,
                                   0xAA5500, 0xAAAAAA, 0x555555, 0x5555FF, 0x55FF55, 0x55FFFF,
                                   0xFF5555, 0xFF55FF, 0xFFFF55, 0xFFFFFF};

// Counts the pixels of one colour in a box whose corners both belong to it. The box is clipped to
// the image, so a caller may reach over the edge without reading outside.
int CountColour(const testing::RgbImage& image, int x1, int y1, int x2, int y2, uint32_t colour) {
  int count = 0;
  for (int y = std::max(0, y1); y <= std::min(image.height - 1, y2); ++y) {
    for (int x = std::max(0, x1); x <= std::min(image.width - 1, x2); ++x)
      count += image.At(x, y) == colour ? 1 : 0;
  }
  return count;
}

// Samples plotted in line style; the colour of column x = 2j + 20 tells which colour
// the sample at page column j - 1 was drawn in.
TEST(ModelEditor, TheScreenShowsBlockAndLoopStartColours) {
  ScratchDirectory dir;
  dir.Write("sonoflet.col", "0\n1\n15\n0\n10\n14\n2\nEnglish\n");  // wave green, text yellow, dots
  // A flat wave at +8,000: dots at y = 239 - R(8000 * 479 / 80000) = 191.
  dir.WriteBytes("w.pat", model::MakePatch(Sixteen(std::vector<int>(400, 8000), 380, 71)));
  // Loop start 20, block 60..90.
  const std::string keys =
      "C-Left " + std::string("Right ") + "C-F5 C-F5 C-F5 C-F5 C-F5 C-F5 C-F5 C-F5 " +
      "Right Right Enter C-F6 C-F6 C-F6 C-F6 Right Right Right Right Right S-F9 " +
      "Right Right Right S-F10 C-Up @shot=e.png";
  const auto result = RunScript(dir, "F4 \"out\" Enter \"w\" Enter " + keys);
  // The script ends inside the editor, so 250 is the expected end here and no patch is saved.
  ASSERT_EQ(result.status, 250) << result.standard_error;
  const auto shot = ReadPng((dir.path() / "e.png").string());
  ASSERT_EQ(shot.width, 640);
  ASSERT_EQ(shot.height, 480);
  // Cursor: 0 -> 1 (step 1), then step 9: 10, 19 -> loop start 19; step 5: 24..44 -> bm 44;
  // 49, 54, 59 -> em 59. The cursor line at x = 2 * 59 + 20 = 138 in the text colour.
  EXPECT_GT(CountColour(shot, 138, 1, 138, 479, kPalette[14]), 400) << "cursor line";
  // 8000 * 479 / 80000 is 47.9, rounded to 48, which puts the wave on row 191.
  const int y = 239 - static_cast<int>(std::nearbyint(8000.0 * 479 / 80000));
  // The dot of a sample is two pixels right of a cursor line at the same number: sample 59 is
  // drawn at x = 140, the cursor at 138. Sample 58 shares x = 138 with the cursor, so it cannot be
  // tested this way.
  auto dot = [&](int sample) { return shot.At(2 * (sample + 1) + 20, y); };
  EXPECT_EQ(dot(5), kPalette[(10 + 8) % 16]) << "before the loop start: wave colour + 8";
  EXPECT_EQ(dot(30), kPalette[10]) << "the period in the wave colour";
  EXPECT_EQ(dot(50), kPalette[14]) << "the block in the text colour";
  // The block runs from 44 up to but not including 59; samples 43 and 44 test its other edge.
  EXPECT_EQ(dot(59), kPalette[10]) << "the end mark itself is outside the block";
  EXPECT_EQ(dot(43), kPalette[10]);
  EXPECT_EQ(dot(44), kPalette[14]);
  // The marker at full scale: "->" at x = 4, y = R(479 / 2.01 - 479 * 32767 / 80000) = 42.
  EXPECT_GT(CountColour(shot, 4, 42, 19, 49, kPalette[14]), 4);
  // The rows just above the arrow must be empty, so the arrow is pinned to y = 42 from above as
  // well.
  EXPECT_EQ(CountColour(shot, 4, 30, 19, 41, kPalette[14]), 0);
  // Status lines and key help: text pixels in rows 10..87 and the English help rows.
  for (int row : {10, 20, 30, 40, 50, 60, 70, 80, 95, 105, 125, 170, 290, 390, 410, 420, 430})
    EXPECT_GT(CountColour(shot, 430, row, 639, row + 7, kPalette[14]), 8) << "text at y " << row;
}

// Whether the 8x8 text stands at (x, y) in the colour, with every other pixel of its
// box in colour 0; the first wrong pixel when not.
std::string TextMismatch(const testing::RgbImage& shot, const BitmapFont& font, int x, int y,
                         const std::string& utf8, uint32_t colour,
                         uint32_t background = kPalette[0]) {
  // One byte for each character in this code page, so i is also the character's cell. Counting the
  // bytes of the UTF-8 text would shift everything after a Danish letter.
  const std::string cp865 = Cp865(utf8);
  for (std::size_t i = 0; i < cp865.size(); ++i) {
    const auto glyph = font.Glyph(static_cast<uint8_t>(cp865[i]));
    for (int row = 0; row < 8; ++row) {
      for (int column = 0; column < 8; ++column) {
        const int px = x + 8 * static_cast<int>(i) + column;
        const int py = y + row;
        // The highest bit of a glyph row is its leftmost pixel.
        const bool lit = (glyph[static_cast<std::size_t>(row)] & (0x80 >> column)) != 0;
        if (shot.At(px, py) != (lit ? colour : background)) {
          return "\"" + utf8 + "\" at " + std::to_string(x) + "," + std::to_string(y) + ": pixel " +
                 std::to_string(px) + "," + std::to_string(py);
        }
      }
    }
  }
  // An empty string means a match, so callers compare with "" and a failure prints the position.
  return "";
}

// Right-aligned in width columns, so Str(304, 5) is "  304". A number wider than that is not cut.
std::string Str(int value, std::size_t width) {
  std::string text = std::to_string(value);
  return std::string(width > text.size() ? width - text.size() : 0, ' ') + text;
}

// The label of status line 0..7, up to and with its ": ", as the golden status has it.
std::string StatusLabel(std::size_t line) {
  const auto status = testing::GoldenGraphicsTexts("editor_status");
  if (line >= status.size()) {
    ADD_FAILURE() << "the golden status has no line " << line;
    return "";
  }
  return status[line].text.substr(0, status[line].text.find(": ") + 2);
}

TEST(ModelEditor, TheStatusAndHelpTextsInBothLanguages) {
  const auto fonts = LoadConsoleFonts();
  // std::get below throws if the fonts did not load, so the test has to stop here.
  ASSERT_TRUE(std::holds_alternative<ConsoleFonts>(fonts));
  const BitmapFont& font = std::get<ConsoleFonts>(fonts).font8x8;
  const auto english_help = testing::GoldenGraphicsTexts("editor_key_help.en");
  const auto danish_help = testing::GoldenGraphicsTexts("editor_key_help.da");
  struct Screen {
    bool english;
    int samples;  // 15,001 and more: no undo, no Space row
    std::string keys;
    // For the first screen: the cursor starts at 100, PgUp makes it 300, three C-F5 raise the step
    // from 1 to 4 and Right gives 304. Enter and S-F9 then put the loop start and the begin mark
    // there. Three Ins raise the marker to 1,200, which is 4 per cent of full scale, and 304 is on
    // side 2 of the 3 that a period of 401 fills.
    std::vector<std::string> values;
    // The top of the arrow: R(479 / 2.01 - 479 * level / 80000), which is 238 for level 0 and
    // grows downwards to 435 at the lowest level.
    int marker_y;
  };
  // The values after the labels x, y, Hor., Ver., Per., Beg., Mar. and Side.
  const std::vector<Screen> screens = {
      {true,
       900,
       "PgUp C-F3 C-F3 C-F5 C-F5 C-F5 Ins Ins Ins Right Enter S-F9",
       {Str(304, 5), "  4", "3", "4", Str(401, 5), Str(304, 5), Str(304, 5) + "-" + Str(401, 5),
        Str(2, 3) + " / " + Str(3, 3)},
       239 - 1 - 7},  // R(479 / 2.01 - 479 * 1200 / 80000) = R(231.12)
      {false,
       15001,
       "End C-Right C-Down C-F4 S-F10",
       {Str(401, 5), "-100", "1", "1", Str(401, 5), Str(0, 5), Str(0, 5) + "-" + Str(401, 5),
        Str(3, 3) + " / " + Str(3, 3)},
       435},
      {false,
       450,
       "C-Left Ins Del",
       {Str(0, 5), "  0", "1", "1", Str(401, 5), Str(0, 5), Str(0, 5) + "-" + Str(401, 5),
        Str(1, 3) + " / " + Str(3, 3)},
       238},
  };
  for (const Screen& screen : screens) {
    SCOPED_TRACE(screen.keys);
    ScratchDirectory dir;
    dir.Write("sonoflet.col",
              std::string("0\n1\n15\n0\n12\n11\n1\n") + (screen.english ? "English\n" : "Dansk\n"));
    // The loop end is 401 whatever the number of samples, so the period and the side count are
    // alike on all screens and only the undo limit differs.
    dir.WriteBytes("w.pat", model::MakePatch(Sixteen(Noise(screen.samples, 81, 100), 401, 81)));
    const auto result =
        RunScript(dir, "F4 \"out\" Enter \"w\" Enter " + screen.keys + " @shot=e.png");
    ASSERT_EQ(result.status, 250) << result.standard_error;
    const auto shot = ReadPng((dir.path() / "e.png").string());
    ASSERT_EQ(shot.width, 640);
    for (std::size_t line = 0; line < screen.values.size(); ++line) {
      // Eight lines, ten pixels apart, from y = 10 to y = 80. TextMismatch checks the background
      // too, so digits left over from an earlier value would be found.
      EXPECT_EQ(TextMismatch(shot, font, 430, 10 + 10 * static_cast<int>(line),
                             StatusLabel(line) + screen.values[line], kPalette[11]),
                "");
    }
    for (const auto& row : screen.english ? english_help : danish_help) {
      // The row at y = 410 is the one for Space. Above 15,000 samples there is no undo, and the
      // place must be empty instead of showing the text.
      if (row.y == 410 && screen.samples > 15000) {
        EXPECT_EQ(CountColour(shot, 430, 410, 639, 417, kPalette[11]), 0) << "no Space row";
        continue;
      }
      EXPECT_EQ(TextMismatch(shot, font, 430, row.y, row.text, kPalette[11]), "");
    }
    // The marker, left of the wave area, which starts at x = 20.
    const std::string marker = TextMismatch(shot, font, 4, screen.marker_y, "->", kPalette[11]);
    EXPECT_EQ(marker, "");
  }
}

TEST(ModelEditor, TheParameterViewShowsTheLoadedHeader) {
  const auto fonts = LoadConsoleFonts();
  ASSERT_TRUE(std::holds_alternative<ConsoleFonts>(fonts));
  const BitmapFont& font = std::get<ConsoleFonts>(fonts).font8x8;
  for (const bool english : {false, true}) {
    ScratchDirectory dir;
    // The Danish run has no colour file and so also tests the start values; both runs expect text
    // colour 11.
    if (english) dir.Write("sonoflet.col", "0\n1\n15\n0\n12\n11\n1\nEnglish\n");
    const PatchRecipe recipe = Sixteen(Noise(300, 83), 250, 83);
    const auto file = model::MakePatch(recipe);
    dir.WriteBytes("w.pat", file);
    const auto result = RunScript(dir, "F4 \"out\" Enter \"w\" Enter C-F9 @shot=e.png");
    ASSERT_EQ(result.status, 250) << result.standard_error;
    const auto shot = ReadPng((dir.path() / "e.png").string());
    for (int p = 277; p <= 294; ++p) {
      // p counts the file's bytes from 1, n is the number shown. Bytes 289 to 294 are shown first,
      // as 2 to 7 at y = 36 to 96; bytes 277 to 288 follow as 8 to 19 at y = 132 to 264, with a
      // gap between the groups.
      const int n = p > 288 ? p - 287 : p - 269;
      const int y = p > 288 ? 12 * (p - 286) : 12 * (p - 266);
      const std::string text = Str(n, 3) + " : " + Str(file[static_cast<std::size_t>(p - 1)], 3);
      EXPECT_EQ(TextMismatch(shot, font, 450, y, text, kPalette[11]), "");
    }
    // The view's last text is its key prompt.
    const auto prompt =
        testing::GoldenGraphicsTexts(english ? "editor_parameters.en" : "editor_parameters.da");
    ASSERT_FALSE(prompt.empty());
    EXPECT_EQ(TextMismatch(shot, font, 450, 340, prompt.back().text, kPalette[11]), "");
    // The status and help texts start at x = 430 and the view at 450, so anything left of the old
    // panel would show in this strip.
    EXPECT_EQ(CountColour(shot, 430, 0, 449, 479, kPalette[11]), 0) << "the panel is cleared";
  }
}

TEST(ModelEditor, TheColourKeysSkipTheColoursInUse) {
  const auto fonts = LoadConsoleFonts();
  ASSERT_TRUE(std::holds_alternative<ConsoleFonts>(fonts));
  const BitmapFont& font = std::get<ConsoleFonts>(fonts).font8x8;
  ScratchDirectory dir;
  dir.WriteBytes("w.pat", model::MakePatch(Sixteen(std::vector<int>(300, 20000), 250, 84)));
  // Background 0 -> 1; text 11 -> 12 is the wave colour -> 13; wave 12 -> 13 is the text
  // colour -> 14. Then the background from 15 runs on to 0, skipping nothing.
  const auto result = RunScript(
      dir, "F4 \"out\" Enter \"w\" Enter S-F10 A-F10 A-F11 A-F12 @shot=a.png " + [] {
        // Sixteen colours less the two in use make a round of 14, so 14 presses end where they
        // began. If the two were not skipped, the background would end at 15.
        std::string keys;
        for (int n = 0; n < 14; ++n) keys += "A-F10 ";
        return keys;
      }() + "@shot=b.png");
  ASSERT_EQ(result.status, 250) << result.standard_error;
  const auto a = ReadPng((dir.path() / "a.png").string());
  // A spot far below the flat wave, which runs near y = 119, and left of the panel, so only the
  // background can be there.
  EXPECT_EQ(a.At(300, 470), kPalette[1]);
  // The mark S-F10 is set at the cursor's start, 100, which is also the x shown here. The text's
  // own background must have changed to colour 1 with the rest.
  EXPECT_EQ(TextMismatch(a, font, 430, 10, StatusLabel(0) + Str(100, 5), kPalette[13], kPalette[1]),
            "");
  // The block 0..99 in the text colour, the rest of the page in the wave colour.
  EXPECT_GT(CountColour(a, 22, 20, 210, 300, kPalette[13]), 100);
  EXPECT_GT(CountColour(a, 230, 20, 419, 300, kPalette[14]), 100);
  // Background 1, then 2..15 with 13 and 14 skipped: 12 steps reach 15, two more 0, 1.
  const auto b = ReadPng((dir.path() / "b.png").string());
  EXPECT_EQ(b.At(300, 470), kPalette[1]);
}

TEST(ModelEditor, TheNarrowScreenHasNoHelpPanel) {
  ScratchDirectory dir;
  dir.WriteBytes("w.pat", model::MakePatch(Sixteen(std::vector<int>(300, 20000), 250, 82)));
  const auto result =
      RunScript(dir, "F4 \"out\" Enter \"w\" Enter Right Right @shot=e.png", {"--screen=320x200"});
  ASSERT_EQ(result.status, 250) << result.standard_error;
  const auto shot = ReadPng((dir.path() / "e.png").string());
  ASSERT_EQ(shot.width, 320);
  // Cursor column 52 at x = 52; the marker at R(199 / 2.01) = 99.
  EXPECT_EQ(CountColour(shot, 52, 1, 52, 199, kPalette[11]), 199);
  // The cursor stood on column 51 after the first Right, so its old line must have been removed.
  // The rows stop at 40 to stay clear of the wave.
  EXPECT_EQ(CountColour(shot, 51, 1, 51, 40, kPalette[11]), 0);  // the wave runs at y = 49
  const auto fonts = LoadConsoleFonts();
  ASSERT_TRUE(std::holds_alternative<ConsoleFonts>(fonts));
  EXPECT_EQ(TextMismatch(shot, std::get<ConsoleFonts>(fonts).font8x8, 4, 99, "->", kPalette[11]),
            "");
}

}  // namespace
}  // namespace sonoflet
