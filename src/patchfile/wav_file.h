#pragma once
// Sound files through libsndfile: any file it reads decoded into 16-bit mono samples with
// the file's sampler chunk, and 16-bit mono samples encoded as a WAV file with one.
// libsndfile and the many libraries behind it are loaded only when a sound file is
// read or written, so that a run that reads none starts without them.

#include <cstdint>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <variant>
#include <vector>

namespace sonoflet {

struct SoundFileError {
  std::string message;
};

struct DecodedSound {
  std::vector<int16_t> samples;  // the channels mixed to one, rounded to 16 bits
  uint32_t sample_rate_hz = 0;
  std::optional<std::vector<uint8_t>> sampler_chunk;  // the "smpl" chunk's data
};

class SoundFileLibrary {
 public:
  // Loads libsndfile; an error says what is missing.
  static std::variant<SoundFileLibrary, SoundFileError> Load();

  SoundFileLibrary(SoundFileLibrary&&) noexcept;
  SoundFileLibrary& operator=(SoundFileLibrary&&) noexcept;
  ~SoundFileLibrary();

  // A whole sound file's bytes. A file of more than `longest_samples` samples is
  // refused before its samples are read. Integer samples are scaled to 16 bits and
  // rounded (8-bit ones exactly, 16-bit ones unchanged), floating-point ones clipped
  // to full scale.
  std::variant<DecodedSound, SoundFileError> Decode(std::span<const uint8_t> file,
                                                    uint64_t longest_samples) const;

  // A 16-bit mono WAV file of the samples, with a "smpl" chunk of this data when it is
  // not empty.
  std::variant<std::vector<uint8_t>, SoundFileError> EncodeWav(
      std::span<const int16_t> samples, uint32_t sample_rate_hz,
      std::span<const uint8_t> sampler_chunk) const;

 private:
  struct Api;
  explicit SoundFileLibrary(std::unique_ptr<Api> api);
  std::unique_ptr<Api> api_;
};

}  // namespace sonoflet
