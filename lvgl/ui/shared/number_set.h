#pragma once

#include <cstdint>
#include <span>
#include <vector>

namespace kelv::ui {

// A set of rising numbers that takes no more room for as long as their gaps keep a rhythm, as they do when a
// script asks for the same things over and over.
class NumberSet {
public:
    void add(uint32_t number);  // greater than all before it
    bool contains(uint32_t number) const;
    uint32_t last() const { return runs_.back().last; }
    size_t footprint() const { return std::span(runs_).size_bytes() + std::span(gaps_).size_bytes(); }

private:
    // Numbers whose gaps go round one cycle.
    struct Run {
        uint32_t first;
        uint32_t last;
        uint32_t cycleStart;  // in gaps_
    };

    std::span<const uint32_t> cycleOf(const Run& run) const;
    bool fitIntoLastRun(uint32_t gap);

    std::vector<Run> runs_;
    std::vector<uint32_t> gaps_;
    uint32_t stepsInLastRun_ = 0;
};

}  // namespace kelv::ui
