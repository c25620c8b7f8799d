/*
 * Fills the synthetic overlay data, loads it and puts four linked actors with zeroed profiles into
 * play. The tables are written into the cartridge image first and reach guest memory through
 * load_overlay, so an edit to the image after construction needs another load. Tests then call
 * publish to set the control context words for one actor, taken from the link bytes the
 * constructor wrote.
 */
#include "control_world.hpp"

#include "game/overlay_b/computer/actor_control_record.hpp"
#include "game/overlay_b/actor_record.hpp"
#include "game/overlay_b/computer/control_context.hpp"

namespace overlay_b_test {

namespace {

namespace actor = game::actor_record;
namespace cc = game::control_context;

struct Placed {
    float x, z;
    s32 facing;
};
// No two actors share an x, a z or a facing, so a result computed from the wrong actor or axis
// stands out.
constexpr Placed placed[4] = {
    {-60.0f, 20.0f, 300}, {45.5f, -35.0f, -1700}, {70.0f, 95.0f, 2047}, {-15.0f, -110.0f, -900}};

// Move table n: entry j needs mask_of(n, j) and names move 200 + 10n + j.
u32 mask_of(u32 n, u32 j) {
    // One bit per entry, shifted by four for each table: entry 2 of table 1 needs 1 << 6, or 0x40.
    // Entry 0 needs nothing, except in table 2, where it needs 0x100. Tables 0 and 1 have eight
    // entries, so their later masks overlap those of the next table.
    return j == 0 && n != 2 ? 0u : 1u << (4 * n + j);
}

void place_overlay_data(RomSegment overlay) {
    overlay.put_f64(0x80150D30, blur_a);
    overlay.put_f64(0x80150D38, blur_b);
    overlay.put_f64(0x80150D40, blur_c);
    overlay.put_f64(0x80150D20, side_far);
    overlay.put_f64(0x80150D28, side_near);
    for (u32 side = 0; side < 4; side++) {
        overlay.put_u32(0x8014E5F0 + 4 * side, static_cast<u32>(side_angle_values[side]));
        for (u32 row = 0; row < 4; row++) {
            // Stored by row and then side, one byte each; the code -1 goes in as 0xFF.
            overlay.put_u8(0x8014D210 + 4 * row + side, static_cast<u8>(lane_code_values[row][side]));
        }
        overlay.put_f32(0x8014E5B0 + 8 * side, corner_values[side][0]);
        overlay.put_f32(0x8014E5B4 + 8 * side, corner_values[side][1]);
    }
    overlay.put_f64(0x8014FA90, lane_below);
    overlay.put_f64(0x8014FA98, lane_above);
    overlay.put_f64(0x8014FAA0, lane_unit);
    overlay.put_f64(0x8014FAD0, offset_bias);
    for (u32 level = 0; level < 3; level++) {
        overlay.put_u16(0x8014D288 + 2 * level, static_cast<u16>(skill_base_values[level]));
    }
    for (u32 n = 0; n < 125; n++) {
        overlay.put_u32(0x8014D960 + 4 * n, handler_address(n));
    }
    for (u32 k = 0; k < 24; k++) {
        overlay.put_u16(0x8014D900 + 2 * k, class_value(k));
    }
    // Move tables 0..5 back to back.
    const u32 tables[6] = {0x8014DE20, 0x8014DE60, 0x8014DEA0, 0x8014DEC0, 0x8014DED8, 0x8014DEF8};
    // An entry takes 8 bytes, the mask at +0 and the move at +4, so each start follows from the
    // size before it: 0x8014DE20 + 8 * 8 is 0x8014DE60. Entry 2 of table 3 names move 232.
    const u32 sizes[6] = {8, 8, 4, 3, 4, 4};
    for (u32 n = 0; n < 6; n++) {
        for (u32 j = 0; j < sizes[n]; j++) {
            overlay.put_u32(tables[n] + 8 * j, mask_of(n, j));
            overlay.put_u16(tables[n] + 8 * j + 4, static_cast<u16>(200 + 10 * n + j));
        }
    }
    const u32 lists[8] = {0x8014DB68, 0x8014DB80, 0x8014DB94, 0x8014DBA0,
                          0x8014DBB8, 0x8014DBC4, 0x8014DBD0, 0x8014DBDC};
    // These counts must match the filled rows of button_entries; a larger one would write zeroed
    // entries and could run into the next list, as entries are 6 bytes apart.
    const u32 entries[8] = {4, 3, 2, 4, 2, 2, 2, 1};
    for (u32 l = 0; l < 8; l++) {
        for (u32 e = 0; e < entries[l]; e++) {
            const u32 entry = lists[l] + 6 * e;
            const ButtonEntry& b = button_entries[l][e];
            overlay.put_u16(entry, static_cast<u16>(b.move));
            overlay.put_u16(entry + 2, b.buttons);
            overlay.put_u8(entry + 4, static_cast<u8>(b.slot));
        }
    }
}

} // namespace

ControlWorld::ControlWorld() {
    place_overlay_data(rom().overlay());
    load_overlay();
    for (u32 i = 0; i < 4; i++) {
        const u32 a = put_actor(i, placed[i].x, placed[i].z, placed[i].facing);
        put_u8(a + actor::linked_index, static_cast<u8>(i ^ 1));
        put_u8(a + actor::second_link_index, static_cast<u8>((i + 2) % 4));
        put_u32(a + actor::profile_record, profile_at(i));
        // 0x40 is also the spacing of profile_at, so each fill ends where the next profile begins.
        fill(profile_at(i), 0, 0x40);
    }
}

u32 ControlWorld::record(u32 i) {
    return game::actor_control_record::at(i);
}

// Follows the link bytes as they stand at the call, so publish again after changing a link. For
// actor 0 as constructed, the target is actor 1, the second actor 2 and the second target 3.
void ControlWorld::publish(u32 i) {
    const u32 a = actor(i);
    const u32 second = actor::linked(static_cast<s8>(u8_at(a + actor::second_link_index)));
    put_u32(cc::controlled_actor, a);
    put_u32(cc::target, actor::linked(static_cast<s8>(u8_at(a + actor::linked_index))));
    put_u32(cc::second_actor, second);
    put_u32(cc::second_target, actor::linked(static_cast<s8>(u8_at(second + actor::linked_index))));
    put_u32(cc::current_record, record(i));
}

} // namespace overlay_b_test
