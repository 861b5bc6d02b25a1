#include "patchfile/input_patch.h"

#include <algorithm>
#include <cctype>
#include <cstdlib>
#include <optional>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

#include "base/numbers.h"
#include "patchfile/gf1_layout.h"
#include "patchfile/parameter_words.h"
#include "patchfile/wav_import.h"
#include "platform/files.h"

namespace sonoflet {
namespace {

// The bytes of a file in order; past its end every byte reads as 0.
class ByteReader {
 public:
  explicit ByteReader(std::span<const uint8_t> bytes) : bytes_(bytes) {}
  uint8_t Next() { return position_ < bytes_.size() ? bytes_[position_++] : 0; }
  void Skip(uint64_t count) {
    const uint64_t left = bytes_.size() - position_;
    position_ = count >= left ? bytes_.size() : position_ + static_cast<std::size_t>(count);
  }

 private:
  std::span<const uint8_t> bytes_;
  std::size_t position_ = 0;
};

struct FileHeader {
  std::array<uint8_t, kPatchHeaderSize> bytes{};
  bool sixteen_bit = false;
  bool unsigned_data = false;
  // The size fields as announced: bytes of 16-bit data, or 8-bit samples (a byte each).
  uint32_t wave_size_field = 0;
  uint32_t loop_start_field = 0;
  uint32_t loop_end_field = 0;
};

FileHeader ReadHeader(ByteReader& reader) {
  FileHeader header;
  for (auto& byte : header.bytes) byte = reader.Next();
  header.wave_size_field = gf1::Get(header.bytes, gf1::kWaveSize);
  header.loop_start_field = gf1::Get(header.bytes, gf1::kLoopStart);
  header.loop_end_field = gf1::Get(header.bytes, gf1::kLoopEnd);
  const uint8_t modes = gf1::Get(header.bytes, gf1::kModes);
  header.sixteen_bit = (modes & gf1::modes::kSixteenBit) != 0;
  header.unsigned_data = (modes & gf1::modes::kUnsigned) != 0;
  return header;
}

void AnnounceSixteenBit(std::span<uint8_t> header) {
  gf1::Put(header, gf1::kModes,
           static_cast<uint8_t>(gf1::Get(header, gf1::kModes) | gf1::modes::kSixteenBit));
}

// The buffer holds signed 16-bit words: the kept header announces them so.
void AnnounceSignedSixteenBit(std::span<uint8_t> header) {
  AnnounceSixteenBit(header);
  gf1::Put(header, gf1::kModes,
           static_cast<uint8_t>(gf1::Get(header, gf1::kModes) & ~gf1::modes::kUnsigned));
}

// A sample as a signed 16-bit word: an 8-bit sample becomes the high byte of its word,
// and unsigned data (zero line at half scale) lose their offset, as the players do.
uint16_t ReadSampleWord(ByteReader& reader, const FileHeader& header) {
  uint16_t word = 0;
  if (header.sixteen_bit) {
    const uint8_t low = reader.Next();
    const uint8_t high = reader.Next();
    word = static_cast<uint16_t>(low | (high << 8));
  } else {
    word = static_cast<uint16_t>(reader.Next() << 8);
  }
  return header.unsigned_data ? static_cast<uint16_t>(word ^ 0x8000u) : word;
}

// A count in samples: 16-bit data announce bytes.
uint32_t InSamples(uint32_t announced, bool sixteen_bit) {
  return sixteen_bit ? announced / 2 : announced;
}

uint16_t CutToLoaded(uint32_t length) {
  return static_cast<uint16_t>(std::min<uint32_t>(length, kMaxLoadedSamples));
}

WaveLengths LengthsOf(const Wave& wave) {
  return {wave.wave_samples, wave.loop_start_samples, wave.loop_end_samples};
}

// The wave's lengths become the fitted ones (each within the buffer) and the kept
// header announces them.
void TakeFitted(Wave& wave, const FittedWave& fitted) {
  wave.wave_samples = CheckedNarrow<uint16_t>(fitted.lengths.wave_samples, "wave length");
  wave.loop_start_samples =
      CheckedNarrow<uint16_t>(fitted.lengths.loop_start_samples, "loop start");
  wave.loop_end_samples = CheckedNarrow<uint16_t>(fitted.lengths.loop_end_samples, "loop end");
  AnnounceFitted(wave.loaded_header, fitted);
}

// A mixed or multiplied sample back into the 16-bit range (32,768 can arise).
uint16_t CombinedWord(Real value) {
  const int64_t rounded = RoundToInteger(value);
  return SampleWord(static_cast<int32_t>(std::clamp<int64_t>(rounded, -32768, 32767)));
}

// The sample of the mixing and volume modes.
Real MixedSample(const Combination& combination, int32_t first, int32_t second) {
  if (combination.mode == CombineMode::kVolume) {
    return RoundHalfEven(static_cast<Real>(first) * static_cast<Real>(second) / 32768.0L);
  }
  if (combination.mode == CombineMode::kAbsoluteVolume) {
    return RoundHalfEven(static_cast<Real>(first) * static_cast<Real>(std::abs(second)) / 32768.0L);
  }
  const Real weight = combination.mix_weight;
  return RoundHalfEven(weight * static_cast<Real>(second) / 100.0L) +
         RoundHalfEven(static_cast<Real>(first) * (100.0L - std::abs(weight)) / 100.0L);
}

// The file's bytes, at most `limit` of them: no pass reads further.
std::vector<uint8_t> ReadFileBytes(const std::string& name, uint64_t limit) {
  InputFile file(name);
  std::vector<uint8_t> bytes;
  while (bytes.size() < limit) {
    const auto byte = file.TryReadByte();
    if (!byte) break;
    bytes.push_back(*byte);
  }
  return bytes;
}

bool IsSoundFileName(const std::string& name) {
  constexpr std::string_view kExtension = ".wav";
  if (name.size() < kExtension.size()) return false;
  const std::string_view tail = std::string_view(name).substr(name.size() - kExtension.size());
  return std::equal(tail.begin(), tail.end(), kExtension.begin(), [](char a, char b) {
    return std::tolower(static_cast<unsigned char>(a)) == b;
  });
}

// The patch that importing the sound file makes, or why it cannot.
std::variant<std::vector<uint8_t>, SoundImportError> ImportedInputFile(const std::string& name) {
  auto library = SoundFileLibrary::Load();
  if (auto* error = std::get_if<SoundFileError>(&library)) return SoundImportError{error->message};
  const std::optional<std::string> file = ReadWholeFile(name, kLongestSoundFileBytes);
  if (!file) return SoundImportError{"the file is larger than the longest sound a patch holds"};
  SoundImportSettings settings;
  settings.wave_name = WaveNameOfFile(name);
  const std::string parameter_file = std::string(kDefaultName) + ".def";
  if (FileExists(parameter_file)) {
    const auto words = ParameterWordsFromBytes(ReadFileBytes(parameter_file, kParameterFileBytes));
    if (!words) return SoundImportError{parameter_file + " is shorter than its 40 bytes"};
    settings.parameters = words->parameters;
  }
  return ImportSoundFile(std::get<SoundFileLibrary>(library),
                         std::span(reinterpret_cast<const uint8_t*>(file->data()), file->size()),
                         settings);
}

// The bytes of the file an input name stands for, at most `limit` of a patch file, or
// why the sound file it names does not import.
std::variant<std::vector<uint8_t>, SoundImportError> InputFileBytes(const std::string& input_name,
                                                                    uint64_t limit) {
  const std::string name = InputFileName(input_name);
  if (!IsSoundFileName(name)) return ReadFileBytes(name, limit);
  return ImportedInputFile(name);
}

}  // namespace

FittedWave FitToBuffer(const WaveLengths& announced) {
  const uint32_t kept = std::min<uint32_t>(announced.wave_samples, kMaxLoadedSamples);
  FittedWave fitted{{kept, announced.loop_start_samples, announced.loop_end_samples},
                    LoopFate::kKept};
  WaveLengths& lengths = fitted.lengths;
  if (kept == 0) {
    lengths = {};
    fitted.loop = LoopFate::kDropped;
    return fitted;
  }
  // The sample at the loop end must be one of those kept, unless the loop ends where
  // the whole wave does.
  const uint32_t last_end = announced.wave_samples > kept ? kept - 1 : kept;
  if (lengths.loop_end_samples > last_end) {
    lengths.loop_end_samples = kept - 1;
    fitted.loop = LoopFate::kCut;
  }
  if (lengths.loop_start_samples >= lengths.loop_end_samples) {
    lengths.loop_start_samples = 0;
    lengths.loop_end_samples = kept;
    fitted.loop = LoopFate::kDropped;
  }
  return fitted;
}

void AnnounceFitted(std::span<uint8_t> header, const FittedWave& fitted) {
  // At most twice the buffer's samples: the fields' upper bytes become 0.
  gf1::Put(header, gf1::kWaveSize, 2 * fitted.lengths.wave_samples);
  gf1::Put(header, gf1::kLoopStart, 2 * fitted.lengths.loop_start_samples);
  gf1::Put(header, gf1::kLoopEnd, 2 * fitted.lengths.loop_end_samples);
  // The fractions byte: the loop start's sixteenths in the low half, the end's in the
  // high half.
  const uint8_t fractions = gf1::Get(header, gf1::kLoopFractions);
  switch (fitted.loop) {
    case LoopFate::kKept:
      break;
    case LoopFate::kCut:
      gf1::Put(header, gf1::kLoopFractions, static_cast<uint8_t>(fractions & 0x0Fu));
      break;
    case LoopFate::kDropped: {
      constexpr uint8_t kLoopBits =
          gf1::modes::kLooping | gf1::modes::kBidirectional | gf1::modes::kBackward;
      gf1::Put(header, gf1::kModes,
               static_cast<uint8_t>(gf1::Get(header, gf1::kModes) & ~kLoopBits));
      gf1::Put(header, gf1::kLoopFractions, 0);
      break;
    }
  }
}

std::string InputFileName(const std::string& input_name) {
  return IsSoundFileName(input_name) ? input_name : input_name + ".pat";
}

std::variant<std::vector<uint8_t>, InputRefusal> ReadFirstInput(const std::string& input_name1) {
  auto bytes = InputFileBytes(input_name1, kPatchHeaderSize + 2ull * kMaxLoadedSamples);
  if (auto* error = std::get_if<SoundImportError>(&bytes)) {
    return InputRefusal{input_name1 + ": " + error->message};
  }
  return std::get<std::vector<uint8_t>>(std::move(bytes));
}

FirstFileNotes LoadFirstPatch(Wave& wave, std::span<const uint8_t> file) {
  ByteReader reader(file);
  const FileHeader header = ReadHeader(reader);
  wave.samples.Fill(0);
  wave.loaded_header = header.bytes;
  const WaveLengths announced{InSamples(header.wave_size_field, header.sixteen_bit),
                              InSamples(header.loop_start_field, header.sixteen_bit),
                              InSamples(header.loop_end_field, header.sixteen_bit)};
  TakeFitted(wave, FitToBuffer(announced));
  AnnounceSignedSixteenBit(wave.loaded_header);
  // A wave length of 0 loads the whole buffer's worth.
  const int count = wave.wave_samples == 0 ? kMaxLoadedSamples : wave.wave_samples;
  for (int i = 0; i < count; ++i) wave.samples[i] = ReadSampleWord(reader, header);
  return {announced.wave_samples, gf1::Get(header.bytes, gf1::kWaveCount)};
}

void CombinePass(Wave& wave, std::span<const uint8_t> second_file, const Combination& combination,
                 uint32_t pass, uint32_t repeat_count) {
  if (combination.mode == CombineMode::kLeaveOut) return;
  ByteReader reader(second_file);
  const FileHeader header = ReadHeader(reader);
  const int64_t size2 = CutToLoaded(InSamples(header.wave_size_field, header.sixteen_bit));
  const int64_t end2 = CutToLoaded(InSamples(header.loop_end_field, header.sixteen_bit));
  const uint64_t skipped_bytes =
      static_cast<uint64_t>(repeat_count - 1) * (header.sixteen_bit ? 2u : 1u);
  // Every repeat_count-th sample of the file is used.
  const auto next_used = [&] {
    const uint16_t word = ReadSampleWord(reader, header);
    reader.Skip(skipped_bytes);
    return word;
  };
  const int64_t r = pass;
  const int64_t n = repeat_count;

  if (combination.mode == CombineMode::kAppend) {
    // Both lengths stay below 65,536: each was cut to the buffer before.
    if (pass == 0) {
      wave.loop_end_samples = static_cast<uint16_t>(wave.loop_end_samples + end2);
      wave.wave_samples = static_cast<uint16_t>(wave.wave_samples + end2);
    }
    const int64_t loop_end = wave.loop_end_samples;
    for (int64_t i = loop_end - end2 + r * end2 / n; i < kMaxLoadedSamples && i < loop_end + end2;
         ++i) {
      wave.samples[i] = next_used();
    }
    return;
  }

  wave.wave_samples = static_cast<uint16_t>(std::min<int64_t>(wave.wave_samples, size2));
  wave.loop_end_samples = static_cast<uint16_t>(std::min<int64_t>(wave.loop_end_samples, end2));
  for (int64_t i = r * end2 / n; i < (r + 1) * end2 / n; ++i) {
    const int32_t first = SignedSample(wave.samples[i]);
    const int32_t second = SignedSample(next_used());
    wave.samples[i] = CombinedWord(MixedSample(combination, first, second));
  }
}

void FinishCombination(Wave& wave) {
  TakeFitted(wave, FitToBuffer(LengthsOf(wave)));
  AnnounceSixteenBit(wave.loaded_header);
}

void CombineSecondPatch(const InputNames& input, Wave& wave) {
  if (input.input_name2.empty() || input.combination.mode == CombineMode::kLeaveOut ||
      !FileExists(InputFileName(input.input_name2))) {
    return;
  }
  const uint32_t n = std::max<uint32_t>(input.repeat_count, 1);
  // No pass reads beyond twice the cut loop end of used samples, each followed by n - 1
  // skipped ones.
  const uint64_t limit = kPatchHeaderSize + 2ull * n * 2ull * kMaxLoadedSamples;
  const auto bytes = InputFileBytes(input.input_name2, limit);
  // A sound file that does not import is left out as a missing file is.
  const auto* second_file = std::get_if<std::vector<uint8_t>>(&bytes);
  if (second_file == nullptr) return;
  for (uint32_t pass = 0; pass < n; ++pass) {
    CombinePass(wave, *second_file, input.combination, pass, n);
  }
  FinishCombination(wave);
}

FirstFileNotes LoadInputPatch(const InputNames& input, std::span<const uint8_t> first_file,
                              Wave& wave) {
  wave.reuse_loaded_header = true;
  const FirstFileNotes notes = LoadFirstPatch(wave, first_file);
  CombineSecondPatch(input, wave);
  return notes;
}

}  // namespace sonoflet
