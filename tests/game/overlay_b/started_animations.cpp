/*
 * Adding an animation only raises a flag; the next ready() runs the set-up once for everything
 * added, and the first one runs it even with nothing added.
 */
#include "started_animations.hpp"

namespace overlay_b_test {

void StartedAnimations::add(s16 id, s16 frames, u8 mark_a, u8 mark_b) {
    AnimationSpec spec;
    spec.id = id;
    spec.frames = frames;
    spec.mark_a = mark_a;
    spec.mark_b = mark_b;
    add(spec);
}

void StartedAnimations::add(const AnimationSpec& spec) {
    animations_.add(spec);
    changed_ = true;
}

void StartedAnimations::ready() {
    if (changed_) {
        animations_.set_up();
        changed_ = false;
    }
}

} // namespace overlay_b_test
