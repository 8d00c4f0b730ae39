#pragma once

#include <benchmark/benchmark.h>

#include <string>

namespace rigmora_bench {

// Registers function(state, args...) under name, timed in wall-clock milliseconds. Iterations: 0
// lets the library pick (at least 0.5 s per repetition); a fixed count keeps second-long cases
// from an extra, discarded sizing run.
template <class Function, class... Args>
void Register(const std::string& name, int iterations, Function function, Args... args) {
  benchmark::internal::Benchmark* registered = benchmark::RegisterBenchmark(
      name.c_str(), [=](benchmark::State& state) { function(state, args...); });
  registered->UseRealTime()->Unit(benchmark::kMillisecond);
  if (iterations > 0) registered->Iterations(iterations);
}

}  // namespace rigmora_bench
