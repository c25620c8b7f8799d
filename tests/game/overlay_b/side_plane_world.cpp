#include "side_plane_world.hpp"

#include "game/overlay_b/actor_record.hpp"

namespace overlay_b_test {

namespace {

namespace actor = game::actor_record;

void place(RomSegment overlay) {
    for (u32 f = 0; f < 2; f++) {
        overlay.put_f32(0x8014D220 + 4 * f, plane_up[f]);
        overlay.put_f32(0x8014D228 + 4 * f, plane_side[f]);
        overlay.put_f32(0x8014D230 + 4 * f, plane_down[f]);
        overlay.put_f32(0x8014D238 + 4 * f, plane_side_b[f]);
    }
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
        {0x8014FA00, plane_reach},      {0x8014FA08, plane_height_limit},   {0x8014FA28, plane_drop_gravity},
        {0x8014FA30, plane_drop_floor}, {0x8014FA38, plane_top},            {0x8014FA40, plane_climb_down_floor},
        {0x8014FA60, plane_drive_limit}, {0x8014FA80, plane_leap_gravity},  {0x8014FA88, plane_leap_floor},
        {0x8014FAA8, plane_meter_top},  {0x8014FAB0, plane_meter_step},     {0x8014FAB8, plane_trait_scale},
        {0x8014FAC0, plane_trait_base}, {0x8014FAC8, plane_trait_factor},
    };
    for (const auto& [address, value] : doubles) {
        overlay.put_f64(address, value);
    }
}

} // namespace

SidePlaneWorld::SidePlaneWorld() {
    place(rom().overlay());
    load_overlay();
    for (u32 i = 0; i < 4; i++) {
        const u32 x = put_actor(i, -20.0f + 15.0f * static_cast<float>(i), 30.0f);
        put_u8(x + actor::linked_index, static_cast<u8>(i ^ 1));
        put_u16(x + actor::meter, 50);
    }
    put_u16(a() + actor::state_flags, 0x0080);
    put_u8(frame_context + 0x00, 0);
    put_u8(frame_context + 0x01, 1);
    put_u32(frame_context + 0x08, a());
    put_u32(frame_context + 0x0C, l());
}

} // namespace overlay_b_test
