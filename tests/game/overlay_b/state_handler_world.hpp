#pragma once

// The match world for the state handlers: a state table whose slots name the
// handlers a test runs (every other slot a handler that passes the block to
// a recording body), actors in play, and frames run as the actor loop runs
// them: the state step again while the run-again bit is set, then the
// animation counted on by a frame.

#include "overlay_b_world.hpp"
#include "started_animations.hpp"

#include <initializer_list>
#include <utility>

namespace overlay_b_test {

class StateHandlerWorld : public OverlayBWorld {
public:
    // The handler every unnamed slot holds, and the body it reaches (a test
    // program takes that body over at the link: state_handler_filler.cpp, or
    // overlay_b_answer).
    static constexpr u32 filler_handler = 0x800EF358;
    static constexpr const char* filler_body = "func_8011CD90";
    static constexpr u32 state_table = 0x8014CD00;
    static constexpr u32 state_count = 189;

    // Slots (state id, handler address) over the filler; actors 0..3 in play
    // at x = 40 i, partners in pairs (0 and 1, 2 and 3), each with a profile
    // of its own (profile(i)) and action 0 of its own set as its action.
    explicit StateHandlerWorld(std::initializer_list<std::pair<u32, u32>> slots);

    static u32 profile(u32 i) { return data_at + 0x40 * i; }
    // Loads the overlay again with what a test placed in its data since, and
    // puts the actors back in play.
    void reload();

    // Actor i enters state s at sub-step 0, its frame count and work halves 0,
    // as an entry leaves it.
    void put_state(u32 i, u16 state, u16 sub_step = 0);
    // The state step of actor i, repeated while its run-again bit is set
    // (at most eight times); returns how many steps ran.
    int step(u32 i);
    // One frame of actor i: its steps, then its animation counted on.
    int frame(u32 i);
    // The pad input of actor i for its next steps: held, pressed, stick.
    void input(u32 i, u16 held, u16 pressed = 0, s16 x = 0, s16 y = 0);

    // The animations the handlers start (set up before each step).
    StartedAnimations animations{*this};
    // Actor record a starts animation id through the game's setter.
    void start_animation(u32 a, s16 id, u32 mode = 0);
    // The animation the game's stance chooser gives actor i, linked to its
    // partner, for code and angle as the actor stands now.
    u32 stance(u32 i, s16 code, u32 angle = 0);

    // Walls 1000 out on every side in every region kind, the region splits
    // out of reach, quarter points 5000 out, no frame mark ranges, zones
    // apart counted as no contact: nothing touches a wall, a quarter point
    // or another actor until a test moves one.
    void put_floor();

private:
    void place_actors();
};

} // namespace overlay_b_test
