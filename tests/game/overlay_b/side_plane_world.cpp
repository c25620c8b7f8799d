/*
 * Builds a test world in two stages: constant tables are written into the overlay's ROM segment,
 * then the overlay is loaded and actors, animations and the current-actor block are set up in
 * memory. The tables take their values from the header's constants, so a test can compute its
 * expected results from the same numbers. The remaining methods read back what the code under test
 * did to actor 0. Release detection needs arm_release before the tested call and released after
 * it, since the two communicate only through that actor's partner index and action slot.
 */
#include "side_plane_world.hpp"

#include "overlay_b_neighbours.hpp"

#include "game/overlay_b/animation/actor_animation.hpp"
#include "game/overlay_b/actor_record.hpp"

namespace overlay_b_test {

namespace {

namespace actor = game::actor_record;

void place(RomSegment overlay, const std::map<u32, WallRectangle>& walls) {
    for (u32 f = 0; f < 2; f++) {
        overlay.put_f32(0x8014D220 + 4 * f, plane_up[f]);
        overlay.put_f32(0x8014D228 + 4 * f, plane_side[f]);
        overlay.put_f32(0x8014D230 + 4 * f, plane_down[f]);
        overlay.put_f32(0x8014D238 + 4 * f, plane_side_b[f]);
    }
    // Rows are 8 bytes apart and columns 2, so event 1, column 2 puts 310 at 0x8014D24C. The three
    // rows end at 0x8014D258, exactly where the knock table starts; another row or column would
    // overlap it.
    for (u32 e = 0; e < 3; e++) {
        for (u32 p = 0; p < 4; p++) {
            overlay.put_u16(0x8014D240 + 8 * e + 2 * p, static_cast<u16>(plane_fall[e][p]));
        }
        for (u32 q = 0; q < 2; q++) {
            overlay.put_u16(0x8014D258 + 4 * e + 2 * q, static_cast<u16>(plane_knock[e][q]));
        }
    }
    for (u32 s = 0; s < 4; s++) {
        overlay.put_u16(0x8014E630 + 2 * s, plane_side_buttons[s]);
        overlay.put_u32(0x8014E600 + 4 * s, static_cast<u32>(plane_facing[s]));
        overlay.put_u32(0x8014E5F0 + 4 * s, static_cast<u32>(plane_side_angle[s]));
    }
    const std::pair<u32, double> doubles[] = {
        {0x8014FA00, plane_reach},
        {0x8014FA08, plane_height_limit},
        {0x8014FA28, plane_drop_gravity},
        {0x8014FA30, plane_drop_floor},
        {0x8014FA38, plane_top},
        {0x8014FA40, plane_climb_down_floor},
        {0x8014FA60, plane_drive_limit},
        {0x8014FA80, plane_leap_gravity},
        {0x8014FA88, plane_leap_floor},
        {0x8014FAA8, plane_meter_top},
        {0x8014FAB0, plane_meter_step},
        {0x8014FAB8, plane_trait_scale},
        {0x8014FAC0, plane_trait_base},
        {0x8014FAC8, plane_trait_factor},
        // The wall test's box widening, half extent, region bands and heights.
        {0x801532F0, -5.0},
        {0x801532F8, 5.0},
        {0x80153300, 0.5},
        {0x80153308, 5000.0},
        {0x80153310, 5000.0},
        {0x80153318, 5001.0},
        {0x80153320, -1000.0},
        {0x80153328, 1000.0},
    };
    for (const auto& [address, value] : doubles) {
        overlay.put_f64(address, value);
    }
    // Kinds missing from the map get the wide rectangle of plus and minus 1000. A key of 17 or
    // more is silently ignored.
    for (u32 kind = 0; kind < 17; kind++) {
        const auto narrowed = walls.find(kind);
        const WallRectangle w =
            narrowed != walls.end() ? narrowed->second : WallRectangle{1000.0f, 1000.0f, -1000.0f, -1000.0f};
        overlay.put_f32s(0x8014EC1C + 16 * kind, {w.z_upper, w.x_upper, w.z_lower, w.x_lower});
    }
    // Distinct slot values let released() recover the control code from the slot: code 22 is
    // stored as 122.
    for (u32 k = 0; k < 32; k++) {
        overlay.put_u8(game::actor_animation::code_slots + k, static_cast<u8>(code_slot_base + k));
    }
}

} // namespace

SidePlaneWorld::SidePlaneWorld(const std::map<s16, s16>& frames, const std::map<u32, WallRectangle>& walls) {
    place(rom().overlay(), walls);
    load_overlay();
    // Only ids in this range are registered, so a frame count given for an id outside it has no
    // effect.
    for (s16 id = first_plane_animation; id <= last_plane_animation; id++) {
        const auto other = frames.find(id);
        animations_.add({.id = id, .frames = other != frames.end() ? other->second : plane_animation_frames});
    }
    animations_.set_up();
    // The actors stand at x -150, -50, 50 and 150, and i ^ 1 links them in pairs: 0 with 1, 2 with
    // 3.
    for (u32 i = 0; i < 4; i++) {
        const float x = -150.0f + 100.0f * static_cast<float>(i);
        const u32 x_actor = put_actor(i, x, 30.0f);
        put_u8(x_actor + actor::linked_index, static_cast<u8>(i ^ 1));
        put_u16(x_actor + actor::meter, 50);
        // A body about the reference point.
        for (u32 k = 2; k < actor::joint_point_count; k++) {
            put_point(x_actor + actor::joint_point(k), x + static_cast<float>(k % 4) - 1.5f,
                      40.0f + static_cast<float>(k), 30.0f + static_cast<float>(k % 3) - 1.0f);
        }
    }
    put_u16(a() + actor::state_flags, 0x0080);
    // The indices here and the addresses below name the same two actors and must be changed
    // together.
    put_u8(frame_context + 0x00, 0);
    put_u8(frame_context + 0x01, 1);
    put_u32(frame_context + 0x08, a());
    put_u32(frame_context + 0x0C, l());
}

s16 SidePlaneWorld::animation() {
    return static_cast<s16>(u16_at(a() + actor::animation_id));
}

u32 SidePlaneWorld::mode() {
    return u32_at(game::actor_animation::mode_word(0));
}

void SidePlaneWorld::arm_release() {
    // Any index but 0xFF would do, as released() takes 0xFF for emptied. Slot 0 matches no listed
    // code, so a stale slot cannot pass for a release.
    put_u8(a() + actor::hold_partner_index, 0x11);
    put_u16(a() + actor::action_slot, 0);
}

s32 SidePlaneWorld::released() {
    if (u8_at(a() + actor::hold_partner_index) != 0xFF) {
        return -1;
    }
    // The codes the side-plane states release with, by the action slot they
    // take.
    const std::map<u32, s32> codes = {{22, 598}, {23, 599}, {26, 602}, {27, 603}, {28, 92}};
    // Slot 122 gives key 22 and so code 598. A slot outside the list yields 0, which means the
    // partner index was emptied without a known code.
    const auto found = codes.find(u16_at(a() + actor::action_slot) - code_slot_base);
    if (found != codes.end()) {
        return found->second;
    }
    return 0;
}

} // namespace overlay_b_test
