#include "lvgl/ui/shared/number_set.h"

#include <gtest/gtest.h>

#include <random>
#include <set>

namespace kelv::ui {
namespace {

TEST(NumberSet, HoldsExactlyWhatWasAddedAsRhythmsComeAndGo) {
    std::mt19937 random(1);
    NumberSet numbers;
    std::set<uint32_t> expected;
    uint32_t number = 0;
    for (int phase = 0; phase < 300; ++phase) {
        std::vector<uint32_t> gaps(1 + random() % 20);
        for (uint32_t& gap : gaps) gap = 1 + random() % 3;
        for (size_t step = random() % 100; step--;) {
            numbers.add(number += gaps[step % gaps.size()]);
            expected.insert(number);
        }
    }
    for (uint32_t probe = 0; probe < number + 100; ++probe) {
        ASSERT_EQ(numbers.contains(probe), expected.contains(probe)) << probe;
    }
}

TEST(NumberSet, StopsGrowingOnceTheGapsKeepARhythm) {
    const std::vector<uint32_t> rhythms[] = {
        {1}, {500}, {1, 2}, {1, 1, 1, 1, 1, 1, 1, 1, 1, 9}, {2, 1, 2, 2, 1}};
    for (const auto& gaps : rhythms) {
        NumberSet numbers;
        for (const uint32_t number : {0, 7, 8, 30}) numbers.add(number);
        for (size_t step = 0; step < 100'000; ++step) numbers.add(numbers.last() + gaps[step % gaps.size()]);
        EXPECT_LE(numbers.footprint(), 256u) << testing::PrintToString(gaps);
    }
}

}  // namespace
}  // namespace kelv::ui
