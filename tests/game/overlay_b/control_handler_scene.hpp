#pragma once

// A control handler of the computer player run where the game runs it: from
// the control table (a synthetic one: every index runs the handler a test
// installed there, or an idle one that only notes it ran) by the real
// control step of an actor (actor 0, whose target is actor 1, unless a test
// names another), frame by frame. The
// perception's draws are given the centre value, so the record perceives
// the scene exactly; the handler's own draws come after them. Handler 0 is
// the real one, over the recording stand-in of the control decisions. The
// angle difference, the distance measure and the eighth of a direction are
// wrapped at the link, so a test sees how often the handler itself asked for
// them (calls the geometry makes of itself are not seen).

#include "control_world.hpp"

#include <vector>

namespace overlay_b_test {

// What one control step left in actor 0's record.
struct HandlerFrame {
    u16 handler;
    s16 step;
    u16 held, pressed;
    s8 stick_x, stick_y;
    u32 draws; // taken by the handler, after the perception's
    bool operator==(const HandlerFrame&) const = default;
};
void PrintTo(const HandlerFrame& f, std::ostream* out);

// A frame of handler h at step k with these buttons and no draw.
inline HandlerFrame frame(u16 h, s16 k, u16 held = 0, u16 pressed = 0, u32 draws = 0) {
    return {h, k, held, pressed, 0, 0, draws};
}

class HandlerScene {
public:
    HandlerScene();

    // Index n of the control table runs f.
    void install(u32 n, zarn::GuestFunction* f);
    // Actor i's record names handler n at step k, as a switch left it.
    void enter(u32 n, s16 k = 0, u32 i = 0);
    // One control step of actor i (0 unless given) with the handler's draws
    // scripted.
    HandlerFrame step(const std::vector<s16>& draws = {}, u32 i = 0);
    // Steps until the record leaves handler n or `limit` frames have run;
    // returns the frames.
    std::vector<HandlerFrame> run(u32 n, u32 limit, const std::vector<s16>& draws = {});

    // The target in a state whose situation code is `code` (one of the codes
    // the handlers test).
    void target_situation(s16 code);
    // The controlled actor in a state whose situation code is `code`.
    void own_situation(s16 code);
    // The posture-pair bit the perception rebuilds into the control flags,
    // from the two actors' flag halves (other bits of them kept).
    void posture(u16 pair_bit);
    // The target at (dx, dz) from the actor's point.
    void place_target(float dx, float dz);
    void set_skill(s16 skill);

    // The idle handlers that ran in the last step, in order.
    const std::vector<u32>& idle_runs() const;
    // Calls the handler itself made in the last step of the wrapped angle
    // difference and distance measure.
    u32 angle_calls() const;
    u32 measure_calls() const;
    // Calls the handler itself made of the eighth of a direction.
    u32 eighth_calls() const;
    // Calls of the control decisions (handler 0) in the last step.
    u32 decision_calls() const;

    ControlWorld w;
    const u32 a = OverlayBWorld::actor(0);
    const u32 t = OverlayBWorld::actor(1);
    const u32 c = ControlWorld::record(0);
};

} // namespace overlay_b_test
