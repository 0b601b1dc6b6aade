// The benchmarks' stopwatch: the mean time of one call over many.
#pragma once
#include <chrono>

template <class F>
double microseconds(int reps, F f) {
  auto t0 = std::chrono::steady_clock::now();
  for (int i = 0; i < reps; ++i) f();
  std::chrono::duration<double, std::micro> d = std::chrono::steady_clock::now() - t0;
  return d.count() / reps;
}
