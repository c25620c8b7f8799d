// The choice screen's preview of the highlighted choice: its animation ids and
// model variant, the three models' placements and the camera point.
#include "game/functions.hpp"
#include "game/overlay_a/attract/attract_screens.hpp"
#include "game/overlay_a/attract/preview_placement_record.hpp"
#include "zarn/guest.hpp"

using namespace guest;
using namespace game::attract_screens;
namespace place = game::preview_placement_record;

namespace {

// Fills guest memory for the preview of one choice. A flag word fetched for the choice drives
// everything: its bits pick the camera point and the arrangement of the models, and its low byte
// is the offset between them. The flags, phase, variant and animation words come first and may be
// redone for a substitute choice; the placements are then written as targets and copied to the
// starts.
constexpr u32 flag_pair_step = 0x400;
constexpr u32 flag_two_models = 0x800;
constexpr u32 flag_variant = 0x1000;
constexpr u32 flag_low_camera = 0x2000;
constexpr u32 flag_near_camera = 0x4000;
constexpr u32 phase_turned = 0x100;
constexpr u32 phase_apart = 0x200;
constexpr u32 variant_bit = 0x1000000;
constexpr s32 quarter = 0x400;

GUEST_INLINE u32 arg(s32 v) {
    return static_cast<u32>(v);
}
GUEST_INLINE u32 target_half(u32 n, u32 i) {
    return place::at(n) + place::target + 2 * i;
}
// Keeps the low 16 bits, so -1024 is stored as 0xFC00.
GUEST_INLINE void put_half(u8* rdram, u32 n, u32 i, s32 value) {
    write_u16(rdram, target_half(n, i), static_cast<u16>(value));
}

// Flags, phase word, variant and the pair's animation ids of choice id.
u32 prepare(u8* rdram, guest_context* ctx, s32 id) {
    const u32 flags = call(rdram, ctx, func_800F797C, {arg(id)});
    // Phase bits are flag bits 8..15 unchanged, so phase_turned and phase_apart test the same flag
    // word.
    write_u32(rdram, phase_word, flags & 0xFF00);
    write_u32(rdram, variant_word, call(rdram, ctx, func_800F7B70, {arg(-1), arg(id)}));
    s32 first = id;
    // With the flag set, id 20 gives the pair 22 and 23, while id 21 gives 21 and 22.
    if ((flags & flag_pair_step) != 0 && rem_s32(id, 10) == 0) {
        first = id + 2;
    }
    write_u32(rdram, word_at(animation_ids, 0), call(rdram, ctx, func_800F781C, {arg(-1), arg(first)}));
    write_u32(rdram, word_at(animation_ids, 1), call(rdram, ctx, func_800F781C, {arg(-1), arg(first + 1)}));
    return flags;
}

} // namespace

// Prepares the preview of choice a0.
void func_800FB97C(u8* rdram, guest_context* ctx) {
    s32 id = reg_s32(ctx, a0);
    u32 flags = prepare(rdram, ctx, id);
    // Needs the first animation id that prepare has just stored. A nonzero answer leads to a
    // substitute id, and prepare runs again so that all its words belong to that id; the
    // substitute is not looked up in turn.
    const u32 k = call(rdram, ctx, func_800F7A4C, {read_u32(rdram, word_at(animation_ids, 0))});
    if (k != 0) {
        id = static_cast<s32>(call(rdram, ctx, func_800F781C, {k, arg(-1)}));
        flags = prepare(rdram, ctx, id);
    }
    if ((flags & flag_variant) != 0) {
        // Must follow the last prepare, which overwrites the variant word.
        write_u32(rdram, variant_word, read_u32(rdram, variant_word) | variant_bit);
    }

    const bool near = (flags & flag_near_camera) != 0;
    write_u16(rdram, camera_point, static_cast<u16>(near ? 200 : 40));
    write_u16(rdram, camera_point + 2, static_cast<u16>((flags & flag_low_camera) != 0 ? 0 : 48));
    write_u16(rdram, camera_point + 4, static_cast<u16>(near ? -512 : -640));

    const s32 b = static_cast<s32>(flags & 0xFF);
    const u32 phase = read_u32(rdram, phase_word);
    put_half(rdram, 2, 2, -b);
    put_half(rdram, 1, 2, -b);
    write_u32(rdram, slot2_position, arg(quarter));
    write_u32(rdram, word_at(screen_words, 0), arg(b));
    for (u32 n = 3; n-- > 0;) {
        put_half(rdram, n, 0, 0);
        put_half(rdram, n, 1, 0);
    }
    put_half(rdram, 0, 2, b);
    put_half(rdram, 0, 3, -quarter);
    put_half(rdram, 1, 3, quarter);
    // These writes replace some of the defaults above, so the order matters. With phase_apart
    // clear, model 1 moves from -b to b.
    if ((flags & flag_two_models) != 0) {
        put_half(rdram, 2, 3, (phase & phase_turned) != 0 ? -quarter : quarter);
        if ((phase & phase_apart) == 0) {
            put_half(rdram, 1, 3, -1365);
            put_half(rdram, 0, 0, 50);
            put_half(rdram, 0, 3, -683);
            put_half(rdram, 1, 0, -50);
            put_half(rdram, 1, 2, b);
            put_half(rdram, 2, 2, -b);
        } else {
            put_half(rdram, 0, 2, b);
            put_half(rdram, 1, 2, -b);
            put_half(rdram, 2, 2, 0);
        }
    } else {
        if ((phase & phase_apart) != 0) {
            put_half(rdram, 0, 2, quarter);
        }
        if ((phase & phase_turned) != 0) {
            put_half(rdram, 1, 3, -quarter);
        }
    }
    // Start equals target, so the models begin in place.
    for (u32 n = 0; n < place::count; n++) {
        for (u32 i = 0; i < place::group_halves; i++) {
            write_u16(rdram, place::at(n) + place::start + 2 * i, read_u16(rdram, target_half(n, i)));
        }
        write_u32(rdram, word_at(model_phases, n), arg(-2));
    }
}
