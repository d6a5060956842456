#pragma once

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <limits>
#include <string>

// Figures for the table of scripts/bench. bench.js is the same for scripts.
namespace kelv::bench {

template <class Work>
double seconds(Work& work) {
    const auto start = std::chrono::steady_clock::now();
    work();
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

// The time of `subject` over that of `reference`. They take turns and the best of each counts, so that a busy
// machine slows both alike.
template <class Subject, class Reference>
double ratio(Subject subject, Reference reference, int rounds = 25) {
    double bestSubject = std::numeric_limits<double>::max();
    double bestReference = bestSubject;
    for (int round = 0; round < rounds; ++round) {
        bestSubject = std::min(bestSubject, seconds(subject));
        bestReference = std::min(bestReference, seconds(reference));
    }
    return bestSubject / bestReference;
}

inline void note(const std::string& name, double value) {
    std::printf("figure\t%s\t%f\t\t\n", name.c_str(), value);
}

inline void atMost(const std::string& name, double value, double goal) {
    std::printf("figure\t%s\t%f\t<=\t%g\n", name.c_str(), value, goal);
}

inline void atLeast(const std::string& name, double value, double goal) {
    std::printf("figure\t%s\t%f\t>=\t%g\n", name.c_str(), value, goal);
}

}  // namespace kelv::bench
