#pragma once

// The game's animations in the match world, as the main segment's set-up
// leaves them before a match: the kernel tests' animation files, skeleton,
// bodies and pose data, an asset archive in the world's cartridge, and the
// game's own animation set-up run over it. The overlay's code then reaches
// the landed record refill and posing routines with real tables behind them.

#include "overlay_b_world.hpp"

#include "animation_data.hpp"
#include "game/overlay_b/actor_frame_context.hpp"
#include "game/overlay_b/actor_record.hpp"

#include <array>
#include <map>
#include <vector>

namespace overlay_b_test {

// What one animation's file head and descriptor entry give its actor
// record when the id is set (the record refill's own layout).
struct AnimationSpec {
    s16 id = 0;
    s16 frames = 1;      // base_frames (its low byte)
    u16 facing_turn = 0; // anim_facing_offset, a multiple of 4 below 4096
    u8 end_posture = 0;  // anim_end_posture, 0..63
    u8 loops = 0;        // anim_loops, 0 or 1
    u8 level = 0;        // anim_level, 0..15
    u8 mark_a = 0, mark_b = 0, mark_c = 0, mark_d = 0, mark_e = 0, mark_f = 0, key_frame = 0;
    u8 launch_kind = 0, launch_frame = 0, hold_frame = 0, approach_frame = 0;
};

class MatchAnimations {
public:
    explicit MatchAnimations(OverlayBWorld& world);

    // An animation with simple key frames for all its frames.
    void add(const AnimationSpec& spec);
    // The raw 36-byte descriptor entry of an added animation.
    std::array<u8, animation_test::descriptor_size>& descriptor(s16 id);
    // The archive into the cartridge, then the game's animation set-up.
    void set_up();

private:
    OverlayBWorld& world_;
    std::map<u32, std::vector<u8>> files_;
    std::map<s16, std::array<u8, animation_test::descriptor_size>> descriptors_;
};

} // namespace overlay_b_test

#include <gtest/gtest.h>

namespace overlay_b_test {

// The match world with the game's animations set up, the overlay's data
// placed by the test (ROM first, then load_data) and the frame context.
class AnimatedMatch : public ::testing::Test {
protected:
    static constexpr u32 frame_context = game::actor_frame_context::address;

    // Loads the overlay again with the data the test put in its ROM segment,
    // then sets up the animations added so far. Actors come after: the load
    // clears them.
    void load_data_and_animations() {
        w.load_overlay();
        animations.set_up();
    }
    RomSegment data() { return w.rom().overlay(); }
    // Actor i in play: its index and pad.
    u32 put_actor(u32 i) {
        const u32 a = OverlayBWorld::actor(i);
        w.put_u8(a + game::actor_record::index, static_cast<u8>(i));
        w.put_u16(a + game::actor_record::pad_index, static_cast<u16>(i));
        return a;
    }
    void set_context(u32 current, u32 linked) {
        w.put_u32(frame_context + game::actor_frame_context::current_actor, current);
        w.put_u32(frame_context + game::actor_frame_context::linked_actor, linked);
    }

    OverlayBWorld w;
    MatchAnimations animations{w};
};

} // namespace overlay_b_test
