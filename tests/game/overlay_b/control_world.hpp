#pragma once

// The match overlay's world set up for the computer player: four actors in
// play, each linked to a target and a second actor, the overlay constants
// the control code reads in the cartridge, and the control context of one
// actor published the way the control step publishes it.

#include "overlay_b_world.hpp"
#include "scripted_pool.hpp"

namespace overlay_b_test {

// The perception blur's constants and the side distances, as the cartridge
// holds them here: a draw r moves a value by (r / 1000 - 1/2) of its error
// width, which is (1 - skill / 1000) of the value.
inline constexpr double blur_a = 0.001;
inline constexpr double blur_b = 1.0;
inline constexpr double blur_c = 0.5;
inline constexpr double side_far = 240.0;
inline constexpr double side_near = 236.0;

class ControlWorld : public OverlayBWorld {
public:
    // Actors 0..3 at distinct points; 0 and 1 target each other, so do 2 and
    // 3; each actor's second link is the actor two places on.
    ControlWorld();

    static u32 record(u32 i);
    // The words the control step publishes for actor i.
    void publish(u32 i);

    ScriptedPool& pool() { return pool_; }

private:
    ScriptedPool pool_{*this};
};

} // namespace overlay_b_test
