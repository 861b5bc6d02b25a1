// Patches made by other tools through F4 and Esc, unchanged: every patch of Debian's
// freepats set (looped, one-shot and ping-pong, signed and unsigned, up to 21 samples
// each, waves far longer than the editor's buffer) must come out with a header that
// agrees with its data and play in TiMidity++ and WildMIDI. The kinds the set lacks
// (8-bit, 8-bit unsigned, 16-bit unsigned) and waves longer than the buffer with loops
// before, across and beyond the cut are made here.

#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <numbers>
#include <optional>
#include <span>
#include <string>
#include <tuple>
#include <vector>

#include "patchfile/gf1_layout.h"
#include "support/players.h"
#include "support/run_program.h"

namespace sonoflet::testing {
namespace {

namespace fs = std::filesystem;

// Where Debian's freepats package installs its patches (tools/install-deps installs it).
const fs::path kPatchSetFolder = "/usr/share/midi/freepats";

constexpr uint32_t kBufferSamples = 30002;  // what the editor holds of a wave

std::vector<fs::path> PatchSet() {
  std::vector<fs::path> patches;
  std::error_code error;
  for (fs::recursive_directory_iterator it(kPatchSetFolder, error), end; !error && it != end;
       it.increment(error)) {
    if (it->is_regular_file() && it->path().extension() == ".pat") patches.push_back(it->path());
  }
  std::sort(patches.begin(), patches.end());
  return patches;
}

// The patch through F4 ("in" to "out") and Esc at once, as the bytes saved.
std::vector<uint8_t> ThroughF4(const ScratchDirectory& dir, const std::vector<uint8_t>& patch,
                               std::string& report) {
  dir.WriteBytes("in.pat", patch);
  const RunResult result = RunScript(dir, "F4 \"out\" Enter \"in\" Enter Esc \"*\" Enter Esc");
  report = "status " + std::to_string(result.status) + ": " + result.standard_error;
  if (result.status != 9 || !dir.Exists("out.pat")) return {};
  return dir.ReadBytes("out.pat");
}

struct SavedWave {
  uint32_t wave_bytes = 0;
  uint32_t loop_start_bytes = 0;
  uint32_t loop_end_bytes = 0;
  uint8_t modes = 0;
};

// A header a player can play: one sample of signed 16-bit data, its wave size the bytes
// that follow, its loop inside them, in the fields' full four bytes; a loop that plays
// keeps at least one sample (an empty one hangs TiMidity++ and crashes WildMIDI) and a
// ping-pong loop ends before the last byte (WildMIDI reads the sample at its end).
SavedWave ExpectConsistentHeader(const std::vector<uint8_t>& saved) {
  SavedWave wave;
  EXPECT_GE(saved.size(), gf1::kHeaderSize);
  if (saved.size() < gf1::kHeaderSize) return wave;
  wave.wave_bytes = gf1::Get(saved, gf1::kWaveSize);
  wave.loop_start_bytes = gf1::Get(saved, gf1::kLoopStart);
  wave.loop_end_bytes = gf1::Get(saved, gf1::kLoopEnd);
  wave.modes = gf1::Get(saved, gf1::kModes);
  EXPECT_EQ(wave.wave_bytes, saved.size() - gf1::kHeaderSize);
  EXPECT_EQ(wave.wave_bytes % 2, 0u);
  EXPECT_LE(wave.loop_start_bytes, wave.loop_end_bytes);
  EXPECT_LE(wave.loop_end_bytes, wave.wave_bytes);
  const bool looping = (wave.modes & gf1::modes::kLooping) != 0;
  if (looping) {
    EXPECT_LT(wave.loop_start_bytes, wave.loop_end_bytes);
  }
  if (looping && (wave.modes & gf1::modes::kBidirectional) != 0) {
    EXPECT_LT(wave.loop_end_bytes, wave.wave_bytes);
  }
  EXPECT_EQ(wave.modes & (gf1::modes::kSixteenBit | gf1::modes::kUnsigned),
            gf1::modes::kSixteenBit);
  EXPECT_EQ(gf1::Get(saved, gf1::kWaveCount), 1);
  return wave;
}

// The RMS of the loudest 10 ms: a short drum counts as well as a held note.
double LoudestRms(const Audio& audio) {
  double loudest = 0.0;
  for (double from_s = 0.0; from_s < audio.seconds(); from_s += 0.01) {
    loudest = std::max(loudest, Rms(Stretch(audio, from_s, from_s + 0.01)));
  }
  return loudest;
}

// The player takes the patch without complaint and without hanging, and sounds it.
std::optional<Audio> ExpectPlays(Player player, const fs::path& patch, const MidiSong& song,
                                 const std::string& stem) {
  SCOPED_TRACE(std::string(PlayerName(player)) + " with " + patch.filename().string());
  const Rendering rendering = Render(player, patch, song, patch.parent_path(), stem);
  EXPECT_TRUE(rendering.ran) << rendering.output;
  EXPECT_EQ(RejectionLines(rendering.output, rendering.config), std::vector<std::string>{})
      << rendering.output;
  EXPECT_TRUE(rendering.audio.has_value()) << "no WAV file\n" << rendering.output;
  if (rendering.audio) {
    EXPECT_GT(LoudestRms(*rendering.audio), kSilenceRms) << "silent";
  }
  return rendering.audio;
}

// --- the set ---------------------------------------------------------------------------

TEST(PatchSet, IsInstalled) {
  EXPECT_FALSE(PatchSet().empty())
      << "no patches in " << kPatchSetFolder << ": install freepats (tools/install-deps)";
}

class PatchSetThroughF4 : public ::testing::TestWithParam<fs::path> {};

TEST_P(PatchSetThroughF4, SavesAConsistentPatchThatBothPlayersPlay) {
  const fs::path& original = GetParam();
  ScratchDirectory dir;
  std::ifstream in(original, std::ios::binary);
  const std::vector<uint8_t> bytes{std::istreambuf_iterator<char>(in),
                                   std::istreambuf_iterator<char>()};
  ASSERT_GE(bytes.size(), gf1::kHeaderSize);
  std::string report;
  const std::vector<uint8_t> saved = ThroughF4(dir, bytes, report);
  ASSERT_FALSE(saved.empty()) << report;
  const SavedWave wave = ExpectConsistentHeader(saved);
  // The first sample's wave as the file announces it (all four bytes), cut to the buffer.
  const uint32_t bytes_per_sample = (gf1::Get(bytes, gf1::kModes) & 1) != 0 ? 2 : 1;
  const uint32_t samples = gf1::Get(bytes, gf1::kWaveSize) / bytes_per_sample;
  EXPECT_EQ(wave.wave_bytes, 2 * std::min(samples, kBufferSamples));
  for (const Player player : {Player::kTimidity, Player::kWildMidi}) {
    ExpectPlays(player, dir.path() / "out.pat", OneNote(60, 0.5), PlayerName(player));
  }
}

std::string PatchName(const ::testing::TestParamInfo<fs::path>& info) {
  std::string name =
      info.param.parent_path().filename().string() + "_" + info.param.stem().string();
  for (char& c : name) {
    if (!std::isalnum(static_cast<unsigned char>(c))) c = '_';
  }
  return name;
}

INSTANTIATE_TEST_SUITE_P(Freepats, PatchSetThroughF4, ::testing::ValuesIn(PatchSet()), PatchName);
GTEST_ALLOW_UNINSTANTIATED_PARAMETERIZED_TEST(PatchSetThroughF4);

// --- patches made here ----------------------------------------------------------------

struct Crafted {
  const char* label;
  bool sixteen_bit = true;
  bool unsigned_data = false;
  uint32_t samples = 1201;
  uint32_t loop_start = 200;  // samples
  uint32_t loop_end = 1200;
  uint8_t loop_modes = gf1::modes::kLooping;
};

// One sample of a 440 Hz tone (periods of 100 samples at 44,000 Hz, root 440 Hz) in the
// crafted form, with its header's other fields as a patch editor writes them.
std::vector<uint8_t> CraftedPatch(const Crafted& c) {
  const uint32_t width = c.sixteen_bit ? 2 : 1;
  std::vector<uint8_t> bytes(gf1::kHeaderSize, 0);
  gf1::PutText(bytes, gf1::kMagic, "GF1PATCH110");
  gf1::PutText(bytes, gf1::kIdentifier, "ID#000002");
  gf1::Put(bytes, gf1::kInstrumentCount, 1);
  gf1::Put(bytes, gf1::kVoiceCount, 14);
  gf1::Put(bytes, gf1::kChannelCount, 1);
  gf1::Put(bytes, gf1::kWaveformCount, 1);
  gf1::Put(bytes, gf1::kMasterVolume, 127);
  gf1::Put(bytes, gf1::kLayerCount, 1);
  gf1::Put(bytes, gf1::kWaveCount, 1);
  gf1::Put(bytes, gf1::kWaveSize, width * c.samples);
  gf1::Put(bytes, gf1::kLoopStart, width * c.loop_start);
  gf1::Put(bytes, gf1::kLoopEnd, width * c.loop_end);
  gf1::Put(bytes, gf1::kSampleRate, 44000);
  gf1::Put(bytes, gf1::kLowFrequency, 11116);
  gf1::Put(bytes, gf1::kHighFrequency, 12574617);
  gf1::Put(bytes, gf1::kRootFrequency, 440000);
  gf1::Put(bytes, gf1::kTune, 512);
  gf1::Put(bytes, gf1::kBalance, 7);
  const uint8_t envelope[] = {63, 31, 199, 60, 160, 254, 246, 244, 246, 9, 8, 9};
  std::copy(std::begin(envelope), std::end(envelope),
            gf1::Bytes(std::span<uint8_t>(bytes), gf1::kEnvelope).begin());
  const int modes = c.loop_modes | gf1::modes::kSustain | gf1::modes::kEnvelope |
                    (c.sixteen_bit ? gf1::modes::kSixteenBit : 0) |
                    (c.unsigned_data ? gf1::modes::kUnsigned : 0);
  gf1::Put(bytes, gf1::kModes, static_cast<uint8_t>(modes));
  gf1::Put(bytes, gf1::kScaleFrequency, 60);
  gf1::Put(bytes, gf1::kScaleFactor, 1024);
  const double full_scale = c.sixteen_bit ? 27000.0 : 105.0;
  for (uint32_t i = 0; i < c.samples; ++i) {
    const double phase = 2.0 * std::numbers::pi * i / 100.0;
    const auto value = static_cast<int>(
        std::lround(full_scale * (0.75 * std::sin(phase) + 0.25 * std::sin(3.0 * phase))));
    if (c.sixteen_bit) {
      const auto word = static_cast<uint16_t>(c.unsigned_data ? value + 32768 : value);
      bytes.push_back(static_cast<uint8_t>(word & 0xFF));
      bytes.push_back(static_cast<uint8_t>(word >> 8));
    } else {
      bytes.push_back(static_cast<uint8_t>(c.unsigned_data ? value + 128 : value));
    }
  }
  return bytes;
}

void PrintTo(const Crafted& crafted, std::ostream* out) {
  *out << crafted.label;
}

// 8-bit and unsigned data come out of F4 and Esc as signed 16-bit data that sound the
// same: the players render the saved patch as they render the original.
const Crafted kKinds[] = {
    {"EightBit", false, false},
    {"EightBitUnsigned", false, true},
    {"SixteenBitUnsigned", true, true},
};

class KindsThroughF4 : public ::testing::TestWithParam<std::tuple<Crafted, Player>> {};

TEST_P(KindsThroughF4, KeepTheirSound) {
  const auto& [crafted, player] = GetParam();
  ScratchDirectory dir;
  const std::vector<uint8_t> original = CraftedPatch(crafted);
  std::string report;
  const std::vector<uint8_t> saved = ThroughF4(dir, original, report);
  ASSERT_FALSE(saved.empty()) << report;
  ExpectConsistentHeader(saved);
  const auto before = ExpectPlays(player, dir.path() / "in.pat", OneNote(69), "original");
  const auto after = ExpectPlays(player, dir.path() / "out.pat", OneNote(69), "saved");
  ASSERT_TRUE(before && after);
  const std::vector<double> a = Stretch(*before, 0.1, 0.9);
  const std::vector<double> b = Stretch(*after, 0.1, 0.9);
  ASSERT_EQ(a.size(), b.size());
  std::vector<double> difference(a.size());
  for (std::size_t i = 0; i < a.size(); ++i) difference[i] = a[i] - b[i];
  EXPECT_LT(Rms(difference), 0.01 * Rms(a)) << "the saved patch sounds different";
}

INSTANTIATE_TEST_SUITE_P(, KindsThroughF4,
                         ::testing::Combine(::testing::ValuesIn(kKinds), BothPlayers()),
                         CaseAndPlayerName());

// Waves of 40,000 samples: the first 30,002 are loaded. A loop before the cut stays, one
// across it ends at the last loaded sample (ping-pong as well), one beyond it is dropped
// and the saved patch plays once.
struct LongWave {
  Crafted crafted;
  uint32_t loop_start_bytes;  // saved
  uint32_t loop_end_bytes;
  bool looping;
};

const LongWave kLongWaves[] = {
    {{"LoopBefore", true, false, 40000, 1000, 20000}, 2000, 40000, true},
    {{"LoopAcross", true, false, 40000, 20000, 35000}, 40000, 60002, true},
    {{"PingPongAcross", true, false, 40000, 20000, 35000,
      gf1::modes::kLooping | gf1::modes::kBidirectional},
     40000,
     60002,
     true},
    {{"EightBitLoopAcross", false, true, 40000, 20000, 35000}, 40000, 60002, true},
    {{"LoopBeyond", true, false, 40000, 32000, 38000}, 0, 60004, false},
};

void PrintTo(const LongWave& wave, std::ostream* out) {
  *out << wave.crafted.label;
}

class LongWavesThroughF4 : public ::testing::TestWithParam<std::tuple<LongWave, Player>> {
 public:
  struct Name {
    std::string operator()(const ::testing::TestParamInfo<ParamType>& info) const {
      return std::string(std::get<0>(info.param).crafted.label) + "_" +
             PlayerName(std::get<1>(info.param));
    }
  };
};

TEST_P(LongWavesThroughF4, KeepALoopInsideTheLoadedWaveAndPlay) {
  const auto& [wave, player] = GetParam();
  ScratchDirectory dir;
  std::string report;
  const std::vector<uint8_t> saved = ThroughF4(dir, CraftedPatch(wave.crafted), report);
  ASSERT_FALSE(saved.empty()) << report;
  const SavedWave header = ExpectConsistentHeader(saved);
  EXPECT_EQ(header.wave_bytes, 2 * kBufferSamples);
  EXPECT_EQ(header.loop_start_bytes, wave.loop_start_bytes);
  EXPECT_EQ(header.loop_end_bytes, wave.loop_end_bytes);
  EXPECT_EQ((header.modes & gf1::modes::kLooping) != 0, wave.looping);
  const auto audio = ExpectPlays(player, dir.path() / "out.pat", OneNote(69), "saved");
  if (!audio) return;
  // Even the one-shot lasts 0.68 s at 44,000 Hz.
  const auto measured = MeasureFrequencyHz(*audio, 0.1, 0.6);
  ASSERT_TRUE(measured.has_value()) << "no steady pitch";
  EXPECT_NEAR(*measured / 440.0, 1.0, 0.005) << *measured << " Hz";
}

INSTANTIATE_TEST_SUITE_P(, LongWavesThroughF4,
                         ::testing::Combine(::testing::ValuesIn(kLongWaves), BothPlayers()),
                         LongWavesThroughF4::Name());

}  // namespace
}  // namespace sonoflet::testing
