#pragma once

// The game's animations for the tests whose code starts them: an id a test
// names plays the frame count and marks it gives, read by the game's own
// record refill; the game's animation set-up runs again before the next use
// once an id was named since.

#include "overlay_b_animations.hpp"
#include "overlay_b_world.hpp"

namespace overlay_b_test {

class StartedAnimations {
public:
    explicit StartedAnimations(OverlayBWorld& world) : animations_(world) {}

    // Animation id: frames long, with the active window mark_a..mark_b.
    void add(s16 id, s16 frames, u8 mark_a = 0, u8 mark_b = 0);
    void add(const AnimationSpec& spec);
    // The set-up over what was named, when something was named since.
    void ready();

private:
    MatchAnimations animations_;
    bool changed_ = true;
};

} // namespace overlay_b_test
