#include "editor/commands.h"

#include <algorithm>
#include <utility>

#include "base/numbers.h"
#include "patchfile/gf1_layout.h"

namespace sonoflet {
namespace {

// Copy keeps its block and the old tail in the undo half from entry 1 on.
constexpr int64_t kCopyStorageStart = kUndoCopyStart + 1;

bool InBuffer(int64_t first, int64_t last) {
  return SampleBuffer::Contains(first) && SampleBuffer::Contains(last);
}

void Swap(SampleBuffer& samples, int64_t a, int64_t b) {
  const uint16_t word = samples[a];
  samples[a] = samples[b];
  samples[b] = word;
}

// The last position a whole-wave pass touches: WaveLength is part of the editor's ranges.
int64_t LastWavePosition(const Wave& wave) {
  return std::min<int64_t>(wave.wave_samples, kSampleBufferLast);
}

}  // namespace

void CopyToUndo(Wave& wave, const EditorState& editor, int64_t first, int64_t last) {
  if (!editor.undo_available) return;
  for (int64_t i = first; i <= last; ++i) wave.samples[kUndoCopyStart + i] = wave.samples[i];
}

void KeepUndoWithinBuffer(const Wave& wave, EditorState& editor) {
  if (wave.wave_samples > kUndoHalfSamples) editor.undo_available = false;
}

bool BumpWave(Wave& wave, const EditorState& editor, bool up) {
  const int64_t q = editor.edit_cursor - 1;
  const int64_t centre = CursorPosition(editor) - 1;
  const int64_t width = editor.bump_width;
  const int64_t height = editor.bump_height;
  // The left flank never reaches the first sample of the page.
  const int64_t left_reach = std::clamp<int64_t>(q - 1, 0, width - 1);
  if (width < 1 || !InBuffer(centre - left_reach, centre + width - 1)) return false;
  const auto change = [&](int64_t position, int64_t amount) {
    const int32_t sample = SignedSample(wave.samples[position]);
    const int64_t moved = up ? sample + amount : sample - amount;
    if (moved <= 32767 && moved >= -32768) {
      wave.samples[position] = SampleWord(static_cast<int32_t>(moved));
    }
  };
  change(centre, height * width);
  for (int64_t d = 1; d < width; ++d) {
    change(centre + d, height * (width - d));
    if (q > d) change(centre - d, height * (width - d));
  }
  return true;
}

bool SetDot(Wave& wave, const EditorState& editor) {
  const int64_t cp = CursorPosition(editor);
  if (!SampleBuffer::Contains(cp)) return false;
  wave.samples[cp] = SampleWord(std::clamp(editor.marker_level, -32768, 32767));
  return true;
}

bool SetLoopStart(Wave& wave, const EditorState& editor) {
  const int64_t cp = CursorPosition(editor);
  // The loop keeps at least one sample: a loop start at or beyond the loop end makes the
  // players hang or crash.
  if (cp < 0 || cp >= wave.loop_end_samples) return false;
  wave.loop_start_samples = static_cast<uint16_t>(cp);
  gf1::Put(wave.loaded_header, gf1::kLoopStart, static_cast<uint32_t>(2 * cp));
  return true;
}

namespace {
bool SetMark(const Wave& wave, EditorState& editor, bool begin) {
  const int64_t cp = CursorPosition(editor);
  if (cp < 0 || cp > UINT16_MAX) return false;
  (begin ? editor.begin_mark : editor.end_mark) = static_cast<uint16_t>(cp);
  if (editor.begin_mark >= editor.end_mark) {
    editor.begin_mark = 0;
    editor.end_mark = wave.loop_end_samples;
  }
  return true;
}
}  // namespace

bool SetBeginMark(const Wave& wave, EditorState& editor) {
  return SetMark(wave, editor, true);
}
bool SetEndMark(const Wave& wave, EditorState& editor) {
  return SetMark(wave, editor, false);
}

bool XOffset(Wave& wave, const EditorState& editor) {
  const int64_t cp = CursorPosition(editor);
  const int64_t loop_end = wave.loop_end_samples;
  if (loop_end >= kUndoHalfSamples || cp < 0 || cp >= loop_end) return false;
  // The undo half is working storage even without the undo copy: on a wave that long it
  // holds samples beyond the period, which saving replaces by the loop anyway.
  SampleBuffer& s = wave.samples;
  for (int64_t i = 0; i <= cp; ++i) s[kUndoCopyStart + i] = s[i];
  for (int64_t i = cp; i <= loop_end; ++i) s[i - cp] = s[i];
  for (int64_t i = 0; i <= cp; ++i) s[loop_end - cp - 1 + i] = s[kUndoCopyStart + i];
  return true;
}

void OffsetWave(Wave& wave, const EditorState& editor) {
  SampleBuffer& s = wave.samples;
  const int64_t last = LastWavePosition(wave);
  if (std::abs(editor.effect_parameter) < 0.1L) {
    for (int64_t i = 0; i <= last; ++i) s[i] = static_cast<uint16_t>(s[i] ^ 0x8000u);
    return;
  }
  const int64_t shift = RoundToInteger(editor.effect_parameter * 32767.0L / 100.0L);
  for (int64_t i = 0; i <= last; ++i) {
    // Wraps around: the sum is taken modulo 65,536.
    s[i] = static_cast<uint16_t>((SignedSample(s[i]) + shift) & 0xFFFF);
  }
}

void UpsideDown(Wave& wave, const EditorState& editor) {
  SampleBuffer& s = wave.samples;
  const int64_t last = LastWavePosition(wave);
  for (int64_t i = 0; i <= last; ++i) {
    if (i < editor.begin_mark || i > editor.end_mark) continue;
    CopyToUndo(wave, editor, i, i);
    s[i] = static_cast<uint16_t>(65535 - s[i]);
  }
}

bool Reverse(Wave& wave, const EditorState& editor) {
  const int64_t bm = editor.begin_mark;
  const int64_t em = editor.end_mark;
  if (bm > em || !SampleBuffer::Contains(em)) return false;
  CopyToUndo(wave, editor, 0, wave.wave_samples);
  const int64_t half = (em - bm) / 2;
  for (int64_t i = bm; i <= em - half - 1; ++i) Swap(wave.samples, i, em - i + bm);
  return true;
}

bool Exchange(Wave& wave, const EditorState& editor) {
  const int64_t bm = editor.begin_mark;
  const int64_t em = editor.end_mark;
  const int64_t cp = CursorPosition(editor);
  if (bm > em || cp < 0 || !InBuffer(em, cp + em - bm)) return false;
  for (int64_t i = bm; i <= em; ++i) Swap(wave.samples, i, cp + i - bm);
  return true;
}

bool DeleteBlock(Wave& wave, EditorState& editor) {
  const int64_t bm = editor.begin_mark;
  const int64_t em = editor.end_mark;
  const int64_t d = em - bm;
  // Marks beyond the wave or the period would wrap the lengths, and the period is never
  // deleted whole: the loop keeps at least one sample.
  if (d < 0 || d > wave.wave_samples || d >= wave.loop_end_samples) return false;
  for (int64_t i = bm; i <= wave.wave_samples - d; ++i) wave.samples[i] = wave.samples[i + d];
  wave.wave_samples = static_cast<uint16_t>(wave.wave_samples - d);
  wave.loop_end_samples = static_cast<uint16_t>(wave.loop_end_samples - d);
  // The loop start stays, unless the shorter period would end at or before it; then it
  // moves back with the samples, so that the loop keeps its length.
  if (wave.loop_start_samples >= wave.loop_end_samples) {
    wave.loop_start_samples =
        static_cast<uint16_t>(std::max<int64_t>(wave.loop_start_samples - d, 0));
  }
  editor.begin_mark = 0;
  editor.end_mark = wave.loop_end_samples;
  return true;
}

bool CopyBlock(Wave& wave, EditorState& editor) {
  if (!editor.undo_available) return false;
  const int64_t bm = editor.begin_mark;
  const int64_t em = editor.end_mark;
  const int64_t cp = CursorPosition(editor);
  const int64_t d = em - bm;
  const int64_t length = wave.wave_samples;
  const int64_t new_length = length + d;
  const int64_t new_loop_end = wave.loop_end_samples + d;
  const int64_t last_storage = kCopyStorageStart + d + std::max<int64_t>(0, length - cp);
  if (d < 0 || cp < 0 || !SampleBuffer::Contains(em) || new_length > kSampleBufferLast ||
      new_loop_end > kSampleBufferLast || last_storage > kSampleBufferLast) {
    return false;
  }
  SampleBuffer& s = wave.samples;
  const auto storage = [&](int64_t j) -> uint16_t& { return s[kCopyStorageStart + j]; };
  for (int64_t i = bm; i <= em; ++i) storage(i - bm) = s[i];
  for (int64_t i = cp; i <= length; ++i) storage(d + i - cp) = s[i];
  wave.wave_samples = static_cast<uint16_t>(new_length);
  wave.loop_end_samples = static_cast<uint16_t>(new_loop_end);
  for (int64_t i = cp; i <= new_length; ++i) s[i] = storage(i - cp);
  return true;
}

bool MoveBlock(Wave& wave, const EditorState& editor) {
  const int64_t bm = editor.begin_mark;
  const int64_t em = editor.end_mark;
  const int64_t cp = CursorPosition(editor);
  if (bm > em || cp < 0 || !InBuffer(em, cp + em - bm)) return false;
  for (int64_t i = bm; i <= em; ++i) wave.samples[cp + i - bm] = wave.samples[i];
  return true;
}

bool LevelFill(Wave& wave, const EditorState& editor) {
  const int64_t bm = editor.begin_mark;
  const int64_t em = editor.end_mark;
  if (!editor.undo_available || bm > em || !SampleBuffer::Contains(kUndoCopyStart + em)) {
    return false;
  }
  // A marker below the centre line fills with the negative level.
  const int64_t level = (RoundToInteger(editor.effect_parameter) % 100) * 32767 / 100;
  for (int64_t i = bm; i <= em; ++i) {
    CopyToUndo(wave, editor, i, i);
    wave.samples[i] = SampleWord(static_cast<int32_t>(level));
  }
  return true;
}

bool Undo(Wave& wave, const EditorState& editor) {
  if (!editor.undo_available) return false;
  for (int64_t i = 0; i <= wave.wave_samples; ++i)
    wave.samples[i] = wave.samples[kUndoCopyStart + i];
  return true;
}

}  // namespace sonoflet
