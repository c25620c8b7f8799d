/*
 * Makes the game's random draws return chosen values by trying seeds until the next draws fall on
 * distinct pool slots, then writing the values there. script() stores the winning seed in start_,
 * and draws() replays the generator from that seed until it meets the present one. A count
 * therefore has meaning only after a script() that succeeded.
 */
#include "scripted_pool.hpp"

#include "game/functions.hpp"
#include "game/overlay_b/helpers/random_pool.hpp"
#include "game/sdk/math.hpp"

#include <gtest/gtest.h>

#include <algorithm>

namespace overlay_b_test {

namespace {

namespace pool = game::random_pool;

constexpr u32 max_scripted = 16;
constexpr u32 seed_tries = 1u << 20;
constexpr u32 max_counted = 100000;

u32 console_seed(OverlayBWorld& w) {
    return w.u32_at(game::sdk::random_seed);
}

} // namespace

void ScriptedPool::script(const std::vector<s16>& values, s16 rest) {
    ASSERT_LE(values.size(), max_scripted);
    for (u32 i = 0; i < pool::slot_count; i++) {
        world_.put_u16(pool::slot(i), static_cast<u16>(rest));
    }
    for (u32 candidate = console_seed(world_) + 1, tries = 0; tries < seed_tries; candidate++, tries++) {
        world_.put_u32(game::sdk::random_seed, candidate);
        std::vector<u32> slots;
        for (std::size_t n = 0; n < values.size(); n++) {
            slots.push_back(world_.call(func_80031280) & (pool::slot_count - 1));
        }
        std::vector<u32> sorted = slots;
        std::sort(sorted.begin(), sorted.end());
        // Two draws on one slot would make the later value overwrite the earlier one.
        if (std::adjacent_find(sorted.begin(), sorted.end()) != sorted.end()) {
            continue;
        }
        // Trying the seed advanced the generator, so it is rewound before use.
        world_.put_u32(game::sdk::random_seed, candidate);
        for (std::size_t n = 0; n < values.size(); n++) {
            world_.put_u16(pool::slot(slots[n]), static_cast<u16>(values[n]));
        }
        start_ = candidate;
        return;
    }
    ADD_FAILURE() << "no console state takes " << values.size() << " distinct slots";
}

u32 ScriptedPool::draws() {
    const u32 now = console_seed(world_);
    world_.put_u32(game::sdk::random_seed, start_);
    u32 n = 0;
    while (console_seed(world_) != now && n < max_counted) {
        world_.call(func_80031280);
        n++;
    }
    EXPECT_LT(n, max_counted) << "the console generator did not come back to its state";
    // Puts the present state back, so counting does not disturb later draws.
    world_.put_u32(game::sdk::random_seed, now);
    return n;
}

} // namespace overlay_b_test
