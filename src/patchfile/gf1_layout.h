#pragma once
// The 335-byte header of a GF1 patch file with one instrument, one layer and one wave:
// every field by name, with its offset from the start of the file and its width, and
// the helpers that read and write them. Multi-byte numbers are little-endian. The
// header writer, the loading and the editor reach the header only through these names.

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <span>
#include <string_view>

#include "base/little_endian.h"

namespace sonoflet::gf1 {

// A field of one byte, of two bytes (a word) or of four (a double word), and a run of
// bytes (texts, byte arrays, reserved space).
struct ByteField {
  std::size_t offset;
};
struct WordField {
  std::size_t offset;
};
struct DwordField {
  std::size_t offset;
};
struct BytesField {
  std::size_t offset;
  std::size_t width;
};

// The four records, in file order.
inline constexpr BytesField kFileHeader{0, 129};
inline constexpr BytesField kInstrumentRecord{129, 63};
inline constexpr BytesField kLayerRecord{192, 47};
inline constexpr BytesField kWaveRecord{239, 96};
inline constexpr std::size_t kHeaderSize = kWaveRecord.offset + kWaveRecord.width;
// The sample data follow the header directly.
inline constexpr std::size_t kSampleDataOffset = kHeaderSize;

// File header.
inline constexpr BytesField kMagic{0, 12};  // "GF1PATCH110" and a zero byte
inline constexpr BytesField kIdentifier{12, 10};
inline constexpr BytesField kDescription{22, 60};
inline constexpr ByteField kInstrumentCount{82};
inline constexpr ByteField kVoiceCount{83};
inline constexpr ByteField kChannelCount{84};
inline constexpr WordField kWaveformCount{85};
inline constexpr WordField kMasterVolume{87};
inline constexpr DwordField kDataSize{89};
inline constexpr BytesField kFileReserved{93, 36};

// Instrument record.
inline constexpr WordField kInstrumentNumber{129};
inline constexpr BytesField kInstrumentName{131, 16};
inline constexpr DwordField kInstrumentSize{147};
inline constexpr ByteField kLayerCount{151};
inline constexpr BytesField kInstrumentReserved{152, 40};

// Layer record.
inline constexpr ByteField kLayerDuplicate{192};
inline constexpr ByteField kLayerNumber{193};
inline constexpr DwordField kLayerSize{194};
inline constexpr ByteField kWaveCount{198};  // the waves (samples) of the layer
inline constexpr BytesField kLayerReserved{199, 40};

// Wave record. Sizes and loop points count bytes of sample data; the frequencies are in
// thousandths of a hertz.
inline constexpr BytesField kWaveName{239, 7};
inline constexpr ByteField kLoopFractions{246};  // the loop points' fractions
inline constexpr DwordField kWaveSize{247};
inline constexpr DwordField kLoopStart{251};
inline constexpr DwordField kLoopEnd{255};
inline constexpr WordField kSampleRate{259};  // Hz
inline constexpr DwordField kLowFrequency{261};
inline constexpr DwordField kHighFrequency{265};
inline constexpr DwordField kRootFrequency{269};
inline constexpr WordField kTune{273};
inline constexpr ByteField kBalance{275};
inline constexpr BytesField kEnvelopeRates{276, 6};
inline constexpr BytesField kEnvelopeOffsets{282, 6};
inline constexpr ByteField kTremoloSweep{288};
inline constexpr ByteField kTremoloRate{289};
inline constexpr ByteField kTremoloDepth{290};
inline constexpr ByteField kVibratoSweep{291};
inline constexpr ByteField kVibratoRate{292};
inline constexpr ByteField kVibratoDepth{293};
inline constexpr ByteField kModes{294};
inline constexpr WordField kScaleFrequency{295};
inline constexpr WordField kScaleFactor{297};
inline constexpr BytesField kWaveReserved{299, 36};

// The envelope (six rates, then six offsets) and the modulation bytes (tremolo sweep,
// rate and depth, then vibrato sweep, rate and depth), each a run of bytes in a row.
inline constexpr BytesField kEnvelope{kEnvelopeRates.offset, 12};
inline constexpr BytesField kModulation{kTremoloSweep.offset, 6};

// The bits of the modes byte.
namespace modes {
inline constexpr uint8_t kSixteenBit = 0x01;     // else 8-bit samples
inline constexpr uint8_t kUnsigned = 0x02;       // else two's complement
inline constexpr uint8_t kLooping = 0x04;        // the loop plays
inline constexpr uint8_t kBidirectional = 0x08;  // ping-pong loop
inline constexpr uint8_t kBackward = 0x10;       // the loop runs backwards
inline constexpr uint8_t kSustain = 0x20;        // the envelope holds at its third point
inline constexpr uint8_t kEnvelope = 0x40;       // the envelope is used
inline constexpr uint8_t kFastRelease = 0x80;    // the release ends at once
}  // namespace modes

// A patch may hold several waves, each a wave record with its samples right behind
// it. The wave record's fields above name the first record; this names the same field
// of the record that begins at `record_offset` in the file.
template <typename Field>
constexpr Field InWaveRecordAt(Field field, std::size_t record_offset) {
  field.offset = field.offset - kWaveRecord.offset + record_offset;
  return field;
}

static_assert(kInstrumentRecord.offset == kFileHeader.offset + kFileHeader.width);
static_assert(kLayerRecord.offset == kInstrumentRecord.offset + kInstrumentRecord.width);
static_assert(kWaveRecord.offset == kLayerRecord.offset + kLayerRecord.width);
static_assert(kFileReserved.offset + kFileReserved.width == kInstrumentRecord.offset);
static_assert(kInstrumentReserved.offset + kInstrumentReserved.width == kLayerRecord.offset);
static_assert(kLayerReserved.offset + kLayerReserved.width == kWaveRecord.offset);
static_assert(kWaveReserved.offset + kWaveReserved.width == kHeaderSize);
static_assert(kHeaderSize == 335);

inline uint8_t Get(std::span<const uint8_t> header, ByteField field) {
  return header[field.offset];
}
inline uint16_t Get(std::span<const uint8_t> header, WordField field) {
  return GetLe16(header, field.offset);
}
inline uint32_t Get(std::span<const uint8_t> header, DwordField field) {
  return GetLe32(header, field.offset);
}

inline void Put(std::span<uint8_t> header, ByteField field, uint8_t value) {
  header[field.offset] = value;
}
inline void Put(std::span<uint8_t> header, WordField field, uint16_t value) {
  PutLe16(header, field.offset, value);
}
inline void Put(std::span<uint8_t> header, DwordField field, uint32_t value) {
  PutLe32(header, field.offset, value);
}

// The low two bytes of a double word; its upper two bytes stay as they are. The sizes
// and loop points are read and written whole (Get, Put): players take all four bytes.
inline uint16_t GetLow16(std::span<const uint8_t> header, DwordField field) {
  return GetLe16(header, field.offset);
}
inline void PutLow16(std::span<uint8_t> header, DwordField field, uint16_t value) {
  PutLe16(header, field.offset, value);
}

inline std::span<uint8_t> Bytes(std::span<uint8_t> header, BytesField field) {
  return header.subspan(field.offset, field.width);
}
inline std::span<const uint8_t> Bytes(std::span<const uint8_t> header, BytesField field) {
  return header.subspan(field.offset, field.width);
}

// Copies the text into the field from its start, cut to the field's width; the bytes
// after the text stay as they are.
inline void PutText(std::span<uint8_t> header, BytesField field, std::string_view text) {
  const std::size_t length = std::min(text.size(), field.width);
  std::copy_n(text.begin(), length, Bytes(header, field).begin());
}

}  // namespace sonoflet::gf1
