#pragma once
// The wall time of one benchmark iteration, for figures set against a baseline of the same run.
#include <benchmark/benchmark.h>

#include <chrono>

template <class Body>
double secondsPerIteration(benchmark::State& state, Body body) {
    const auto start = std::chrono::steady_clock::now();
    for (auto _ : state) body();
    const std::chrono::duration<double> elapsed = std::chrono::steady_clock::now() - start;
    return elapsed.count() / static_cast<double>(state.iterations());
}
