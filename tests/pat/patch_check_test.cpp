/*
 * Feeds the patch checker one good patch and many copies of it, each damaged in its own way.
 * CleanPatch builds the bytes, a table entry damages them, Check parses and judges them, and the
 * parameterized test looks for a finding with the expected field, severity and wording. The good
 * patch has to yield no findings at all, or the damage could not be told from what was there
 * before.
 */
#include "pat/patch_check.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <functional>
#include <string>
#include <vector>

#include "patchfile/gf1_layout.h"
#include "patchfile/patch_header.h"

namespace sonoflet::pat {
namespace {

namespace modes = gf1::modes;

// The rates start at index 6, so the fifth is at 10 and the fourth, which CleanPatch copies, at 9.
constexpr std::size_t kEnvelopeRate5 = 6 + 4;  // ADSR #5 in PatchParameters

// A patch of 300 samples with a loop over the first 200, as the program writes it, with
// the 5th envelope rate equal to the 4th, so that both players release it alike.
std::vector<uint8_t> CleanPatch() {
  PatchSettings settings;
  settings.patch_name = "tri";
  settings.patch_parameters[kEnvelopeRate5] = settings.patch_parameters[kEnvelopeRate5 - 1];
  // The lengths are in bytes: size 600, loop start 0, loop end 400, for 300 samples and a loop of
  // 200.
  const auto header = PatchHeaderBytes(settings, {600, 0, 400});
  std::vector<uint8_t> bytes(header.begin(), header.end());
  bytes.resize(bytes.size() + 600, 0x11);
  return bytes;
}

std::vector<Finding> Check(const std::vector<uint8_t>& bytes) {
  // std::get throws if the reader returns another alternative, so even a patch with a wrong magic
  // has to parse before it can be judged.
  return CheckPatch(std::get<PatchFile>(ReadPatchFile(bytes)));
}

TEST(PatchCheck, APatchAsTheProgramWritesItIsClean) {
  EXPECT_TRUE(Check(CleanPatch()).empty());
  // The status is 0 without findings, 1 when the worst is a warning and 2 when there is an error.
  EXPECT_EQ(CheckStatus({}), 0);
}

// One way to damage the clean patch, and the finding it must cause. The field has to match
// exactly, the words only as a part of the reason.
struct Crafted {
  const char* label;
  std::function<void(std::vector<uint8_t>&)> craft;
  Severity severity;
  const char* field;
  const char* words;  // a part of the reason
};

void SetModes(std::vector<uint8_t>& bytes, uint8_t set, uint8_t clear = 0) {
  // Clearing comes after setting, so a bit named in both arguments ends up cleared.
  gf1::Put(bytes, gf1::kModes, static_cast<uint8_t>((gf1::Get(bytes, gf1::kModes) | set) & ~clear));
}

// The entries overwrite single header fields or resize the file. Lengths are in bytes: the loop
// end of 602 passes the 600 of the wave, and a loop start of 400 meets the loop end and leaves
// nothing between them.
const Crafted kCrafted[] = {
    {"wrong magic", [](auto& b) { b[3] = 'X'; }, Severity::kError, "magic", "refuse"},
    {"wrong identifier", [](auto& b) { b[gf1::kIdentifier.offset + 3] = '1'; }, Severity::kError,
     "identifier", "refuse"},
    {"two instruments", [](auto& b) { gf1::Put(b, gf1::kInstrumentCount, 2); }, Severity::kError,
     "instruments", "more than one"},
    {"two layers", [](auto& b) { gf1::Put(b, gf1::kLayerCount, 2); }, Severity::kError, "layers",
     "more than one"},
    {"no wave", [](auto& b) { gf1::Put(b, gf1::kWaveCount, 0); }, Severity::kError, "waves",
     "no wave"},
    {"a wave record missing", [](auto& b) { gf1::Put(b, gf1::kWaveCount, 2); }, Severity::kError,
     "wave 2", "ends before its record"},
    {"size beyond the data", [](auto& b) { b.resize(b.size() - 2); }, Severity::kError,
     "wave 1 size", "the file holds 598"},
    {"empty wave", [](auto& b) { gf1::Put(b, gf1::kWaveSize, 0u); }, Severity::kError,
     "wave 1 size", "0 bytes"},
    {"odd 16-bit size", [](auto& b) { gf1::Put(b, gf1::kWaveSize, 599u); }, Severity::kError,
     "wave 1 size", "odd"},
    {"longer than TiMidity++ plays",
     [](auto& b) {
       // 2 << 20 bytes are 1,048,576 samples of 16 bits.
       gf1::Put(b, gf1::kWaveSize, 2u << 20);
       // The data has to grow with the announced size; otherwise the wave would be reported as
       // running past the end of the file.
       b.resize(gf1::kSampleDataOffset + (2u << 20));
     },
     Severity::kError, "wave 1 size", "1048576 samples"},
    {"loop end beyond the wave", [](auto& b) { gf1::Put(b, gf1::kLoopEnd, 602u); },
     Severity::kError, "wave 1 loop end", "beyond the wave's 600"},
    {"empty loop", [](auto& b) { gf1::Put(b, gf1::kLoopStart, 400u); }, Severity::kError,
     "wave 1 loop", "empty loop"},
    {"odd loop start", [](auto& b) { gf1::Put(b, gf1::kLoopStart, 3u); }, Severity::kWarning,
     "wave 1 loop", "odd byte position"},
    {"sample rate 0", [](auto& b) { gf1::Put(b, gf1::kSampleRate, uint16_t{0}); }, Severity::kError,
     "wave 1 sample rate", "crash"},
    {"root 0", [](auto& b) { gf1::Put(b, gf1::kRootFrequency, 0u); }, Severity::kError,
     "wave 1 root frequency", "crashes"},
    // An eighth letter of the name: 't' (0x74) starts the loop 4/16 later and ends it
    // 7/16 later, 3/16 of a sample longer in 200: 1.62 cents flat.
    {"loop fractions",
     [](auto& b) {
       // The name field holds seven letters, and the byte after it holds the loop fractions, so an
       // eighth letter would land there.
       gf1::PutText(b, gf1::kWaveName, "sonofle");
       // The low digit of 0x74 moves the loop start, the high digit its end.
       gf1::Put(b, gf1::kLoopFractions, 't');
     },
     Severity::kWarning, "wave 1 loop fractions", "1.62 cents flat (it looks like"},
    {"scale factor", [](auto& b) { gf1::Put(b, gf1::kScaleFactor, uint16_t{512}); },
     Severity::kWarning, "wave 1 scale factor", "WildMIDI"},
    {"silent envelope",
     [](auto& b) {
       for (auto& offset : gf1::Bytes(std::span(b), gf1::kEnvelopeOffsets)) offset = 0;
     },
     Severity::kWarning, "wave 1 envelope", "silence"},
    {"envelope of a wave that does not loop", [](auto& b) { SetModes(b, 0, modes::kLooping); },
     Severity::kWarning, "wave 1 envelope", "does not loop"},
    {"envelope ending at 100", [](auto& b) { b[gf1::kEnvelopeOffsets.offset + 5] = 100; },
     Severity::kWarning, "wave 1 envelope", "last offset is 100"},
    {"fast release", [](auto& b) { SetModes(b, modes::kFastRelease); }, Severity::kWarning,
     "wave 1 modes", "fast release"},
    {"backward without looping", [](auto& b) { SetModes(b, modes::kBackward, modes::kLooping); },
     Severity::kWarning, "wave 1 modes", "backward without looping"},
    // The program's default rates: 60 (1.5 ms a sweep) for the 4th stage, 160 (184 ms)
    // for the 5th.
    {"release rates that differ", [](auto& b) { b[gf1::kEnvelopeRates.offset + 4] = 160; },
     Severity::kWarning, "wave 1 release", "the 5th (160"},
};

class CraftedPatch : public ::testing::TestWithParam<Crafted> {};

TEST_P(CraftedPatch, IsReportedWithItsFieldAndWhy) {
  const Crafted& crafted = GetParam();
  std::vector<uint8_t> bytes = CleanPatch();
  crafted.craft(bytes);
  const std::vector<Finding> findings = Check(bytes);
  // One finding has to match in field, severity and words together; further findings are allowed.
  const auto found = std::find_if(findings.begin(), findings.end(), [&](const Finding& f) {
    return f.field == crafted.field && f.severity == crafted.severity &&
           f.why.find(crafted.words) != std::string::npos;
  });
  // Lists all findings, so a failure shows what was reported instead.
  std::string all;
  for (const Finding& f : findings) all += f.field + ": " + f.why + "\n";
  EXPECT_NE(found, findings.end()) << all;
  // A warning case also fails here if the damage causes an error somewhere else, because the
  // status would then be 2.
  EXPECT_EQ(CheckStatus(findings), crafted.severity == Severity::kError ? 2 : 1) << all;
}

struct CraftedName {
  // Test names may hold only letters, digits and underscores, so "odd 16-bit size" becomes
  // "odd_16_bit_size". Labels must stay distinct after this replacement.
  std::string operator()(const ::testing::TestParamInfo<Crafted>& crafted) const {
    std::string name = crafted.param.label;
    for (char& c : name) {
      // The cast keeps a negative char out of isalnum, where it would be undefined behaviour.
      if (!std::isalnum(static_cast<unsigned char>(c))) c = '_';
    }
    return name;
  }
};

INSTANTIATE_TEST_SUITE_P(, CraftedPatch, ::testing::ValuesIn(kCrafted), CraftedName());

// Fractions that move both loop points alike leave the loop's length, and the pitch.
TEST(PatchCheck, LoopFractionsThatShiftTheLoopAloneAreNoFault) {
  std::vector<uint8_t> bytes = CleanPatch();
  // 0x55 moves the start and the end by 5/16 each, so the loop stays 200 samples long.
  gf1::Put(bytes, gf1::kLoopFractions, 0x55);
  EXPECT_TRUE(Check(bytes).empty());
}

}  // namespace
}  // namespace sonoflet::pat
