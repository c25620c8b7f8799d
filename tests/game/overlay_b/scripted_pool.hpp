#pragma once

// The match's random pool set up so that the next draws take values a test
// chooses: the console generator's state is picked so that the next draws
// take distinct slots, and those slots hold the values in turn. The draws
// made since are counted by stepping the console generator from where the
// script started. Both run the game's own generator and pool.

#include "overlay_b_world.hpp"

#include <vector>

namespace overlay_b_test {

class ScriptedPool {
public:
    explicit ScriptedPool(OverlayBWorld& world) : world_(world) {}

    // The next values.size() draws (at most 16) give these values in order;
    // every other slot holds `rest`. Restarts the count.
    void script(const std::vector<s16>& values, s16 rest = 999);
    // Draws taken from the pool since the last script.
    u32 draws();

private:
    OverlayBWorld& world_;
    u32 start_ = 0;
};

} // namespace overlay_b_test
