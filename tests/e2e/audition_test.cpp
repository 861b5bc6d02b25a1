// Hearing patches inside the program, through the headless front end's --audio: the
// editor's piano keys and the main menu's p, rendered by WildMIDI's library, measured
// in the WAV file of the run's sounds.

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "support/audio.h"
#include "support/run_program.h"
#include "support/shell.h"

namespace sonoflet::testing {
namespace {

constexpr double kSpacingS = 0.75;  // between the starts of two sounds of a run

// An F1 patch of the default triangle, root 440 Hz unless a frequency is given.
std::string MakeTriangle(const std::string& name_and_frequency = "tri") {
  return "F1 \"" + name_and_frequency + "\" Enter Enter Enter Space \"*\" Enter ";
}
// Into the editor with `input` loaded, as the patch "edited" (root 440 Hz).
std::string EditPatch(const std::string& input = "tri") {
  return "F4 \"edited\" Enter \"" + input + "\" Enter ";
}

double NoteHz(int key) {
  return 440.0 * std::pow(2.0, (key - 69) / 12.0);
}

// The steady middle of the sound that starts at `start_s`, held half a second.
std::optional<double> PitchAt(const Audio& audio, double start_s) {
  return MeasureFrequencyHz(audio, start_s + 0.1, start_s + 0.45);
}
double LevelAt(const Audio& audio, double start_s) {
  return Rms(Stretch(audio, start_s + 0.1, start_s + 0.45));
}

// Sets $TMPDIR to a scratch folder of its own for the life of the instance, where the
// program's private folders land.
class PrivateFolders {
 public:
  PrivateFolders() {
    if (const char* old = std::getenv("TMPDIR")) old_ = old;
    setenv("TMPDIR", scratch_.path().c_str(), 1);
  }
  ~PrivateFolders() {
    if (old_) {
      setenv("TMPDIR", old_->c_str(), 1);
    } else {
      unsetenv("TMPDIR");
    }
  }
  bool LeftNothing() const { return std::filesystem::is_empty(scratch_.path()); }

 private:
  ScratchDirectory scratch_;
  std::optional<std::string> old_;
};

// The names of the folder's files.
std::vector<std::string> Files(const ScratchDirectory& folder) {
  std::vector<std::string> names;
  for (const auto& entry : std::filesystem::directory_iterator(folder.path())) {
    names.push_back(entry.path().filename().string());
  }
  std::sort(names.begin(), names.end());
  return names;
}

TEST(PianoKeys, EveryKeyPlaysItsNoteInTune) {
  ScratchDirectory folder;
  const std::string lower = "zsxdcvgbhnjm,";
  const std::string upper = "q2w3er5t6y7ui";
  const RunResult run = RunScript(
      folder, MakeTriangle() + EditPatch() + "\"" + lower + upper + "\" Esc \"*\" Enter Esc",
      {"--audio=keys.wav"});
  ASSERT_EQ(run.status, 9) << run.standard_error;
  const auto audio = ReadWav((folder.path() / "keys.wav").string());
  ASSERT_TRUE(audio.has_value());
  EXPECT_EQ(audio->sample_rate_hz, 44100);
  const std::string keys = lower + upper;
  for (std::size_t i = 0; i < keys.size(); ++i) {
    const int key = (i < lower.size() ? 60 : 72) + static_cast<int>(i % lower.size());
    const double start_s = kSpacingS * static_cast<double>(i);
    const auto measured = PitchAt(*audio, start_s);
    ASSERT_TRUE(measured.has_value()) << "'" << keys[i] << "' is not heard";
    EXPECT_NEAR(*measured / NoteHz(key), 1.0, 0.005) << "'" << keys[i] << "': " << *measured;
  }
  // The last note is whole: held half a second, then its release.
  EXPECT_GT(audio->seconds(), kSpacingS * 25 + 0.5);
}

TEST(PianoKeys, AnEditIsHeardBeforeItIsSavedAndUndoBringsTheSoundBack) {
  ScratchDirectory folder;
  // Alt+F8 fills the marked period with the marker's level, 0: silence.
  const RunResult run = RunScript(
      folder, MakeTriangle() + EditPatch() + "\"z\" A-F8 \"z\" Space \"z\" Esc \"*\" Enter Esc",
      {"--audio=edit.wav"});
  ASSERT_EQ(run.status, 9) << run.standard_error;
  const auto audio = ReadWav((folder.path() / "edit.wav").string());
  ASSERT_TRUE(audio.has_value());
  EXPECT_GT(LevelAt(*audio, 0.0), 1000.0);
  EXPECT_LT(LevelAt(*audio, kSpacingS), kSilenceRms) << "the silenced wave";
  EXPECT_GT(LevelAt(*audio, 2 * kSpacingS), 1000.0) << "after undo";
  EXPECT_NEAR(*PitchAt(*audio, 2 * kSpacingS) / NoteHz(60), 1.0, 0.005);
}

TEST(PianoKeys, TheHeaderIsTheOneEscWouldWriteKeptOrFresh) {
  ScratchDirectory folder;
  // The loaded patch is rooted at 220 Hz: with its header kept the wave of 440 Hz plays
  // an octave above the note; Alt+F7's fresh header has the edited patch's 440 Hz.
  const RunResult run = RunScript(
      folder, MakeTriangle("low 220") + EditPatch("low") + "\"q\" A-F7 \"q\" Esc \"*\" Enter Esc",
      {"--audio=headers.wav"});
  ASSERT_EQ(run.status, 9) << run.standard_error;
  const auto audio = ReadWav((folder.path() / "headers.wav").string());
  ASSERT_TRUE(audio.has_value());
  const auto kept = PitchAt(*audio, 0.0);
  const auto fresh = PitchAt(*audio, kSpacingS);
  ASSERT_TRUE(kept && fresh);
  EXPECT_NEAR(*kept / (2 * NoteHz(72)), 1.0, 0.005) << *kept;
  EXPECT_NEAR(*fresh / NoteHz(72), 1.0, 0.005) << *fresh;
}

TEST(PianoKeys, ARunEndingInTheEditorLeavesNoPatchAndNoTemporaryFile) {
  ScratchDirectory folder;
  const PrivateFolders private_folders;
  const RunResult run =
      RunScript(folder, MakeTriangle() + EditPatch() + "\"zxc\"", {"--audio=notes.wav"});
  EXPECT_EQ(run.status, 250) << run.standard_error;
  EXPECT_EQ(Files(folder), (std::vector<std::string>{"notes.wav", "sonoflet.cfg", "tri.pat"}));
  EXPECT_TRUE(private_folders.LeftNothing());
  const auto audio = ReadWav((folder.path() / "notes.wav").string());
  ASSERT_TRUE(audio.has_value());
  EXPECT_GT(LevelAt(*audio, 2 * kSpacingS), 1000.0);
}

TEST(PianoKeys, WithoutAudioNothingIsPlayedOrWritten) {
  ScratchDirectory folder;
  const PrivateFolders private_folders;
  const RunResult run =
      RunScript(folder, MakeTriangle() + EditPatch() + "\"zxc\" Esc \"*\" Enter \"p\" Esc");
  EXPECT_EQ(run.status, 9) << run.standard_error;
  EXPECT_EQ(Files(folder),
            (std::vector<std::string>{"edited.pat", "sonoflet.cfg", "sonoflet.def", "tri.pat"}));
  EXPECT_TRUE(private_folders.LeftNothing());
  EXPECT_EQ(run.standard_error, "");
}

TEST(MenuScaleHeard, PPlaysTheSessionsScaleInTuneAndInTime) {
  ScratchDirectory folder;
  const RunResult run = RunScript(folder, MakeTriangle() + "\"p\" Esc", {"--audio=scale.wav"});
  ASSERT_EQ(run.status, 9) << run.standard_error;
  const auto audio = ReadWav((folder.path() / "scale.wav").string());
  ASSERT_TRUE(audio.has_value());
  // C major from middle C up an octave and down again, a note every half second, to
  // the end of the last one's release: nothing that follows the scale cuts it off.
  const int keys[] = {60, 62, 64, 65, 67, 69, 71, 72, 71, 69, 67, 65, 64, 62, 60};
  for (int i = 0; i < 15; ++i) {
    const double start_s = 0.5 * i;
    const auto measured = MeasureFrequencyHz(*audio, start_s + 0.08, start_s + 0.4);
    ASSERT_TRUE(measured.has_value()) << "note " << i;
    EXPECT_NEAR(*measured / NoteHz(keys[i]), 1.0, 0.005) << "note " << i << ": " << *measured;
  }
  EXPECT_GT(audio->seconds(), 7.45);
  EXPECT_LT(audio->seconds(), 7.45 + 2.0);
}

TEST(MenuScaleHeard, WithoutAPatchThereIsNothingToHear) {
  ScratchDirectory folder;
  const RunResult run = RunScript(folder, "\"p\" @text=menu.txt Esc", {"--audio=none.wav"});
  ASSERT_EQ(run.status, 9) << run.standard_error;
  EXPECT_EQ(SplitLines(folder.Read("menu.txt")).at(24), "  Ingen patch at spille");
  const auto audio = ReadWav((folder.path() / "none.wav").string());
  ASSERT_TRUE(audio.has_value());
  EXPECT_EQ(audio->samples.size(), 0u);
}

// A run that plays nothing must not load SDL or the player for it: the program links
// neither as a shared library; the player's code is its own.
TEST(Startup, TheProgramNeedsNoSoundLibraryToStart) {
  const std::optional<std::string> dynamic = Capture("readelf -d " + Quoted(ProgramPath()));
  ASSERT_TRUE(dynamic.has_value()) << "readelf -d failed on " << ProgramPath();
  const std::string& needed = *dynamic;
  ASSERT_NE(needed.find("(NEEDED)"), std::string::npos) << needed;
  EXPECT_EQ(needed.find("SDL"), std::string::npos) << needed;
  EXPECT_EQ(needed.find("WildMidi"), std::string::npos) << needed;
  EXPECT_EQ(needed.find("asound"), std::string::npos) << needed;
}

}  // namespace
}  // namespace sonoflet::testing
