/*
 * Renders a loaded patch as one string, either an aligned listing for people or a JSON object for
 * scripts. PatchInfoText gathers lines in a TextReport and passes it to WaveText for each wave
 * that was read. PatchInfoJson works from the inside out: the waves, the instrument and the layer
 * become finished JSON text first and are then embedded as values of the outer object. Both forms
 * convert bytes to samples and rates to seconds through the same helpers, so their units agree.
 * The patch is only read, and no state outlives a call.
 */
#include "pat/patch_report.h"

#include <array>
#include <cstdio>

#include "pat/patch_terms.h"
#include "patchfile/gf1_layout.h"
#include "patchfile/patch_header.h"

namespace sonoflet::pat {
namespace {

namespace modes = gf1::modes;

// Characters from the indent to the value. The longest label used below, "envelope offsets", has
// 16, so at least four spaces follow a label.
constexpr std::size_t kLabelWidth = 20;

// A text field up to its first zero byte.
std::string Shown(const std::string& field) {
  // With no zero byte find gives npos, and substr then returns the whole field.
  return field.substr(0, field.find('\0'));
}

// A field's text for people: printable ASCII as it is, other bytes as \xNN.
std::string Printable(const std::string& text) {
  std::string shown;
  for (char c : text) {
    // Plain char may be signed; without the cast, byte 0xE9 would be widened to FFFFFFE9 in the
    // escape.
    const auto byte = static_cast<unsigned char>(c);
    if (byte >= 0x20 && byte < 0x7F) {
      shown += c;
    } else {
      // Room for the four characters of the escape and the closing zero.
      std::array<char, 8> escape{};
      std::snprintf(escape.data(), escape.size(), "\\x%02X", byte);
      shown += escape.data();
    }
  }
  return "\"" + shown + "\"";
}

// Collects the listing in one string. Heading and Field both end their line, so the order of the
// calls is the order of the output.
class TextReport {
 public:
  void Heading(const std::string& text) { text_ += text + "\n"; }
  void Field(const std::string& indent, const std::string& label, const std::string& value) {
    std::string line = indent + label;
    // The indent counts towards the width, so values line up within one indent level: after 22
    // characters for an indent of two, after 24 for four. A label that fills the width still gets
    // one space, and the test keeps the unsigned difference from wrapping.
    const std::size_t width = kLabelWidth + indent.size();
    line.append(line.size() < width ? width - line.size() : 1, ' ');
    text_ += line + value + "\n";
  }
  // Moves the text out, so it belongs after the last line has been added.
  std::string Take() { return std::move(text_); }

 private:
  std::string text_;
};

// The singular is for exactly 1; zero reads "0 bytes".
std::string Bytes(uint64_t count) {
  return std::to_string(count) + (count == 1 ? " byte" : " bytes");
}

// Converts before choosing the singular, so 2 bytes of a 16-bit wave read "1 sample".
std::string SampleCount(const PatchWave& wave, uint64_t bytes) {
  const uint64_t samples = SamplesOfBytes(wave, bytes);
  return std::to_string(samples) + (samples == 1 ? " sample" : " samples");
}

// Sweeps under a second are shown in milliseconds: rate 63 gives "63 (1.5 ms)", rate 193 gives
// "193 (46.96 s)". A rate whose increment is 0 shows "0.0 ms", which here means that the volume
// does not move.
std::string RateList(const PatchWave& wave) {
  std::string list;
  for (uint8_t rate : wave.envelope_rates) {
    if (!list.empty()) list += ", ";
    const double seconds = EnvelopeSweepSeconds(rate);
    list +=
        std::to_string(rate) + " (" +
        (seconds < 1.0 ? FixedText(seconds * 1000.0, 1) + " ms" : FixedText(seconds, 2) + " s") +
        ")";
  }
  return list + " for a full sweep";
}

// The bytes are promoted to int, so they print as numbers and not as characters.
std::string NumberList(const std::array<uint8_t, 6>& values) {
  std::string list;
  for (uint8_t value : values) list += (list.empty() ? "" : " ") + std::to_string(value);
  return list;
}

// The number counts from 1. The count is what the layer declares, which can be more than the
// records the file holds.
void WaveText(const PatchWave& wave, std::size_t number, std::size_t count, TextReport& report) {
  const std::string in = "    ";
  report.Heading("  wave " + std::to_string(number) + " of " + std::to_string(count));
  report.Field(in, "name", Printable(wave.name));
  // One byte holds both fractions in sixteenths, the start in the low four bits and the end in the
  // high four: 0x84 is start +4/16, end +8/16.
  const int start_fraction = wave.loop_fractions & 0x0F;
  const int end_fraction = wave.loop_fractions >> 4;
  report.Field(in, "loop fractions",
               std::to_string(wave.loop_fractions) + ": start +" + std::to_string(start_fraction) +
                   "/16, end +" + std::to_string(end_fraction) + "/16 of a sample");
  std::string size = Bytes(wave.wave_bytes) + " = " + SampleCount(wave, wave.wave_bytes) + " (" +
                     (wave.Has(modes::kSixteenBit) ? "16-bit" : "8-bit") + ")";
  // Added only when the file has fewer sample bytes than the record declares; the sample count
  // above still follows the declared size.
  if (wave.data_bytes < wave.wave_bytes) {
    size += "; the file holds " + Bytes(wave.data_bytes);
  }
  report.Field(in, "wave size", size);
  report.Field(in, "data", "from byte " + std::to_string(wave.data_offset));
  report.Field(in, "loop start",
               Bytes(wave.loop_start_bytes) + " = sample " +
                   std::to_string(SamplesOfBytes(wave, wave.loop_start_bytes)));
  std::string loop_end = Bytes(wave.loop_end_bytes) + " = sample " +
                         std::to_string(SamplesOfBytes(wave, wave.loop_end_bytes));
  const double loop_samples = LoopLengthSamples(wave);
  // An empty or reversed loop has length 0, so it gets no length and the division below never sees
  // zero. Four decimals show a sixteenth exactly (0.0625); without fractions the length is a whole
  // number.
  if (loop_samples > 0.0) {
    loop_end +=
        "; a loop of " + FixedText(loop_samples, wave.loop_fractions != 0 ? 4 : 0) + " samples";
    // How often the loop comes round at the recorded rate: 44100 Hz over 100 samples is 441.000
    // repeats a second.
    if (wave.sample_rate_hz > 0) {
      loop_end += ", " + FixedText(wave.sample_rate_hz / loop_samples, 3) + " repeats a second";
    }
  }
  report.Field(in, "loop end", loop_end);
  report.Field(in, "sample rate", std::to_string(wave.sample_rate_hz) + " Hz");
  report.Field(in, "low frequency", HertzText(wave.low_frequency_millihertz) + " Hz");
  report.Field(in, "high frequency", HertzText(wave.high_frequency_millihertz) + " Hz");
  // The field counts thousandths of a hertz and NoteText takes hertz, hence the division: 440000
  // reads as A4 (MIDI 69).
  report.Field(in, "root frequency",
               HertzText(wave.root_frequency_millihertz) +
                   " Hz = " + NoteText(wave.root_frequency_millihertz / 1000.0));
  report.Field(in, "tune", std::to_string(wave.tune));
  report.Field(in, "balance", std::to_string(wave.balance) + " (0 left, 7 middle, 15 right)");
  report.Field(in, "envelope rates", RateList(wave));
  report.Field(in, "envelope offsets", NumberList(wave.envelope_offsets) + " (0 silent, 255 full)");
  report.Field(in, "tremolo",
               "sweep " + std::to_string(wave.tremolo_sweep) + ", rate " +
                   std::to_string(wave.tremolo_rate) + ", depth " +
                   std::to_string(wave.tremolo_depth));
  report.Field(in, "vibrato",
               "sweep " + std::to_string(wave.vibrato_sweep) + ", rate " +
                   std::to_string(wave.vibrato_rate) + ", depth " +
                   std::to_string(wave.vibrato_depth));
  std::array<char, 8> hex{};
  std::snprintf(hex.data(), hex.size(), "0x%02X", wave.modes);
  report.Field(in, "modes", std::string(hex.data()) + ": " + ModeWords(wave.modes));
  report.Field(in, "scale frequency", std::to_string(wave.scale_frequency) + " (MIDI note)");
  report.Field(in, "scale factor", std::to_string(wave.scale_factor) + " (1024: a semitone a key)");
}

// JSON members in order, each "name": value.
class JsonObject {
 public:
  // Inserts the value as it stands, so it must already be valid JSON: a number, a list or a
  // finished object. Plain text has to go through AddText, which quotes and escapes it. Names are
  // not checked for duplicates.
  JsonObject& Add(const std::string& name, const std::string& json_value) {
    text_ += (text_.empty() ? "" : ", ") + JsonString(name) + ": " + json_value;
    return *this;
  }
  // Takes unsigned values; the narrower byte and word fields widen to it without loss.
  JsonObject& Add(const std::string& name, uint64_t number) {
    return Add(name, std::to_string(number));
  }
  JsonObject& AddText(const std::string& name, const std::string& text) {
    return Add(name, JsonString(text));
  }
  // A bool given straight to Add would pick the number overload and be written as 1 or 0.
  JsonObject& AddBool(const std::string& name, bool value) {
    return Add(name, std::string(value ? "true" : "false"));
  }
  // The braces are put on here and not stored, so an object can be read out at any time and one
  // without members gives "{}".
  std::string Json() const { return "{" + text_ + "}"; }

 private:
  std::string text_;
};

std::string JsonList(const std::array<uint8_t, 6>& values) {
  std::string list;
  for (uint8_t value : values) list += (list.empty() ? "" : ", ") + std::to_string(value);
  return "[" + list + "]";
}

// Gives raw fields next to derived ones, such as loop_start_bytes beside loop_start_sample, so
// that scripts need not know the sample width or the rate formula.
std::string WaveJson(const PatchWave& wave) {
  std::string sweeps;
  // Joined by hand because JsonList takes bytes. Six decimals keep the fast rates apart: rate 63
  // is 0.001456 seconds.
  for (uint8_t rate : wave.envelope_rates) {
    sweeps += (sweeps.empty() ? "" : ", ") + FixedText(EnvelopeSweepSeconds(rate), 6);
  }
  JsonObject bits;
  bits.AddBool("sixteen_bit", wave.Has(modes::kSixteenBit))
      .AddBool("unsigned", wave.Has(modes::kUnsigned))
      .AddBool("looping", wave.Has(modes::kLooping))
      .AddBool("bidirectional", wave.Has(modes::kBidirectional))
      .AddBool("backward", wave.Has(modes::kBackward))
      .AddBool("sustain", wave.Has(modes::kSustain))
      .AddBool("envelope", wave.Has(modes::kEnvelope))
      .AddBool("fast_release", wave.Has(modes::kFastRelease));
  // Tremolo and vibrato share this shape; the arguments go in the order sweep, rate, depth, and
  // all three are bytes, so a swap would compile.
  const auto triple = [](uint8_t sweep, uint8_t rate, uint8_t depth) {
    return JsonObject().Add("sweep", sweep).Add("rate", rate).Add("depth", depth).Json();
  };
  // Members appear in the order they are added. root_frequency_hz is inserted unquoted, so the
  // text from HertzText has to be a bare number for the object to stay valid.
  JsonObject object;
  object.AddText("name", wave.name)
      .Add("record_offset", wave.record_offset)
      .Add("loop_fractions", wave.loop_fractions)
      .Add("loop_start_fraction_sixteenths", wave.loop_fractions & 0x0Fu)
      .Add("loop_end_fraction_sixteenths", wave.loop_fractions >> 4u)
      .Add("wave_bytes", wave.wave_bytes)
      .Add("wave_samples", SamplesOfBytes(wave, wave.wave_bytes))
      .Add("data_offset", wave.data_offset)
      .Add("data_bytes", wave.data_bytes)
      .Add("loop_start_bytes", wave.loop_start_bytes)
      .Add("loop_start_sample", SamplesOfBytes(wave, wave.loop_start_bytes))
      .Add("loop_end_bytes", wave.loop_end_bytes)
      .Add("loop_end_sample", SamplesOfBytes(wave, wave.loop_end_bytes))
      .Add("sample_rate_hz", wave.sample_rate_hz)
      .Add("low_frequency_millihertz", wave.low_frequency_millihertz)
      .Add("high_frequency_millihertz", wave.high_frequency_millihertz)
      .Add("root_frequency_millihertz", wave.root_frequency_millihertz)
      .Add("root_frequency_hz", HertzText(wave.root_frequency_millihertz))
      .Add("tune", wave.tune)
      .Add("balance", wave.balance)
      .Add("envelope_rates", JsonList(wave.envelope_rates))
      .Add("envelope_sweep_seconds", "[" + sweeps + "]")
      .Add("envelope_offsets", JsonList(wave.envelope_offsets))
      .Add("tremolo", triple(wave.tremolo_sweep, wave.tremolo_rate, wave.tremolo_depth))
      .Add("vibrato", triple(wave.vibrato_sweep, wave.vibrato_rate, wave.vibrato_depth))
      .Add("modes", wave.modes)
      .Add("mode_bits", bits.Json())
      .Add("scale_frequency", wave.scale_frequency)
      .Add("scale_factor", wave.scale_factor);
  return object.Json();
}

}  // namespace

std::string JsonString(const std::string& text) {
  std::string json = "\"";
  for (char c : text) {
    const auto byte = static_cast<unsigned char>(c);
    // These two are printable as well, so they must be caught before the next branch would let
    // them through unescaped.
    if (c == '"' || c == '\\') {
      json += '\\';
      json += c;
    } else if (byte >= 0x20 && byte < 0x7F) {
      json += c;
    } else {
      // Six characters and the closing zero. Each byte gets its own escape, so the output is pure
      // ASCII and a reader gets the bytes back as code points 0 to 255.
      std::array<char, 8> escape{};
      std::snprintf(escape.data(), escape.size(), "\\u%04X", byte);
      json += escape.data();
    }
  }
  return json + "\"";
}

// The file name heads the listing as given, while the patch's own texts are quoted and escaped by
// Printable. Magic and identifier are also cut at their first zero byte.
std::string PatchInfoText(const std::string& file_name, const PatchFile& patch) {
  TextReport report;
  const std::string in = "  ";
  report.Heading(file_name);
  report.Field(in, "file", Bytes(patch.file_bytes));
  report.Field(in, "magic", Printable(Shown(patch.magic)));
  report.Field(in, "identifier", Printable(Shown(patch.identifier)));
  report.Field(in, "description", Printable(patch.description));
  report.Field(in, "instruments", std::to_string(patch.instrument_count));
  report.Field(in, "voices", std::to_string(patch.voice_count));
  report.Field(in, "channels", std::to_string(patch.channel_count));
  report.Field(in, "waveforms", std::to_string(patch.waveform_count));
  report.Field(in, "master volume", std::to_string(patch.master_volume));
  report.Field(in, "data size", Bytes(patch.data_size_bytes));
  report.Field(in, "instrument",
               "number " + std::to_string(patch.instrument_number) + ", name " +
                   Printable(patch.instrument_name) + ", size " +
                   Bytes(patch.instrument_size_bytes) + ", " + std::to_string(patch.layer_count) +
                   " layer(s)");
  report.Field(in, "layer",
               "number " + std::to_string(patch.layer_number) + ", duplicate " +
                   std::to_string(patch.layer_duplicate) + ", size " +
                   Bytes(patch.layer_size_bytes) + ", " + std::to_string(patch.wave_count) +
                   " wave(s)");
  // Runs over the records that were read, not over the declared count, so a shortened file lists
  // what it has.
  for (std::size_t k = 0; k < patch.waves.size(); ++k) {
    WaveText(patch.waves[k], k + 1, patch.wave_count, report);
  }
  // Names the first absent record: with two of three waves read, it is wave 3.
  if (patch.MissesWaves()) {
    report.Heading("  the file ends before wave " + std::to_string(patch.waves.size() + 1) +
                   "'s record");
  }
  if (patch.trailing_bytes > 0) {
    report.Field(in, "after the waves", Bytes(patch.trailing_bytes));
  }
  return report.Take();
}

// Unlike the listing, it writes waves_missing and trailing_bytes even when they are 0, so scripts
// find the same keys for every patch.
std::string PatchInfoJson(const std::string& file_name, const PatchFile& patch) {
  std::string waves;
  for (const PatchWave& wave : patch.waves) waves += (waves.empty() ? "" : ", ") + WaveJson(wave);
  JsonObject instrument;
  instrument.Add("number", patch.instrument_number)
      .AddText("name", patch.instrument_name)
      .Add("size_bytes", patch.instrument_size_bytes)
      .Add("layers", patch.layer_count);
  JsonObject layer;
  layer.Add("number", patch.layer_number)
      .Add("duplicate", patch.layer_duplicate)
      .Add("size_bytes", patch.layer_size_bytes)
      .Add("waves", patch.wave_count);
  JsonObject object;
  // waves_missing is the declared count less the records read, 1 when two of three are there. The
  // subtraction is unsigned, so it relies on waves holding no more than wave_count entries.
  object.AddText("file", file_name)
      .Add("bytes", patch.file_bytes)
      .AddText("magic", Shown(patch.magic))
      .AddText("identifier", Shown(patch.identifier))
      .AddText("description", patch.description)
      .Add("instruments", patch.instrument_count)
      .Add("voices", patch.voice_count)
      .Add("channels", patch.channel_count)
      .Add("waveforms", patch.waveform_count)
      .Add("master_volume", patch.master_volume)
      .Add("data_size_bytes", patch.data_size_bytes)
      .Add("instrument", instrument.Json())
      .Add("layer", layer.Json())
      .Add("waves", "[" + waves + "]")
      .Add("waves_missing", patch.wave_count - patch.waves.size())
      .Add("trailing_bytes", patch.trailing_bytes);
  return object.Json();
}

// Has the same "file" key as a readable patch, and an "error" key that PatchInfoJson does not
// write, so scripts can tell the two apart.
std::string UnreadableJson(const std::string& file_name, const std::string& why) {
  return JsonObject().AddText("file", file_name).AddText("error", why).Json();
}

}  // namespace sonoflet::pat
