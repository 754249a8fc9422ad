#pragma once
// Times two pieces of work, A and B, in strict alternation (ABBA...), one call
// of each per turn, and keeps every sample. On a shared machine the time of any
// one call swings by tens of percent with what else runs; two calls a few
// microseconds apart see the same machine, so the median of the per-turn ratios
// A/B is steady where two separately measured averages are not.
#include <algorithm>
#include <chrono>
#include <cstddef>
#include <vector>

namespace tavobench {

struct PairSummary {
    double aMicros = 0;    // median time of one A
    double bMicros = 0;    // median time of one B
    double ratio = 0;      // median of the per-turn ratios A/B
    double ratioLow = 0;   // 25th percentile of those ratios
    double ratioHigh = 0;  // 75th percentile
    double aFastest = 0;   // fastest A: the cost with nothing else in the way
    double bFastest = 0;   // fastest B
};

class PairedTimer {
  public:
    explicit PairedTimer(std::size_t expectedTurns) {
        aSamples.reserve(expectedTurns);
        bSamples.reserve(expectedTurns);
    }

    // One turn: both pieces once, the order swapped every other turn so that
    // neither always runs on the caches the other left. Returns A's seconds.
    template <typename A, typename B>
    double turn(A&& a, B&& b) {
        const bool aFirst = (aSamples.size() & 1) == 0;
        double aTime = 0;
        double bTime = 0;
        if (aFirst) {
            aTime = timeOf(a);
            bTime = timeOf(b);
        } else {
            bTime = timeOf(b);
            aTime = timeOf(a);
        }
        aSamples.push_back(aTime);
        bSamples.push_back(bTime);
        return aTime;
    }

    PairSummary summary() const {
        PairSummary s;
        if (aSamples.empty()) return s;
        std::vector<double> ratios;
        ratios.reserve(aSamples.size());
        for (std::size_t i = 0; i < aSamples.size(); ++i) {
            ratios.push_back(bSamples[i] > 0 ? aSamples[i] / bSamples[i] : 0);
        }
        s.aMicros = quantile(aSamples, 0.5) * 1e6;
        s.bMicros = quantile(bSamples, 0.5) * 1e6;
        s.ratio = quantile(ratios, 0.5);
        s.ratioLow = quantile(ratios, 0.25);
        s.ratioHigh = quantile(ratios, 0.75);
        s.aFastest = quantile(aSamples, 0) * 1e6;
        s.bFastest = quantile(bSamples, 0) * 1e6;
        return s;
    }

  private:
    template <typename Work>
    static double timeOf(Work& work) {
        const auto start = std::chrono::steady_clock::now();
        work();
        const auto end = std::chrono::steady_clock::now();
        return std::chrono::duration<double>(end - start).count();
    }

    static double quantile(std::vector<double> values, double q) {
        const std::size_t k = static_cast<std::size_t>(q * static_cast<double>(values.size() - 1));
        std::nth_element(values.begin(), values.begin() + static_cast<std::ptrdiff_t>(k),
                         values.end());
        return values[k];
    }

    std::vector<double> aSamples;
    std::vector<double> bSamples;
};

}  // namespace tavobench
