#include "spirv_test_support.hpp"

#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size);

namespace {

// A small deterministic generator, so every run tries the same inputs.
class Mutator {
public:
    explicit Mutator(std::uint64_t seed) : state(seed | 1) {}
    std::uint32_t next() {
        state ^= state << 13;
        state ^= state >> 7;
        state ^= state << 17;
        return static_cast<std::uint32_t>(state >> 16);
    }
    std::uint32_t below(std::uint32_t limit) { return limit == 0 ? 0 : next() % limit; }

    // One change of the kind that breaks parsers: flipped bits, telling
    // values in place of a word, changed word counts, cut or repeated words.
    void mutate(std::vector<std::uint32_t>& words) {
        if (words.size() <= 5) {
            words.push_back(next());
            return;
        }
        const std::uint32_t bound = words[3];
        const std::size_t at = 5 + below(static_cast<std::uint32_t>(words.size() - 5));
        const std::uint32_t interesting[] = {0,         1,           0xFFFFFFFFu, 0x80000000u, bound, bound - 1,
                                             bound + 1, 0xFFFF0000u, 0x0000FFFFu, 4194304u,    65536u};
        switch (below(6)) {
        case 0: words[at] ^= 1u << below(32); break;
        case 1: words[at] = interesting[below(sizeof(interesting) / sizeof(interesting[0]))]; break;
        case 2:
            // A word count of 0 to 8 on what may be an instruction's first word.
            words[at] = (below(9) << 16) | (words[at] & 0xFFFF);
            break;
        case 3: words.resize(at); break;
        case 4:
            words.insert(words.begin() + static_cast<std::ptrdiff_t>(at),
                         words[below(static_cast<std::uint32_t>(words.size()))]);
            break;
        default:
            // A small id where an id may stand.
            words[at] = below(bound + 2);
            break;
        }
    }

private:
    std::uint64_t state;
};

// The fuzz entry over mutated fixtures: no crash, hang or over-read (the
// sanitizer builds see the latter), whatever the messages say.
TEST(SpirvFuzz, MutatedModulesAreRefusedOrSpecialisedSafely) {
    const std::vector<std::vector<std::uint32_t>> seeds = {
        lanth_test::loadFixture("graph"),
        lanth_test::loadFixture("specialise"),
        lanth_test::loadFixture("deadcode"),
    };
    lanth_test::StderrCapture quiet;
    std::uint64_t seed = 0x9E3779B97F4A7C15ull;
    for (const auto& original : seeds) {
        ASSERT_GT(original.size(), 5u);
        EXPECT_EQ(LLVMFuzzerTestOneInput(reinterpret_cast<const std::uint8_t*>(original.data()), original.size() * 4),
                  0);
        Mutator mutator(seed++);
        for (int round = 0; round < 20000; ++round) {
            std::vector<std::uint32_t> words = original;
            const std::uint32_t changes = 1 + mutator.below(4);
            for (std::uint32_t change = 0; change < changes; ++change) {
                mutator.mutate(words);
            }
            // Sometimes a byte count that is not a whole number of words.
            const std::size_t size = words.size() * 4 - mutator.below(4);
            LLVMFuzzerTestOneInput(reinterpret_cast<const std::uint8_t*>(words.data()), size);
        }
    }
    quiet.text();
}

} // namespace
