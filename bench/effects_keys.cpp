// Each effect key of the editor on a 30,000-sample wave whose block is the whole wave.
// "effect" times the effect alone (HandleEffectKey); "key" times the whole key through
// the editor's dispatch: the effect, the page redraw and the frame of the next pass.
// Every iteration starts from the same wave (the copy back is part of the time, a few
// microseconds). Two waves: a periodic one, as generated patches are, and noise, whose
// values hardly repeat.

#include <benchmark/benchmark.h>

#include <cmath>
#include <memory>
#include <string>

#include "editor/editor.h"
#include "editor/effect_keys.h"
#include "support/editor_context.h"
#include "support/test_platform.h"

namespace sonoflet {
namespace {

constexpr int kWaveSamples = 30000;

struct Session {
  testing::TestPlatform test;
  std::unique_ptr<ProgramState> state = std::make_unique<ProgramState>();
  std::unique_ptr<Wave> original;
  const EditorContext context = testing::EditorContextOf(*state, test);

  Session(bool noise, long double marker) {
    test.graphics.Open();
    ProgramState& s = *state;
    s.patch.menu_choice = MenuChoice::kUserPatch;
    Wave& wave = s.wave;
    wave.wave_samples = kWaveSamples;
    wave.loop_end_samples = kWaveSamples;
    uint32_t random = 12345;
    for (int i = 0; i < kWaveSamples; ++i) {
      // A period of 100 samples with some overtones, near full scale.
      const double phase = 2.0 * M_PI * i / 100.0;
      random = random * 1103515245u + 12345u;
      wave.samples[i] = noise ? static_cast<uint16_t>(random >> 16)
                              : SampleWord(static_cast<int32_t>(24000.0 * std::sin(phase) +
                                                                6000.0 * std::sin(3 * phase)));
    }
    ResetEditorStartValues(s.editor);
    EnterEditor(context);  // no undo copy: the wave is too long for one
    s.editor.begin_mark = 0;
    s.editor.end_mark = kWaveSamples;
    s.editor.effect_parameter = marker;
    original = std::make_unique<Wave>(wave);
  }
};

void Effect(benchmark::State& bench_state, uint8_t scan_code, long double marker, bool noise) {
  Session session(noise, marker);
  for (auto _ : bench_state) {
    session.state->wave.samples = session.original->samples;
    benchmark::DoNotOptimize(
        HandleEffectKey(session.state->wave, session.state->editor, scan_code));
    benchmark::ClobberMemory();
  }
}

void WholeKey(benchmark::State& bench_state, uint8_t scan_code, long double marker, bool noise) {
  Session session(noise, marker);
  for (auto _ : bench_state) {
    session.state->wave.samples = session.original->samples;
    HandleEditorKey(session.context, Key{true, scan_code});
    DrawEditorFrame(session.context);
    benchmark::ClobberMemory();
  }
}

void Register() {
  struct Key {
    const char* name;
    uint8_t scan_code;
  };
  const Key keys[] = {
      {"F1", 0x3B},    {"F2", 0x3C},    {"F3", 0x3D},    {"F4", 0x3E},    {"F5", 0x3F},
      {"F6", 0x40},    {"F7", 0x41},    {"F8", 0x42},    {"F9", 0x43},    {"F10", 0x44},
      {"F11", 0x85},   {"F12", 0x86},   {"S-F11", 0x87}, {"S-F12", 0x88}, {"C-F10", 0x67},
      {"C-F11", 0x89}, {"C-F12", 0x8A},
  };
  for (const Key& key : keys) {
    for (bool whole_key : {false, true}) {
      for (bool noise : {false, true}) {
        for (long double marker : {37.5L, -37.5L}) {
          const std::string name = std::string(whole_key ? "EffectKey/key/" : "EffectKey/effect/") +
                                   key.name + (marker < 0 ? "/marker-" : "/marker+") +
                                   (noise ? "/noise" : "/periodic");
          benchmark::RegisterBenchmark(name.c_str(), whole_key ? WholeKey : Effect, key.scan_code,
                                       marker, noise)
              ->Unit(benchmark::kMicrosecond);
        }
      }
    }
  }
}

const int kRegistered = (Register(), 0);

}  // namespace
}  // namespace sonoflet
