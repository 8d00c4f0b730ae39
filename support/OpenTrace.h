#pragma once

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>

// Opt-in timing of opening a model (bench/open_time reads it): with RIGMORA_TRACE_OPEN=1 in the
// environment, each mark prints the time since the previous mark and since the program started
// to standard error; otherwise a mark costs one test of a flag.
namespace open_trace {

inline const bool kEnabled = [] {
  const char* value = std::getenv("RIGMORA_TRACE_OPEN");
  return value && std::strcmp(value, "1") == 0;
}();
// Started while the program's static data is set up, so "at" counts from (nearly) its start.
inline const std::chrono::steady_clock::time_point kStart = std::chrono::steady_clock::now();

// True when marks print.
inline bool Enabled() { return kEnabled; }

// Prints "rigmora-open: <phase> +<ms> ms (at <ms> ms)" when enabled.
inline void Mark(const char* phase) {
  if (!kEnabled) return;
  static double previous = 0;  // milliseconds
  const double now =
      std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - kStart).count();
  std::fprintf(stderr, "rigmora-open: %-24s +%7.1f ms (at %7.1f ms)\n", phase, now - previous,
               now);
  std::fflush(stderr);
  previous = now;
}

}  // namespace open_trace
