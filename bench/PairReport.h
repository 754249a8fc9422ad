#pragma once
// Google Benchmark's side of a PairedTimer: times `a` against `b` turn by turn,
// the benchmark's own time being a's, and reports the summary as counters (a_us,
// b_us, ratio with its quartiles ratio_p25 and ratio_p75, a_fastest_us,
// b_fastest_us) for scripts/bench.sh to read.
#include <benchmark/benchmark.h>

#include <cstddef>

#include "PairedTimer.h"

namespace tavobench {

inline void reportPair(benchmark::State& state, const PairSummary& s) {
    state.counters["a_us"] = s.aMicros;
    state.counters["b_us"] = s.bMicros;
    state.counters["ratio"] = s.ratio;
    state.counters["ratio_p25"] = s.ratioLow;
    state.counters["ratio_p75"] = s.ratioHigh;
    state.counters["a_fastest_us"] = s.aFastest;
    state.counters["b_fastest_us"] = s.bFastest;
}

template <typename A, typename B>
PairSummary comparePair(benchmark::State& state, A&& a, B&& b, std::size_t turns = 1 << 14) {
    PairedTimer timer(turns);
    for (auto _ : state) state.SetIterationTime(timer.turn(a, b));
    const PairSummary s = timer.summary();
    reportPair(state, s);
    return s;
}

}  // namespace tavobench
