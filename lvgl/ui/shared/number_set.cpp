#include "lvgl/ui/shared/number_set.h"

#include <algorithm>
#include <numeric>

namespace kelv::ui {
namespace {

// A run may change its mind about its cycle this long, which finds any cycle of half as many gaps.
constexpr uint32_t kLearningSteps = 32;

size_t shortestPeriod(const std::vector<uint32_t>& gaps) {
    size_t period = 1;
    while (!std::equal(gaps.begin() + period, gaps.end(), gaps.begin())) ++period;
    return period;
}

}  // namespace

void NumberSet::add(uint32_t number) {
    if (!runs_.empty() && fitIntoLastRun(number - last())) {
        runs_.back().last = number;
        ++stepsInLastRun_;
    } else {
        runs_.push_back({number, number, uint32_t(gaps_.size())});
        stepsInLastRun_ = 0;
    }
}

bool NumberSet::contains(uint32_t number) const {
    const auto run = std::ranges::lower_bound(runs_, number, {}, &Run::last);
    if (run == runs_.end() || number < run->first) return false;
    if (number == run->first) return true;

    const auto cycle = cycleOf(*run);
    const uint32_t offset = (number - run->first) % std::reduce(cycle.begin(), cycle.end());
    uint32_t reached = 0;
    for (auto gap = cycle.begin(); reached < offset; ++gap) reached += *gap;
    return reached == offset;
}

std::span<const uint32_t> NumberSet::cycleOf(const Run& run) const {
    const size_t end = &run == &runs_.back() ? gaps_.size() : (&run + 1)->cycleStart;
    return std::span(gaps_).first(end).subspan(run.cycleStart);
}

bool NumberSet::fitIntoLastRun(uint32_t gap) {
    const auto cycle = cycleOf(runs_.back());
    if (!cycle.empty() && cycle[stepsInLastRun_ % cycle.size()] == gap) return true;
    if (stepsInLastRun_ >= kLearningSteps) return false;

    std::vector<uint32_t> seen;
    for (uint32_t step = 0; step < stepsInLastRun_; ++step) seen.push_back(cycle[step % cycle.size()]);
    seen.push_back(gap);
    gaps_.resize(runs_.back().cycleStart);
    gaps_.insert(gaps_.end(), seen.begin(), seen.begin() + shortestPeriod(seen));
    return true;
}

}  // namespace kelv::ui
