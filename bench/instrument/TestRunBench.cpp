// A complete standard flow-function test against the simulated instrument on the virtual clock:
// CPU time per simulated data frame of the whole pipeline (link, decoding, status word, sequencer,
// raw rows), including the simulator's own cost, next to the decode-only benchmark of this
// program. A real instrument sends at most about 275 frames a second.
#include <benchmark/benchmark.h>

#include "Accessories.h"
#include "ProgramState.h"
#include "SequencerTestSupport.h"
#include "SimulatedRun.h"
#include "TestSettings.h"

namespace {

TestSettings StandardFlowFunction() {
  TestSettings s;
  s.TestType = ttZuriFunction;
  s.ConditionCount = 5;
  s.StressCount = 3;
  s.OptionsSet = toTangent;
  s.MaxStress = LoadToStress(5000);
  s.TorsionSpeed = 1;
  s.AxialSpeed = 2;
  return s;
}

void BM_StandardTestPerFrame(benchmark::State& state) {
  std::uint64_t frames = 0;
  bool complete = true;
  for (auto _ : state) {
    state.PauseTiming();
    UseBaseDisplayUnits();
    LidIndex = 1;
    SetupTestType = ttZuriFunction;
    auto rig = std::make_unique<SimulatedRun>();
    RunRequest request;
    request.Product = "Bench";
    request.Batch = "1";
    request.Weight = 300;
    request.Settings = StandardFlowFunction();
    state.ResumeTiming();

    complete = complete && rig->Connect() && rig->run.RunTest(request) && rig->RunToEnd(12 * 3600 * 1000) &&
               rig->Logged("TEST COMPLETE");
    frames += rig->framesInTest;

    state.PauseTiming();
    rig.reset();
    ResetProgramState();
    state.ResumeTiming();
  }
  if (!complete) state.SkipWithError("the simulated test did not complete");
  state.counters["frames_per_test"] = static_cast<double>(frames) / static_cast<double>(state.iterations());
  state.counters["time_per_frame"] =
      benchmark::Counter(static_cast<double>(frames), benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}
BENCHMARK(BM_StandardTestPerFrame)->Unit(benchmark::kMillisecond)->Iterations(3);

}  // namespace
