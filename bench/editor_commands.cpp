// Every key of the editor's own commands, navigation and display on a 30,000-sample
// wave, with the redraw the key causes and the frame of the next pass (cursor line,
// marker, status lines). The commands that need the undo copy (copy, level fill,
// X-offset, Space) run on a 15,000-sample wave, the longest that has one. Each
// iteration starts from the same wave and editor state; restoring them is part of the
// time (a few microseconds).

#include <benchmark/benchmark.h>

#include <cmath>
#include <memory>
#include <string>

#include "editor/editor.h"
#include "editor/editor_screen.h"
#include "platform/key_codes.h"
#include "support/editor_context.h"
#include "support/test_platform.h"

namespace sonoflet {
namespace {

struct Session {
  testing::TestPlatform test;
  std::unique_ptr<ProgramState> state = std::make_unique<ProgramState>();
  std::unique_ptr<ProgramState> start;
  const EditorContext context = testing::EditorContextOf(*state, test);

  explicit Session(int samples) {
    test.graphics.Open();
    ProgramState& s = *state;
    s.patch.menu_choice = MenuChoice::kUserPatch;
    s.wave.wave_samples = static_cast<uint16_t>(samples);
    // X-offset needs a period below 15,000 samples.
    s.wave.loop_end_samples = static_cast<uint16_t>(samples == 30000 ? samples : 14000);
    for (int i = 0; i < samples; ++i) {
      const double phase = 2.0 * M_PI * i / 100.0;
      s.wave.samples[i] = SampleWord(static_cast<int32_t>(20000.0 * std::sin(phase)));
    }
    EnterEditor(testing::EditorContextOf(s, test));
    s.editor.begin_mark = 1000;
    s.editor.end_mark = samples == 30000 ? 21000 : 8000;
    s.editor.edit_page = samples == 30000 ? 20 : 35;  // block commands reach the cursor
    s.editor.marker_level = 8000;
    s.editor.effect_parameter = 8000 / 328.0L;
    start = std::make_unique<ProgramState>(s);
  }
};

void EditorKey(benchmark::State& bench_state, int samples, Key key) {
  Session session(samples);
  for (auto _ : bench_state) {
    *session.state = *session.start;
    session.test.keyboard.TypeCodes({'x'});  // for the parameter view's key
    HandleEditorKey(session.context, key);
    DrawEditorFrame(session.context);
    while (session.test.keyboard.KeyPressed()) session.test.keyboard.ReadKey();
    benchmark::ClobberMemory();
  }
}

// The page redraw alone (the wave area cleared, 200 samples plotted) and the frame of
// a pass (status area cleared and written, cursor line, marker), without the restoring.
void PageRedraw(benchmark::State& bench_state) {
  Session session(30000);
  ProgramState& s = *session.state;
  for (auto _ : bench_state) {
    DrawPage(s.wave, s.editor, s.colours, session.test.graphics, true);
    benchmark::ClobberMemory();
  }
}
BENCHMARK(PageRedraw)->Unit(benchmark::kMicrosecond);

void Frame(benchmark::State& bench_state) {
  Session session(30000);
  for (auto _ : bench_state) {
    DrawEditorFrame(session.context);
    benchmark::ClobberMemory();
  }
}
BENCHMARK(Frame)->Unit(benchmark::kMicrosecond);

void Register() {
  struct Case {
    const char* name;
    Key key;
    int samples;
  };
  const Case cases[] = {
      {"Left", {true, keys::kLeft}, 30000},
      {"C-Right", {true, keys::kCtrlRight}, 30000},
      {"PgUp", {true, keys::kPgUp}, 30000},
      {"End", {true, keys::kEnd}, 30000},
      {"Ins", {true, keys::kIns}, 30000},
      {"C-F1", {true, keys::kCtrlF1}, 30000},
      {"C-F9", {true, static_cast<uint8_t>(keys::kCtrlF1 + 8)}, 30000},
      {"A-F9", {true, static_cast<uint8_t>(keys::kAltF1 + 8)}, 30000},
      {"A-F10", {true, static_cast<uint8_t>(keys::kAltF1 + 9)}, 30000},
      {"A-F11", {true, keys::kAltF11}, 30000},
      {"A-F12", {true, keys::kAltF12}, 30000},
      {"Up", {true, keys::kUp}, 30000},
      {"Down", {true, keys::kDown}, 30000},
      {"Dot", {false, '.'}, 30000},
      {"Enter", {false, keys::kEnter}, 30000},
      {"S-F2", {true, static_cast<uint8_t>(keys::kShiftF1 + 1)}, 30000},
      {"S-F3", {true, static_cast<uint8_t>(keys::kShiftF1 + 2)}, 30000},
      {"S-F4", {true, static_cast<uint8_t>(keys::kShiftF1 + 3)}, 30000},
      {"S-F5", {true, static_cast<uint8_t>(keys::kShiftF1 + 4)}, 30000},
      {"S-F6", {true, static_cast<uint8_t>(keys::kShiftF1 + 5)}, 30000},
      {"S-F8", {true, static_cast<uint8_t>(keys::kShiftF1 + 7)}, 30000},
      {"S-F9", {true, static_cast<uint8_t>(keys::kShiftF1 + 8)}, 30000},
      {"S-F10", {true, static_cast<uint8_t>(keys::kShiftF1 + 9)}, 30000},
      {"A-F7", {true, static_cast<uint8_t>(keys::kAltF1 + 6)}, 30000},
      {"S-F1", {true, keys::kShiftF1}, 15000},
      {"S-F7", {true, static_cast<uint8_t>(keys::kShiftF1 + 6)}, 15000},
      {"A-F8", {true, static_cast<uint8_t>(keys::kAltF1 + 7)}, 15000},
      {"Space", {false, keys::kSpace}, 15000},
  };
  for (const auto& c : cases) {
    benchmark::RegisterBenchmark((std::string("EditorKey/") + c.name).c_str(), EditorKey, c.samples,
                                 c.key)
        ->Unit(benchmark::kMicrosecond);
  }
}

const int registered = (Register(), 0);

}  // namespace
}  // namespace sonoflet
