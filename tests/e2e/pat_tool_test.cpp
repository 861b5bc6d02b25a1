// sonoflet-pat and F4's WAV input with real clients: sounds made by SoX are imported
// and played by TiMidity++ and WildMIDI; exported WAV files are read by sndfile-info
// and SoX; crafted and damaged files are refused with one line.

#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>
#include <iterator>
#include <string>
#include <tuple>
#include <vector>

#include "base/little_endian.h"
#include "patchfile/gf1_layout.h"
#include "session/child_process.h"
#include "support/players.h"
#include "support/run_program.h"

namespace sonoflet::testing {
namespace {

// The program's default parameters with the 5th envelope rate made equal to the 4th:
// the two players then release a note alike, and `check` finds nothing.
const std::vector<std::string> kAlikeReleaseArguments = {
    "1",  "0",  "0",   "0",   "0",   "0",   "0", "63", "31", "199",
    "60", "60", "254", "246", "244", "246", "9", "8",  "9",  "7"};

// Runs a tool of the system in the folder; its standard output and error together.
std::string RunTool(const ScratchDirectory& folder, const std::vector<std::string>& arguments) {
  // The output file lies in the test's scratch folder and is read back once the tool has ended.
  // The checks below use EXPECT, so a failing tool marks the test as failed but the caller still
  // gets whatever text was written. With the scratch folder as working folder, callers can pass
  // bare file names.
  ChildOptions options;
  options.output_file = (folder.path() / ".tool-output").string();
  options.no_input = true;
  options.working_folder = folder.path().string();
  const ChildResult result = RunChild(arguments, options);
  EXPECT_TRUE(result.started) << arguments[0] << ": " << result.start_error;
  EXPECT_EQ(result.status, 0) << arguments[0] << " " << folder.Read(".tool-output");
  return folder.Read(".tool-output");
}

// A sine of 440 Hz at 44000 Hz, 100 samples a period, made by SoX with these options
// for the file's encoding.
void MakeSine(const ScratchDirectory& folder, const std::string& name,
              const std::vector<std::string>& encoding = {"-b", "16"}, double seconds = 0.1) {
  // No dither, so that every encoding holds the same sine.
  std::vector<std::string> arguments = {"sox", "-D", "-n", "-r", "44000"};
  // SoX applies format options to the file named after them. They must therefore come before the
  // output name added below, and the synth effect must follow that name.
  arguments.insert(arguments.end(), encoding.begin(), encoding.end());
  // Each element is made a std::string so that the braced list has a single element type. The
  // default duration gives 0.1 s * 44000 = 4400 samples, and vol 0.5 keeps the peak at half of
  // full scale.
  for (const std::string& tail :
       {name, std::string("synth"), std::to_string(seconds), std::string("sine"),
        std::string("440"), std::string("vol"), std::string("0.5")}) {
    arguments.push_back(tail);
  }
  RunTool(folder, arguments);
}

// Appends a smpl chunk to a WAV file: the unity note with its fine tune and one forward
// loop (its first and last sample), as samplers write it.
void AppendSamplerChunk(const ScratchDirectory& folder, const std::string& name, uint32_t note,
                        uint32_t fraction, uint32_t first, uint32_t last) {
  std::vector<uint8_t> wav = folder.ReadBytes(name);
  // Eight bytes of chunk header, 36 of fixed fields and 24 for one loop record. The size field
  // counts only the last two, 60 bytes. Fields not set below stay zero, among them the loop type,
  // where zero means forward.
  std::vector<uint8_t> chunk(8 + 36 + 24, 0);
  std::copy_n("smpl", 4, chunk.begin());
  PutLe32(chunk, 4, 36 + 24);
  PutLe32(chunk, 8 + 12, note);
  PutLe32(chunk, 8 + 16, fraction);
  PutLe32(chunk, 8 + 28, 1);
  // The loop record starts after the chunk header and the fixed fields, at 8 + 36. Its first and
  // last sample are at 8 and 12 within it, and the last one is inclusive.
  PutLe32(chunk, 8 + 36 + 8, first);
  PutLe32(chunk, 8 + 36 + 12, last);
  wav.insert(wav.end(), chunk.begin(), chunk.end());
  // The RIFF size at offset 4 counts everything after its own eight bytes. It has to grow with the
  // file, or a reader that honours it would stop before the new chunk.
  PutLe32(wav, 4, static_cast<uint32_t>(wav.size() - 8));
  folder.WriteBytes(name, wav);
}

// The sine of MakeSine looped over its last 40 periods at note 69, A4 (440 Hz).
void MakeLoopedSine(const ScratchDirectory& folder, const std::string& name) {
  // The WAV file must exist before the chunk is appended, because the helper reads it and writes
  // it back. Samples 400 to 4399 are 4000 samples, 40 whole periods of 100, so the jump from the
  // end to the start keeps the phase of the sine.
  MakeSine(folder, name);
  AppendSamplerChunk(folder, name, 69, 0, 400, 4399);
}

// Takes everything from the sample data offset to the end of the file, so the result is one wave's
// data only for a patch with a single wave. The patch must be at least as long as that offset.
std::vector<uint8_t> PatchSamples(const std::vector<uint8_t>& patch) {
  return {patch.begin() + gf1::kSampleDataOffset, patch.end()};
}

// The index counts 16-bit samples, not bytes: sample 3 is read from bytes 6 and 7, low byte first.
// The cast restores the sign, so 0xFFFF becomes -1.
int16_t SampleAt(const std::vector<uint8_t>& samples, std::size_t i) {
  return static_cast<int16_t>(GetLe16(samples, 2 * i));
}

class ImportedSinePlays : public ::testing::TestWithParam<Player> {};

// Follows one looped sine from SoX through the import into a real player. The sampler chunk's loop
// and note must reach the patch header, and the player must then sound the result.
TEST_P(ImportedSinePlays, InTuneWithTheLoopAndRootOfItsSamplerChunk) {
  ScratchDirectory folder;
  MakeLoopedSine(folder, "sine.wav");
  const ToolResult imported = RunPatTool(folder, {"import", "sine.wav", "sine.pat"});
  ASSERT_EQ(imported.status, 0) << imported.standard_error;
  // The WAV loop's last sample, 4399, is inclusive, while the patch's loop end is exclusive, hence
  // 4400. Note 69 with no fine tune gives the root of 440 Hz.
  EXPECT_EQ(imported.standard_output,
            "sine.pat: 4400 samples at 44000 Hz, loop 400 to 4400, root 440.000 Hz\n");
  ExpectPlayerSoundsPatch(GetParam(), folder.path() / "sine.pat", true);
}

INSTANTIATE_TEST_SUITE_P(, ImportedSinePlays, BothPlayers(),
                         [](const auto& player) { return PlayerName(player.param); });

struct Encoding {
  const char* label;
  std::vector<std::string> options;
  int tolerance;  // in 16-bit steps, against the 16-bit file
};

// Compares each encoding with a 16-bit import of the same sine, sample by sample. An 8-bit step is
// 256 steps of 16 bits, which is the tolerance of that case. The stereo file holds the same sine
// in both channels, so mixing it down must give the reference exactly.
TEST(PatImport, ReadsEveryEncodingAndMixesStereoDown) {
  const Encoding encodings[] = {
      {"8-bit", {"-b", "8"}, 256},
      {"24-bit", {"-b", "24"}, 1},
      {"32-bit", {"-b", "32"}, 1},
      {"float", {"-e", "floating-point", "-b", "32"}, 1},
      {"stereo", {"-b", "16", "-c", "2"}, 0},
  };
  ScratchDirectory folder;
  MakeSine(folder, "reference.wav");
  ASSERT_EQ(RunPatTool(folder, {"import", "reference.wav", "reference.pat"}).status, 0);
  const auto reference = PatchSamples(folder.ReadBytes("reference.pat"));
  for (const Encoding& encoding : encodings) {
    SCOPED_TRACE(encoding.label);
    MakeSine(folder, "sine.wav", encoding.options);
    const ToolResult imported = RunPatTool(folder, {"import", "sine.wav", "sine.pat"});
    // The file names are reused by every case. Stopping here keeps a failed import from being
    // judged by the patch of the case before.
    ASSERT_EQ(imported.status, 0) << imported.standard_error;
    const auto samples = PatchSamples(folder.ReadBytes("sine.pat"));
    // Equal sizes keep the index below within both vectors. This also catches stereo data that
    // were not mixed down, which would be twice as long.
    ASSERT_EQ(samples.size(), reference.size());
    int worst = 0;
    for (std::size_t i = 0; i < samples.size() / 2; ++i) {
      // Both samples are promoted to int before the subtraction, so even -32768 against 32767
      // gives its true difference of 65535.
      worst = std::max(worst, std::abs(SampleAt(samples, i) - SampleAt(reference, i)));
    }
    EXPECT_LE(worst, encoding.tolerance);
  }
}

// F1's patch with the root 261.63 Hz: 300 samples, looped over the first 200.
void MakeBell(const ScratchDirectory& folder) {
  // The text after F1 holds both the patch name and the root frequency. ASSERT_EQ needs a function
  // that returns void, and a failure leaves only this helper, not the test that called it.
  const RunResult made =
      RunScript(folder, "F1 \"bell 261.63\" Enter Enter Enter Space \"*\" Enter Esc");
  ASSERT_EQ(made.status, 9) << made.standard_error;
}

TEST(PatWav, SndfileInfoAndSoxReadTheSamplesLoopAndTuning) {
  ScratchDirectory folder;
  MakeBell(folder);
  const ToolResult exported = RunPatTool(folder, {"wav", "bell.pat", "bell.wav"});
  ASSERT_EQ(exported.status, 0) << exported.standard_error;

  const std::string info = RunTool(folder, {"sndfile-info", "bell.wav"});
  EXPECT_NE(info.find("Sample Rate   : 44000"), std::string::npos) << info;
  EXPECT_NE(info.find("Midi Note    : 60"), std::string::npos) << info;
  EXPECT_NE(info.find("Loop Count   : 1"), std::string::npos) << info;
  // The patch stores an exclusive loop end of 200 samples, and the sampler chunk an inclusive one,
  // so sndfile-info must show 199.
  EXPECT_NE(info.find("Start :     0  End :   199"), std::string::npos) << info;

  EXPECT_EQ(RunTool(folder, {"sox", "--i", "-r", "bell.wav"}), "44000\n");
  EXPECT_EQ(RunTool(folder, {"sox", "--i", "-s", "bell.wav"}), "300\n");
  // Raw output has no header, so its bytes can be compared directly with the patch's sample data,
  // 300 samples in 600 bytes. SoX writes raw words in the machine's byte order by default, so the
  // comparison expects a little-endian machine.
  RunTool(folder, {"sox", "bell.wav", "-t", "raw", "-e", "signed", "-b", "16", "bell.raw"});
  EXPECT_EQ(folder.ReadBytes("bell.raw"), PatchSamples(folder.ReadBytes("bell.pat")));
  // SoX keeps no loop points, but sees the chunk.
  EXPECT_NE(RunTool(folder, {"sox", "-V4", "bell.wav", "-n"}).find("smpl"), std::string::npos);
}

// Takes a patch to WAV and back, with the sampler chunk as the carrier of loop and root.
TEST(PatWav, BackToAPatchKeepsEverySampleTheLoopAndTheRoot) {
  ScratchDirectory folder;
  MakeBell(folder);
  ASSERT_EQ(RunPatTool(folder, {"wav", "bell.pat", "bell.wav"}).status, 0);
  const ToolResult imported = RunPatTool(folder, {"import", "bell.wav", "back.pat"});
  ASSERT_EQ(imported.status, 0) << imported.standard_error;
  const auto original = folder.ReadBytes("bell.pat");
  const auto back = folder.ReadBytes("back.pat");
  EXPECT_EQ(PatchSamples(back), PatchSamples(original));
  // Only the fields that describe the wave are compared, not the whole header. The offset in the
  // message tells which of them differs.
  for (const gf1::DwordField field :
       {gf1::kWaveSize, gf1::kLoopStart, gf1::kLoopEnd, gf1::kRootFrequency}) {
    EXPECT_EQ(gf1::Get(back, field), gf1::Get(original, field)) << field.offset;
  }
  // MIDI note 60 alone would come back as 261.626 Hz. The 261.630 Hz expected here therefore shows
  // that the fine tune in the chunk survives as well as the note.
  EXPECT_EQ(gf1::Get(back, gf1::kRootFrequency), 261630u);
  EXPECT_EQ(gf1::Get(back, gf1::kSampleRate), 44000);
}

TEST(PatCheck, SonofletsOwnPatchesAreClean) {
  ScratchDirectory folder;
  // One session makes the four patches. F4 loads "tri", so the F1 part of the script has to come
  // before it.
  std::vector<std::string> arguments = {"--ui=headless", "--clock=12:34:56.78",
                                        "--keys=F1 \"tri\" Enter Enter Enter Space \"*\" Enter "
                                        "F2 \"ov\" Enter \"1\" Enter Enter Enter Enter Enter Space "
                                        "\"*\" Enter F3 \"noise\" Enter Space \"*\" Enter "
                                        "F4 \"edited\" Enter \"tri\" Enter Esc \"*\" Enter Esc"};
  // The envelope and other parameters are positional and follow the options.
  arguments.insert(arguments.end(), kAlikeReleaseArguments.begin(), kAlikeReleaseArguments.end());
  const RunResult made = RunSonoflet(folder, arguments);
  ASSERT_EQ(made.status, 9) << made.standard_error;
  const ToolResult checked =
      RunPatTool(folder, {"check", "tri.pat", "ov.pat", "noise.pat", "edited.pat"});
  EXPECT_EQ(checked.status, 0) << checked.standard_output;
  EXPECT_EQ(checked.standard_output,
            "tri.pat: clean\nov.pat: clean\nnoise.pat: clean\nedited.pat: clean\n");
}

// With its default envelope (the 4th rate 60, the 5th 160) a patch of the program is
// released differently by the two players, measured: TiMidity++ ends the note within
// about 15 ms, WildMIDI fades it over about 160 ms. That is the one finding.
TEST(PatCheck, TheDefaultEnvelopeIsReleasedDifferentlyAndNothingElseIsFound) {
  ScratchDirectory folder;
  MakeBell(folder);
  const ToolResult checked = RunPatTool(folder, {"check", "bell.pat"});
  EXPECT_EQ(checked.status, 1);
  // One line is one finding, so this rules out further warnings, and the prefix checked next pins
  // down its file, severity and field.
  EXPECT_EQ(SplitLines(checked.standard_output).size(), 1u) << checked.standard_output;
  EXPECT_TRUE(checked.standard_output.starts_with("bell.pat: warning: wave 1 release: "))
      << checked.standard_output;
}

// What the players refuse (TiMidity++ says so) is an error; what detunes them a warning.
TEST(PatCheck, StatusIsTheWorstFindingOfAllFiles) {
  // A clean patch gives status 0, a warning 1 and an error 2, and a run over several files ends
  // with the highest of them. The damaged files are copies of one clean patch, so each finding
  // comes from the bytes changed here.
  ScratchDirectory folder;
  const RunResult made =
      RunSonoflet(folder, {"--ui=headless",
                           "--keys=F1 \"tri\" Enter Enter Enter Space \"*\" "
                           "Enter Esc",
                           "1", "0", "0", "0", "0", "0", "0", "63", "31", "199", "60", "60"});
  ASSERT_EQ(made.status, 9) << made.standard_error;
  const auto clean = folder.ReadBytes("tri.pat");
  auto detuned = clean;
  // The two writes spell "sonoflet" across the seven-character wave name and the loop fractions
  // byte after it. The letter t is 0x74, the value that the warning must quote.
  gf1::PutText(detuned, gf1::kWaveName, "sonofle");
  gf1::Put(detuned, gf1::kLoopFractions, 't');
  folder.WriteBytes("detuned.pat", detuned);
  auto refused = clean;
  // Changes the fourth character of the magic, so GF1PATCH110 begins with GF1X.
  refused[gf1::kMagic.offset + 3] = 'X';
  folder.WriteBytes("refused.pat", refused);

  EXPECT_EQ(RunPatTool(folder, {"check", "tri.pat"}).status, 0);
  const ToolResult warned = RunPatTool(folder, {"check", "tri.pat", "detuned.pat"});
  EXPECT_EQ(warned.status, 1);
  EXPECT_NE(warned.standard_output.find("detuned.pat: warning: wave 1 loop fractions: 0x74"),
            std::string::npos)
      << warned.standard_output;
  // The file with only a warning comes first and must not lower the status. Findings are expected
  // for both later files, so an error in one file does not end the run.
  const ToolResult failed = RunPatTool(folder, {"check", "detuned.pat", "refused.pat", "none.pat"});
  EXPECT_EQ(failed.status, 2);
  EXPECT_NE(failed.standard_output.find("refused.pat: error: magic: "), std::string::npos);
  EXPECT_NE(failed.standard_output.find("none.pat: error: file: cannot read it"),
            std::string::npos);

  // Plays the refused patch for real, so that the error reported by `check` is matched by a
  // complaint of TiMidity++ itself.
  const Rendering rendering = Render(Player::kTimidity, folder.path() / "refused.pat", OneNote(69),
                                     folder.path(), "refused");
  EXPECT_NE(RejectionLines(rendering.output, rendering.config), std::vector<std::string>{})
      << rendering.output;
}

// The expected lines follow from the bell patch: 400 bytes of 16-bit data are 200 samples, and
// modes 0x65 is 0x01 + 0x04 + 0x20 + 0x40, for 16-bit, looping, sustain and envelope. Signed is
// shown because bit 0x02 is clear.
TEST(PatInfo, TellsTheFieldsInWordsAndAsJson) {
  ScratchDirectory folder;
  MakeBell(folder);
  const ToolResult text = RunPatTool(folder, {"info", "bell.pat"});
  ASSERT_EQ(text.status, 0) << text.standard_error;
  for (const char* line :
       {"    loop end            400 bytes = sample 200; a loop of 200 samples",
        "    root frequency      261.630 Hz = C4 (MIDI 60) +0.03 cents",
        "    modes               0x65: 16-bit, signed, looping, sustain, envelope"}) {
    EXPECT_NE(text.standard_output.find(line), std::string::npos) << line << "\n"
                                                                  << text.standard_output;
  }
  // An unreadable file must not spoil the array: it gets an entry with an error member beside the
  // complete entry of the readable one, and the status still becomes 2. The size of 935 bytes is a
  // header of 335 and 300 samples of two bytes.
  const ToolResult json = RunPatTool(folder, {"info", "--json", "bell.pat", "none.pat"});
  EXPECT_EQ(json.status, 2) << "a file that cannot be read";
  EXPECT_TRUE(json.standard_output.starts_with("[{\"file\": \"bell.pat\", \"bytes\": 935, "))
      << json.standard_output;
  for (const char* member : {"\"root_frequency_millihertz\": 261630", "\"loop_end_sample\": 200",
                             "\"envelope_rates\": [63, 31, 199, 60, 160, 254]",
                             "{\"file\": \"none.pat\", \"error\": \"cannot read it: "}) {
    EXPECT_NE(json.standard_output.find(member), std::string::npos) << member;
  }
  EXPECT_EQ(SplitLines(json.standard_error).size(), 1u) << json.standard_error;
}

struct BadInput {
  const char* label;
  std::vector<std::string> arguments;
  const char* written;  // a file that must not appear
};

// Truncated, damaged and random files: one line on standard error, status 2, nothing
// written.
TEST(PatTool, BadInputGivesOneLineAndWritesNothing) {
  ScratchDirectory folder;
  MakeLoopedSine(folder, "sine.wav");
  const auto sine = folder.ReadBytes("sine.wav");
  // The first 44 bytes are the RIFF header, the format chunk and the data chunk's header. The file
  // still announces its samples, but none follow.
  folder.WriteBytes("header-only.wav", {sine.begin(), sine.begin() + 44});
  std::vector<uint8_t> random(3000);
  uint32_t seed = 12345;
  for (auto& byte : random) {
    // A fixed seed gives the same bytes in each run, so a failure can be repeated. The
    // multiplication wraps at 32 bits, and the top byte is used because the low bits of such a
    // generator repeat after short cycles.
    seed = seed * 1103515245u + 12345u;
    byte = static_cast<uint8_t>(seed >> 24);
  }
  folder.WriteBytes("random.wav", random);
  folder.WriteBytes("random.pat", random);
  auto damaged_chunk = sine;
  // The sampler chunk is the last in the file, so its body starts 60 bytes before the end, and the
  // loop count is 28 bytes into it. Nine loops would need 216 bytes of records, but only 24 are
  // there.
  PutLe32(damaged_chunk, damaged_chunk.size() - 24 - 36 + 28, 9);  // 9 loops announced
  folder.WriteBytes("damaged.wav", damaged_chunk);
  ASSERT_EQ(RunPatTool(folder, {"import", "sine.wav", "sine.pat"}).status, 0);
  const auto patch = folder.ReadBytes("sine.pat");
  // 200 bytes end inside the 335 bytes of records, while the next file keeps its records whole and
  // loses the last 50 samples.
  folder.WriteBytes("short.pat", {patch.begin(), patch.begin() + 200});
  folder.WriteBytes("cut.pat", {patch.begin(), patch.end() - 100});

  // Each case that writes has its own output name, so a file left by one case cannot be taken for
  // the output of another.
  const BadInput cases[] = {
      {"a WAV header without samples", {"import", "header-only.wav", "a.pat"}, "a.pat"},
      {"random bytes as a WAV file", {"import", "random.wav", "b.pat"}, "b.pat"},
      {"a smpl chunk shorter than it says", {"import", "damaged.wav", "c.pat"}, "c.pat"},
      {"a missing WAV file", {"import", "none.wav", "d.pat"}, "d.pat"},
      {"a root below the lowest", {"import", "sine.wav", "e.pat", "--root", "5"}, "e.pat"},
      {"random bytes as a patch", {"wav", "random.pat", "f.wav"}, "f.wav"},
      {"a patch shorter than its records", {"wav", "short.pat", "g.wav"}, "g.wav"},
      {"a patch cut inside its samples", {"wav", "cut.pat", "h.wav"}, "h.wav"},
      {"a wave the patch lacks", {"wav", "sine.pat", "i.wav", "--wave", "2"}, "i.wav"},
      {"a patch shorter than its records, for info", {"info", "short.pat"}, ""},
  };
  for (const BadInput& bad : cases) {
    const ToolResult result = RunPatTool(folder, bad.arguments);
    EXPECT_EQ(result.status, 2) << bad.label << ": " << result.standard_error;
    const auto lines = SplitLines(result.standard_error);
    EXPECT_EQ(lines.size(), 1u) << bad.label << ": " << result.standard_error;
    // The line count above is only an EXPECT, so the loop goes on when there is no output, and the
    // first line must not be touched then.
    if (!lines.empty()) {
      EXPECT_TRUE(lines[0].starts_with("sonoflet-pat: ")) << lines[0];
    }
    if (*bad.written != '\0') {
      EXPECT_FALSE(folder.Exists(bad.written)) << bad.label;
    }
  }

  // Mistakes in the command line itself end with 64, apart from the 2 for bad files: no command,
  // an unknown one, missing file names, an option that `info` does not take, and an option without
  // its value.
  for (const std::vector<std::string>& usage :
       std::vector<std::vector<std::string>>{{},
                                             {"play", "x.pat"},
                                             {"check"},
                                             {"wav", "sine.pat"},
                                             {"info", "--wave", "1", "x"},
                                             {"import", "sine.wav", "x.pat", "--root"}}) {
    // The first argument is used as the label only if there is one, since the first case is an
    // empty command line.
    EXPECT_EQ(RunPatTool(folder, usage).status, 64) << (usage.empty() ? "" : usage[0]);
  }
}

class WavInF4 : public ::testing::TestWithParam<Player> {};

// Loads the looped WAV file directly in the editor, without `import`, and saves it as a patch. The
// player must then sound it in tune, which needs the loop and root from the sampler chunk.
TEST_P(WavInF4, SavesAPatchThatPlaysInTune) {
  ScratchDirectory folder;
  MakeLoopedSine(folder, "sine.wav");
  const RunResult made =
      RunScript(folder, "F4 \"edited\" Enter \"sine.wav\" Enter Esc \"*\" Enter Esc");
  ASSERT_EQ(made.status, 9) << made.standard_error;
  ASSERT_TRUE(folder.Exists("edited.pat"));
  const auto patch = folder.ReadBytes("edited.pat");
  EXPECT_EQ(gf1::Get(patch, gf1::kSampleRate), 44000);
  // The header counts the loop in bytes: sample 400 of 16-bit data starts at byte 800.
  EXPECT_EQ(gf1::Get(patch, gf1::kLoopStart), 800u);
  ExpectPlayerSoundsPatch(GetParam(), folder.path() / "edited.pat", true);
}

INSTANTIATE_TEST_SUITE_P(, WavInF4, BothPlayers(),
                         [](const auto& player) { return PlayerName(player.param); });

}  // namespace
}  // namespace sonoflet::testing
