#pragma once
// A second, test-only formulation of the user-defined patch: the input line, the loading
// and combining of patch files, the waveform editor's keys, the wave effects and the save.
// It is written from the program's documented behaviour alone, for comparison with the
// real program run headless; it shares no code with src/.

#include <array>
#include <cstdint>
#include <deque>
#include <optional>
#include <stdexcept>
#include <string>
#include <vector>

namespace sonoflet::model {

using Real = long double;

inline int Signed(uint16_t word) {
  return word > 32767 ? word - 65536 : word;
}
inline uint16_t Word(int64_t value) {
  return static_cast<uint16_t>(value < 0 ? value + 65536 : value);
}

// ---------------------------------------------------------------------------------------
// Patch files written by the tests.

struct PatchRecipe {
  bool sixteen_bit = true;
  bool unsigned_data = false;    // the modes byte's unsigned bit; the samples are written as given
  std::vector<int> samples;      // signed values for 16-bit, raw bytes 0..255 for 8-bit
  std::optional<uint32_t> size;  // announced wave size in bytes; default: the data
  uint32_t loop_start_bytes = 0;
  std::optional<uint32_t> loop_end_bytes;  // default: the whole data
  unsigned seed = 1;                       // fills the header's other bytes, so copying shows
  std::optional<std::size_t> cut_to;       // truncate the file to this many bytes
};

std::vector<uint8_t> MakePatch(const PatchRecipe& recipe);

// ---------------------------------------------------------------------------------------
// The F4 input line.

struct InputLine {
  enum class Outcome { kLoad, kMainMenu, kNamePrompt } outcome = Outcome::kLoad;
  std::string name1, name2;
  Real weight = 50;
  unsigned repeat = 1;
};

// The typed line as the dialogue reads it, with the name the last F1..F3 patch got and
// the name of the patch being made.
InputLine ParseInputLine(std::string line, const std::string& last_patch_name,
                         const std::string& patch_name);

// ---------------------------------------------------------------------------------------
// The sample buffer, positions -2..30022, and the loaded wave.

constexpr int kFirstPosition = -2;
constexpr int kLastPosition = 30022;
constexpr int kLoadLimit = 30002;
constexpr int kUndoBase = 15000;

struct OutOfBuffer : std::runtime_error {
  using std::runtime_error::runtime_error;
};

struct Buffer {
  std::array<uint16_t, kLastPosition - kFirstPosition + 1> words{};
  uint16_t& operator[](int64_t position) {
    if (position < kFirstPosition || position > kLastPosition)
      throw OutOfBuffer("model touched position " + std::to_string(position));
    return words[static_cast<std::size_t>(position - kFirstPosition)];
  }
};

struct Loaded {
  Buffer buffer;
  int wave_length = 0, loop_start = 0, loop_end = 0;
  std::array<uint8_t, 336> header{};  // positions 1..335
  bool reuse_header = true;
};

Loaded LoadFirst(const std::vector<uint8_t>& file);

// `second` is empty when that file does not exist.
void CombineSecond(Loaded& w, const InputLine& line,
                   const std::optional<std::vector<uint8_t>>& second);

// ---------------------------------------------------------------------------------------
// Wave effects.

// One sample shaped by the effect parameter `v`.
uint16_t ShapeSample(uint16_t x, Real v);

// Extend to maximum over the period, or a volume curve over the marked block.
void ApplyVolumeEffect(Buffer& s, Real a, int loop_end, int wave_length, int begin, int end);

// ---------------------------------------------------------------------------------------
// The editor.

struct Editor {
  Loaded& w;
  bool wide = true;
  int page = 0, cursor = 100;
  int begin_mark = 0, end_mark = 0;
  int marker_level = 0, marker_step = 400;
  Real effect_parameter = 0;
  int bump_height = 100, cursor_step = 1, bump_width = 5;
  bool undo_available = false;
  bool saved = false;
  std::deque<uint8_t> keys;

  Buffer& s = w.buffer;

  Editor(Loaded& wave, bool wide_screen);

  // Runs the keys until Esc; returns false when they ran out first.
  bool Run(const std::vector<std::string>& tokens);

  // One key: a plain character, or the second code of an extended key.
  void Plain(uint8_t c);
  void Extended(uint8_t code);

  // The steps the keys take.
  void Bump(bool up);
  void XOffset();
  void YOffset();
  void Copy();
  void Delete();
  void Shape(uint8_t code);
  void Volume(Real a);
  void MarkerMoved() { effect_parameter = marker_level / 328.0L; }

  int Cp() const { return 200 * page + cursor; }
  bool Pages() const { return w.loop_end > 200 || page > 0; }
  void CopyToUndo(int from, int to);
  bool Fits(int64_t position) const;
  void AfterLengthChange();
  void MarksCheck();
};

// ---------------------------------------------------------------------------------------
// The fresh header and the save.

struct Settings {
  std::string patch_name = "out";
  Real frequency = 440;
  Real patch_length = 1;
  std::array<unsigned, 19> parameters{0,   0,   0,   0,   0,   0, 63, 31, 199, 60,
                                      160, 254, 246, 244, 246, 9, 8,  9,  7};
};

// The saved patch file: completes the loop and writes the kept or a fresh header.
std::vector<uint8_t> Save(Loaded& w, const Settings& settings);

}  // namespace sonoflet::model
