// The three generators writing a patch of length 150 (30,100 samples) through the
// sample stream, with the live plot, into a patch file in the temporary directory.
// The whole-process comparison with SoX is bench/generators.sh.

#include <benchmark/benchmark.h>

#include <filesystem>
#include <memory>
#include <string>

#include "generators/basic_shapes.h"
#include "generators/overtones.h"
#include "generators/white_noise.h"
#include "patchfile/patch_header.h"
#include "patchfile/sample_output.h"
#include "state/program_state.h"
#include "support/test_platform.h"

namespace sonoflet {
namespace {

struct Run {
  testing::TestPlatform test;
  std::unique_ptr<ProgramState> state = std::make_unique<ProgramState>();
  std::string path = (std::filesystem::temp_directory_path() / "bench-generators.pat").string();

  explicit Run(MenuChoice choice) {
    test.graphics.Open();
    ProgramState& s = *state;
    s.patch.menu_choice = choice;
    s.patch.patch_name = "bench";
    s.patch.patch_length = 150.0L;
  }
  ~Run() { std::filesystem::remove(path); }

  // The patch's header, then its samples through the writer, as the driver makes them.
  template <typename Generate>
  void Write(Generate&& generate) {
    const PatchPlan plan = PlanPatch(state->patch.menu_choice, state->patch.patch_length);
    OutputFile file(path);
    WritePatchHeader(state->patch, plan.announced, file);
    SampleWriter writer(file, LivePlot::OfGeneratedPatch(test.graphics, state->colours.plot_style,
                                                         plan.length_in_use));
    generate(plan, writer);
    file.Commit();
  }
};

void BasicShapes(benchmark::State& bench_state) {
  Run run(MenuChoice::kBasicShapes);
  for (auto _ : bench_state) {
    run.state->basic_shapes = BasicShapeSettings{};
    run.Write([&](const PatchPlan& plan, SampleWriter& writer) {
      GenerateBasicShapes(run.state->basic_shapes, plan.length_in_use, writer);
    });
  }
}
BENCHMARK(BasicShapes)->Unit(benchmark::kMillisecond);

void WhiteNoise(benchmark::State& bench_state) {
  Run run(MenuChoice::kWhiteNoise);
  for (auto _ : bench_state) {
    run.Write([&](const PatchPlan& plan, SampleWriter& writer) {
      GenerateWhiteNoise(run.state->noise, run.test.clock, plan.generated_samples, writer);
    });
  }
}
BENCHMARK(WhiteNoise)->Unit(benchmark::kMillisecond);

// 22 plain overtones, weights 1/n; and the same with every second one in another form
// and with two powers, which takes the sample-by-sample path for the gated and
// half-wave forms.
void Overtones(benchmark::State& bench_state, bool mixed_forms) {
  Run run(MenuChoice::kOvertones);
  for (int n = 1; n <= 22; ++n) {
    OvertoneEntry& entry = run.state->overtones.Entry(n);
    const Real forms[] = {0, 400, -1, 800};
    const Real code = mixed_forms && n % 2 == 0 ? forms[(n / 2) % 4] : 0;
    entry.number = code < 0 ? -n : n + code;
    entry.weight = 1.0L / n;
    entry.power1 = 1;
    entry.power2 = mixed_forms && n % 3 == 0 ? 2 : 1;
  }
  for (auto _ : bench_state) {
    run.Write([&](const PatchPlan& plan, SampleWriter& writer) {
      SynthesizeOvertones(run.state->overtones, plan.generated_samples, writer, run.test.graphics,
                          run.state->language);
    });
  }
}
BENCHMARK_CAPTURE(Overtones, plain, false)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(Overtones, mixed_forms, true)->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace sonoflet
