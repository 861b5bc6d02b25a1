// The measurements the player tests rely on, checked on signals of known pitch.

#include "support/audio.h"

#include <gtest/gtest.h>

#include <cmath>
#include <numbers>
#include <string>
#include <vector>

#include "support/players.h"
#include "support/run_program.h"

namespace sonoflet::testing {
namespace {

// Samples one cycle of `wave`, a function of the phase from 0 up to but not including 1, over and
// over at 44100 Hz.
Audio Tone(double frequency_hz, double seconds, auto wave) {
  Audio audio;
  audio.sample_rate_hz = 44100;
  const auto count = static_cast<std::size_t>(seconds * audio.sample_rate_hz);
  for (std::size_t i = 0; i < count; ++i) {
    // Worked out from i each time, so rounding errors don't add up and shift the pitch over a long
    // tone.
    const double phase = frequency_hz * static_cast<double>(i) / audio.sample_rate_hz;
    audio.samples.push_back(8000.0 * wave(phase - std::floor(phase)));
  }
  return audio;
}

TEST(MeasureFrequency, FindsTheFundamentalOfTonesOfKnownPitch) {
  const double two_pi = 2.0 * std::numbers::pi;
  auto sine = [&](double p) { return std::sin(two_pi * p); };
  // Mostly second harmonic: the period is still the whole cycle, not half of it.
  auto strong_octave = [&](double p) {
    return 0.3 * std::sin(two_pi * p) + std::sin(2 * two_pi * p);
  };
  auto square = [](double p) { return p < 0.5 ? 1.0 : -1.0; };
  // High for a tenth of the cycle; the low level of -0.1 keeps the mean near zero (0.1 - 0.09 =
  // 0.01).
  auto pulse = [](double p) { return p < 0.1 ? 1.0 : -0.1; };
  // 440 * 1.004 is 441.76 Hz, off by eight times the tolerance below, so a result snapped to the
  // nearest note would fail.
  for (double hz : {110.0, 220.0, 261.63, 440.0, 440.0 * 1.004, 880.0, 1760.0}) {
    for (auto* name : {"sine", "octave", "square", "pulse"}) {
      const std::string kind = name;
      const Audio audio = kind == "sine"     ? Tone(hz, 0.6, sine)
                          : kind == "octave" ? Tone(hz, 0.6, strong_octave)
                          : kind == "square" ? Tone(hz, 0.6, square)
                                             : Tone(hz, 0.6, pulse);
      // The stretch stays inside the 0.6 seconds of the tone.
      const auto measured = MeasureFrequencyHz(audio, 0.05, 0.55);
      ASSERT_TRUE(measured.has_value()) << kind << " " << hz;
      EXPECT_NEAR(*measured / hz, 1.0, 0.0005) << kind << " " << hz;
    }
  }
}

TEST(MeasureFrequency, SilenceAndNoiseHaveNoPitch) {
  Audio silence;
  silence.sample_rate_hz = 44100;
  // A steady 3.0, not zero: a constant offset has no pitch either.
  silence.samples.assign(44100, 3.0);
  EXPECT_FALSE(MeasureFrequencyHz(silence, 0.1, 0.9).has_value());

  Audio noise = silence;
  uint32_t seed = 1;
  for (double& s : noise.samples) {
    // Unsigned arithmetic wraps at 32 bits, so the noise is the same on each run. The upper half
    // is used because the low bits of such a generator repeat after short periods, which could
    // pass for a pitch. The first sample is 134775814 >> 16 = 2056.
    seed = seed * 134775813u + 1u;
    s = static_cast<double>(static_cast<int16_t>(seed >> 16));
  }
  EXPECT_FALSE(MeasureFrequencyHz(noise, 0.1, 0.9).has_value());
}

TEST(ReadWav, ReadsStereoAsTheMeanOfItsChannelsAndSkipsOtherChunks) {
  ScratchDirectory scratch;
  // The low n bytes of v, lowest first, as WAV files store numbers: le(1000, 2) is E8 03.
  auto le = [](uint32_t v, int n) {
    std::string s;
    for (int i = 0; i < n; ++i) s += static_cast<char>((v >> (8 * i)) & 0xFF);
    return s;
  };
  // PCM, two channels, 22050 frames a second, 88200 bytes a second, 4 bytes a frame, 16 bits a
  // sample.
  const std::string format =
      le(1, 2) + le(2, 2) + le(22050, 4) + le(88200, 4) + le(4, 2) + le(16, 2);
  // Two frames, left before right. The second is -1 and -3, so its mean of -2 also shows that
  // samples are read as signed.
  const std::string data = le(1000, 2) + le(3000, 2) + le(0xFFFF, 2) + le(0xFFFD, 2);
  // The LIST chunk has an odd length of 3, so a pad byte that the length doesn't count follows it.
  // A reader that skips only 3 bytes would miss the start of "fmt ".
  const std::string body = "WAVE" + std::string("LIST") + le(3, 4) + "abc" + '\0' + "fmt " +
                           le(16, 4) + format + "data" + le(8, 4) + data;
  scratch.Write("t.wav", "RIFF" + le(static_cast<uint32_t>(body.size()), 4) + body);
  const auto audio = ReadWav((scratch.path() / "t.wav").string());
  ASSERT_TRUE(audio.has_value());
  EXPECT_EQ(audio->sample_rate_hz, 22050);
  EXPECT_EQ(audio->samples, (std::vector<double>{2000.0, -2.0}));
  // The header is right, but no format or data chunk follows.
  scratch.Write("n.wav", "RIFF....WAVEjunk");
  EXPECT_FALSE(ReadWav((scratch.path() / "n.wav").string()).has_value());
}

TEST(RejectionLines, CatchTheWordsOfARejectedPatchAndNothingOfAGoodPlay) {
  // What TiMidity++ 2.14 says about a truncated and a missing patch.
  const std::string rejected =
      "Playing a4.mid\nMIDI file: a4.mid\nToo small this patch length: 65 < 600\n"
      "Error reading sample 0\nCouldn't load instrument bad.pat (tone bank 0, program 0)\n"
      "Instrument `missing.pat' can't be found.\nNotes cut: 0\n";
  // The four lines from "Too small" to "can't be found"; the lines around them are ordinary
  // output.
  EXPECT_EQ(RejectionLines(rejected).size(), 4u);
  const std::string good_timidity =
      "Playing a4.mid\nMIDI file: a4.mid\nFormat: 0  Tracks: 1  Divisions: 480\n"
      "Playing time: ~5 seconds\nNotes cut: 0\nNotes lost totally: 0\n";
  const std::string good_wildmidi =
      "\nWildMidi 0.4.3 Open Source Midi Sequencer\nCopyright (C) WildMIDI Developers 2001-2016\n"
      "\nWildMidi comes with ABSOLUTELY NO WARRANTY\nReport bugs to "
      "https://github.com/Mindwerks/wildmidi/issues\nInitializing Sound System\n"
      "Initializing libWildMidi 0.4.3\n\n +  Volume up        e  Better resampling    n  Next "
      "Midi\n"
      "Playing a4.mid \r[Approx  0m  1s Total]\r[    ] [100] [ 0m  0s Processed] [12%] |\n"
      "Finishing and closing wav output\n";
  EXPECT_TRUE(RejectionLines(good_timidity).empty());
  // A missing system configuration is the machine's trouble; one in the render's own
  // configuration is the render's.
  const std::string config_trouble =
      "/etc/timidity/fluidr3_gm.cfg: No such file or directory\n"
      "/tmp/r/x.cfg: line 3: syntax error\n";
  // With the path of the render's configuration given, the line that names it is kept and the one
  // about the system's file is dropped.
  EXPECT_EQ(RejectionLines(config_trouble, "/tmp/r/x.cfg"),
            std::vector<std::string>{"/tmp/r/x.cfg: line 3: syntax error"});
  EXPECT_TRUE(RejectionLines(good_wildmidi).empty());
}

}  // namespace
}  // namespace sonoflet::testing
