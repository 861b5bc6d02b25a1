// Hearing a patch: from a piano key to the note's first frame handed to SDL's audio
// callback (at most 30 ms; SDL's dummy driver, through the real engine: the patch's
// bytes, the private folder, WildMIDI's initialisation and rendering, the start of the
// sound), and the rendering itself against real time (at least 50 times faster). The
// waves are an F1 patch's 300 samples and the longest the editor holds, 30,000.

#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdlib>
#include <memory>
#include <thread>

#include "audition/render.h"
#include "editor/editor.h"
#include "editor/save.h"
#include "midi/songs.h"
#include "platform/window/sdl_audio_output.h"
#include "support/test_platform.h"

namespace sonoflet {
namespace {

using SteadyClock = std::chrono::steady_clock;

// The editor on a sine wave of `samples` samples, 100 a period, looped over all of it.
struct EditorOnSine {
  testing::TestPlatform test;
  std::unique_ptr<ProgramState> state = std::make_unique<ProgramState>();

  explicit EditorOnSine(int samples) {
    test.graphics.Open();
    Wave& wave = state->wave;
    wave.wave_samples = static_cast<uint16_t>(samples);
    wave.loop_end_samples = static_cast<uint16_t>(samples);
    for (int i = 0; i < samples; ++i) {
      wave.samples[i] =
          SampleWord(static_cast<int32_t>(20000.0 * std::sin(2.0 * M_PI * i / 100.0)));
    }
    wave.reuse_loaded_header = false;  // the fresh header: the loaded one is empty here
  }
  EditorContext Context(SoundOutput& sound) {
    return {state->wave,     state->editor, state->colours,
            state->language, test.graphics, test.keyboard,
            state->patch,    1.0L,          sound};
  }
};

void KeyToFirstFrame(benchmark::State& bench_state, int samples) {
  setenv("SDL_AUDIODRIVER", "dummy", 1);
  SdlAudioOutput output;
  EditorOnSine editor(samples);
  const EditorContext context = editor.Context(output);
  // The device opens at the first note; the run's later notes are what is measured.
  HandleEditorKey(context, {false, 'z'});
  double slowest_s = 0.0;
  for (auto _ : bench_state) {
    const uint64_t before = output.SoundFramesHanded();
    const auto start = SteadyClock::now();
    HandleEditorKey(context, {false, 'q'});
    while (output.SoundFramesHanded() == before) std::this_thread::yield();
    const std::chrono::duration<double> taken = SteadyClock::now() - start;
    bench_state.SetIterationTime(taken.count());
    slowest_s = std::max(slowest_s, taken.count());
    // The next note comes at a random point of the device's buffer, as a key does.
    std::this_thread::sleep_for(std::chrono::microseconds(1000 + std::rand() % 11000));
  }
  // The budget holds for every key: the slowest one counts.
  bench_state.counters["slowest_ms"] = 1000.0 * slowest_s;
  if (!context.editor.status_message.empty()) bench_state.SkipWithError("no note was played");
}

void FirstNoteOpensTheDevice(benchmark::State& bench_state) {
  setenv("SDL_AUDIODRIVER", "dummy", 1);
  EditorOnSine editor(300);
  for (auto _ : bench_state) {
    SdlAudioOutput output;
    const EditorContext context = editor.Context(output);
    const auto start = SteadyClock::now();
    HandleEditorKey(context, {false, 'z'});
    while (output.SoundFramesHanded() == 0) std::this_thread::yield();
    const std::chrono::duration<double> taken = SteadyClock::now() - start;
    bench_state.SetIterationTime(taken.count());
    output.Close();
  }
}

// Rendering, the patch's bytes and private folder included; "realtime" is how many
// times faster than the sound lasts.
void Render(benchmark::State& bench_state, int samples, bool scale) {
  EditorOnSine editor(samples);
  const std::vector<uint8_t> patch =
      EditedPatchBytes(editor.state->wave, editor.state->patch, 1.0L);
  const MidiSong song = scale ? ScaleSong() : NoteSong(69);
  double sound_seconds = 0.0;
  for (auto _ : bench_state) {
    auto rendered = RenderSong(patch, song);
    if (!std::holds_alternative<Sound>(rendered)) {
      bench_state.SkipWithError("not rendered");
      return;
    }
    sound_seconds += static_cast<double>(std::get<Sound>(rendered).Frames()) / kSoundRateHz;
  }
  bench_state.counters["x_real_time"] =
      benchmark::Counter(sound_seconds, benchmark::Counter::kIsRate);
}

BENCHMARK_CAPTURE(KeyToFirstFrame, wave300, 300)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond)
    ->Iterations(200);
BENCHMARK_CAPTURE(KeyToFirstFrame, wave30000, 30000)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond)
    ->Iterations(200);
BENCHMARK(FirstNoteOpensTheDevice)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(10);
BENCHMARK_CAPTURE(Render, note_wave300, 300, false)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(Render, note_wave30000, 30000, false)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(Render, scale_wave300, 300, true)->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace sonoflet
