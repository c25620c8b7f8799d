/*
 * Collects test animations as host-side files and descriptor rows, then packs them into the
 * cartridge and runs the game's animation set-up on them. What add and descriptor change stays in
 * the two maps until set_up, so both must come before it.
 */
#include "overlay_b_animations.hpp"

#include "game/kernel/animation/animation.hpp"

#include <gtest/gtest.h>

namespace overlay_b_test {

namespace anim = game::animation;

MatchAnimations::MatchAnimations(OverlayBWorld& world) : world_(world) {
    animation_test::place_pose_data(world_);
}

void MatchAnimations::add(const AnimationSpec& spec) {
    EXPECT_EQ(spec.facing_turn % 4, 0) << "the head keeps the turn in quarters";
    // The low ten bits hold the quartered turn, the six above them the posture: turn 2048 with
    // posture 3 gives 512 | 3072 = 0xE00.
    const auto timing = static_cast<u16>((spec.facing_turn / 4) | (spec.end_posture << 10));
    std::vector<animation_test::KeyFrame> pieces;
    // The bound is inclusive, so 1 frame gives one piece and 5 frames give three.
    for (s32 k = 0; k <= spec.frames / 2; k++) {
        pieces.push_back(animation_test::simple_key_frame(static_cast<u32>(10 * (k + 1))));
    }
    files_[static_cast<u32>(spec.id)] = animation_test::animation_file(timing, spec.frames, pieces);
    std::array<u8, animation_test::descriptor_size> d{};
    d[0] = spec.level;
    d[1] = static_cast<u8>(spec.loops << 7);
    d[3] = spec.mark_a;
    d[4] = spec.mark_b;
    d[5] = spec.launch_kind;
    d[6] = spec.launch_frame;
    d[7] = spec.hold_frame;
    d[9] = spec.mark_c;
    d[10] = spec.mark_d;
    d[11] = spec.approach_frame;
    d[12] = spec.mark_e;
    d[15] = spec.key_frame;
    d[17] = spec.mark_f;
    descriptors_[spec.id] = d;
}

std::array<u8, animation_test::descriptor_size>& MatchAnimations::descriptor(s16 id) {
    return descriptors_.at(id);
}

void MatchAnimations::set_up() {
    std::vector<u8> table(animation_test::descriptor_count * animation_test::descriptor_size, 0);
    for (const auto& [id, d] : descriptors_) {
        // Rows count from first_animation, so an id must lie within the table's range; ids never
        // added keep a zero row.
        std::copy(d.begin(), d.end(), table.begin() + animation_test::descriptor_size * (id - anim::first_animation));
    }
    files_[anim::descriptor_file] = table;
    animation_test::place_archive(world_, files_,
                                  [this](u32 rom, const std::vector<u8>& bytes) { world_.rom().put_rom(rom, bytes); });
    world_.rom().install();
    animation_test::run_animation_set_up(world_);
}

} // namespace overlay_b_test
