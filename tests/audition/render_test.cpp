/*
 * Builds GF1 patches in memory, has RenderSong play them and measures the pitch, level and length
 * of what comes back. The result holds either a Sound or a RenderProblem, so a test picks the
 * alternative before reading it. Pitch is measured in windows inside each note, clear of its start
 * and end. The refusal cases spoil one good patch in different ways, and the last two tests point
 * TMPDIR elsewhere to watch the renderer's private folder.
 */
#include "audition/render.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <optional>
#include <string>
#include <vector>

#include "midi/songs.h"
#include "patchfile/gf1_layout.h"
#include "patchfile/patch_header.h"
#include "support/audio.h"
#include "support/run_program.h"

namespace sonoflet {
namespace {

// A patch as the program makes them: three periods of 100 samples of a sine (440 Hz at
// the header's 44,000 Hz), the loop over the first two, the default parameters.
std::vector<uint8_t> SinePatch(const PatchSettings& settings = {}) {
  // Sizes are in bytes, two to a sample: the wave takes 600, and a loop end of 400 is sample 200,
  // the end of the second period.
  constexpr uint32_t kSamples = 300;
  const AnnouncedSizes sizes{2 * kSamples, 0, 400};
  const auto header = PatchHeaderBytes(settings, sizes);
  std::vector<uint8_t> bytes(header.begin(), header.end());
  for (uint32_t i = 0; i < kSamples; ++i) {
    // Samples are stored low byte first. At i = 25 the sine peaks at 20000, 0x4E20, stored as 0x20
    // 0x4E; going through uint16_t keeps the bit pattern of negative values.
    const auto value = static_cast<int16_t>(std::lround(20000.0 * std::sin(2 * M_PI * i / 100.0)));
    bytes.push_back(static_cast<uint8_t>(static_cast<uint16_t>(value) & 0xFFu));
    bytes.push_back(static_cast<uint8_t>(static_cast<uint16_t>(value) >> 8));
  }
  return bytes;
}

testing::Audio AudioOf(const Sound& sound) {
  return testing::AudioOf(sound.samples, kSoundChannels, kSoundRateHz);
}

// A refusal is recorded as a failure and gives an empty Sound. ADD_FAILURE is used because gtest's
// fatal assertions need a function returning void.
Sound Rendered(const std::vector<uint8_t>& patch, const MidiSong& song) {
  auto rendered = RenderSong(patch, song);
  if (auto* problem = std::get_if<RenderProblem>(&rendered)) {
    ADD_FAILURE() << "not rendered: " << static_cast<int>(*problem);
    return {};
  }
  return std::get<Sound>(std::move(rendered));
}

// Sets $TMPDIR for the life of the instance.
class TemporaryFolderVariable {
 public:
  // The old value is copied into a string, since setenv may invalidate the pointer getenv
  // returned.
  explicit TemporaryFolderVariable(const std::string& value) {
    if (const char* old = std::getenv("TMPDIR")) old_ = old;
    setenv("TMPDIR", value.c_str(), 1);
  }
  // A variable that was unset before is removed again, not left behind empty.
  ~TemporaryFolderVariable() {
    if (old_) {
      setenv("TMPDIR", old_->c_str(), 1);
    } else {
      unsetenv("TMPDIR");
    }
  }

 private:
  std::optional<std::string> old_;
};

TEST(RenderSong, ANoteSoundsAtItsPitchForItsHalfSecondThenItsReleaseEndsIt) {
  for (const auto& [key, frequency_hz] : {std::pair{69, 440.0}, {60, 261.626}, {84, 1046.5}}) {
    SCOPED_TRACE(key);
    const Sound sound = Rendered(SinePatch(), NoteSong(key));
    const testing::Audio audio = AudioOf(sound);
    const auto measured = testing::MeasureFrequencyHz(audio, 0.1, 0.45);
    ASSERT_TRUE(measured.has_value());
    // The tolerance is half a percent, about 2.2 Hz at 440 Hz. Neighbouring keys lie nearly 6
    // percent apart, so a wrong key fails.
    EXPECT_NEAR(*measured / frequency_hz, 1.0, 0.005) << *measured;
    EXPECT_GT(testing::Rms(testing::Stretch(audio, 0.1, 0.45)), 1000.0);
    // The default envelope releases within a few tenths of a second, and the silence
    // after the release is not kept.
    EXPECT_GT(audio.seconds(), 0.5);
    EXPECT_LT(audio.seconds(), 0.5 + kLongestReleaseMs / 1000.0);
    EXPECT_NE(sound.samples.back(), 0);
  }
}

TEST(RenderSong, TheScaleIsItsFifteenNotesInTune) {
  const testing::Audio audio = AudioOf(Rendered(SinePatch(), ScaleSong()));
  const MidiSong scale = ScaleSong();
  EXPECT_GT(audio.seconds(), 7.45);
  for (const MidiNote& note : scale.notes) {
    // 960 ticks make one second, so a note at tick 480 starts at 0.5 s.
    const double start_s = note.start_ticks / 960.0;
    // Equal temperament from key 69: key 60 gives 440 x 2^(-9/12), about 261.63 Hz.
    const double expected_hz = 440.0 * std::pow(2.0, (note.key - 69) / 12.0);
    const auto measured = testing::MeasureFrequencyHz(audio, start_s + 0.1, start_s + 0.4);
    ASSERT_TRUE(measured.has_value()) << note.key;
    EXPECT_NEAR(*measured / expected_hz, 1.0, 0.005) << note.key << ": " << *measured;
  }
}

TEST(RenderSong, AReleaseLongerThanTheLimitIsCutThereAndFadedOut) {
  PatchSettings slow;
  // The three release rates as slow as they get: the slowest range (the top two bits),
  // the smallest step.
  slow.patch_parameters[9] = slow.patch_parameters[10] = slow.patch_parameters[11] = 0xC1;
  const Sound sound = Rendered(SinePatch(slow), NoteSong(69));
  EXPECT_NEAR(static_cast<double>(sound.Frames()) / kSoundRateHz, 0.5 + kLongestReleaseMs / 1000.0,
              0.01);
  // The fade reaches exactly zero at the cut, whereas a release that ends by itself is trimmed to
  // a last sample other than zero.
  EXPECT_EQ(sound.samples.back(), 0);
  // Still sounding at 2.3 s, so the length comes from the limit and not from an envelope that had
  // already died away.
  EXPECT_GT(testing::Rms(testing::Stretch(AudioOf(sound), 2.3, 2.4)), 100.0);
}

TEST(RenderSong, PatchesThePlayerCannotReadSafelyAreRefused) {
  const std::vector<uint8_t> good = SinePatch();
  using Header = std::array<uint8_t, gf1::kHeaderSize>;
  // One way to spoil the good patch: change edits a copy of its header, then the file is cut to
  // size bytes.
  struct Case {
    const char* what;
    void (*change)(Header&);
    std::size_t size;  // the bytes of the file kept
  };
  const std::size_t whole = good.size();
  const Case cases[] = {
      {"shorter than a header", [](Header&) {}, 300},
      {"no samples",
       [](Header& h) {
         gf1::Put(h, gf1::kWaveSize, 0);
         // The loop end is cleared too, so that the empty wave is the reason for the refusal and
         // not a loop reaching past it.
         gf1::Put(h, gf1::kLoopEnd, 0);
       },
       gf1::kHeaderSize},
      {"samples missing", [](Header&) {}, whole - 2},
      {"loop end past the wave", [](Header& h) { gf1::Put(h, gf1::kLoopEnd, 602); }, whole},
      {"loop start past the wave", [](Header& h) { gf1::Put(h, gf1::kLoopStart, 700); }, whole},
      {"two waves", [](Header& h) { gf1::Put(h, gf1::kWaveCount, 2); }, whole},
      {"not a patch", [](Header& h) { h[0] = 'X'; }, whole},
      {"two instruments", [](Header& h) { gf1::Put(h, gf1::kInstrumentCount, 2); }, whole},
  };
  // The unchanged patch is readable, so each refusal below comes from its own change.
  EXPECT_TRUE(PlayerCanReadPatch(good));
  for (const Case& c : cases) {
    Header header;
    std::copy_n(good.begin(), header.size(), header.begin());
    c.change(header);
    std::vector<uint8_t> patch(header.begin(), header.end());
    patch.insert(patch.end(), good.begin() + gf1::kHeaderSize, good.end());
    patch.resize(c.size);
    auto rendered = RenderSong(patch, NoteSong(69));
    ASSERT_TRUE(std::holds_alternative<RenderProblem>(rendered)) << c.what;
    EXPECT_EQ(std::get<RenderProblem>(rendered), RenderProblem::kPatchRefused) << c.what;
  }
  // A sound after a refusal is rendered as ever.
  EXPECT_GT(Rendered(good, NoteSong(69)).Frames(), 0u);
}

TEST(RenderSong, ThePrivateFolderIsGoneAfterwardsWhateverTheOutcome) {
  testing::ScratchDirectory scratch;
  // Declared after scratch and so destroyed first: TMPDIR is restored before the folder it names
  // goes away.
  const TemporaryFolderVariable tmpdir(scratch.path().string());
  std::vector<uint8_t> not_a_patch = SinePatch();
  not_a_patch[0] = 'X';
  EXPECT_TRUE(std::holds_alternative<Sound>(RenderSong(SinePatch(), NoteSong(69))));
  EXPECT_TRUE(std::holds_alternative<RenderProblem>(RenderSong(not_a_patch, NoteSong(69))));
  EXPECT_TRUE(std::filesystem::is_empty(scratch.path()));
}

TEST(RenderSong, WithoutAPlaceForItsFolderNothingIsRendered) {
  // The parent folder does not exist, so no private folder can be made, and the problem reported
  // differs from that of a bad patch.
  const TemporaryFolderVariable tmpdir("/nonexistent/sonoflet-test");
  const auto rendered = RenderSong(SinePatch(), NoteSong(69));
  ASSERT_TRUE(std::holds_alternative<RenderProblem>(rendered));
  EXPECT_EQ(std::get<RenderProblem>(rendered), RenderProblem::kNoPrivateFolder);
}

}  // namespace
}  // namespace sonoflet
