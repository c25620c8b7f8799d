// An actor's rotation of thirty statistics pairs (a count and a sum each):
// cleared at set-up, moved on once a match second, added to and averaged.
#include "game/functions.hpp"
#include "game/overlay_b/actor_record.hpp"

#include "zarn/guest.hpp"

using namespace guest;
namespace actor = game::actor_record;

namespace {

constexpr s8 pair_count = 30;

GUEST_INLINE u32 pair_at(u32 a, s8 k) {
    return a + actor::stat_pairs + 2 * static_cast<u32>(static_cast<s32>(k));
}
// The slot index is only ever 0..29; anything else reads as slot 0.
GUEST_INLINE s8 slot_of(const u8* rdram, u32 a) {
    const s8 k = read_s8(rdram, a + actor::stat_index);
    return k >= 0 && k < pair_count ? k : 0;
}

} // namespace

// Clears actor a0's rotation: the slot index and all thirty pairs.
void func_8011FF90(u8* rdram, guest_context* ctx) {
    const u32 a = reg_u32(ctx, a0);
    write_u8(rdram, a + actor::stat_index, 0);
    for (s8 k = 0; k < pair_count; k++) {
        write_u8(rdram, pair_at(a, k), 0);
        write_u8(rdram, pair_at(a, k) + 1, 0);
    }
}

// Moves every actor's rotation on by a slot and empties the slot it reaches.
void func_8011FFCC(u8* rdram, guest_context*) {
    for (u32 i = 0; i < actor::count; i++) {
        const u32 a = actor::at(i);
        s8 k = static_cast<s8>(read_u8(rdram, a + actor::stat_index) + 1);
        if (k >= pair_count || k < 0) {
            k = 0;
        }
        write_u8(rdram, a + actor::stat_index, static_cast<u8>(k));
        write_u8(rdram, pair_at(a, k), 0);
        write_u8(rdram, pair_at(a, k) + 1, 0);
    }
}

// Books amount a1 into actor a0's current pair unless a2 skips it.
void func_80120098(u8* rdram, guest_context* ctx) {
    const u32 a = reg_u32(ctx, a0);
    const s16 amount = reg_s16(ctx, a1);
    const s16 skip = reg_s16(ctx, a2);
    if (skip != 0 || amount == 0) {
        return;
    }
    const u32 p = pair_at(a, slot_of(rdram, a));
    write_u8(rdram, p, static_cast<u8>(read_u8(rdram, p) + 1));
    write_u8(rdram, p + 1, static_cast<u8>(read_u8(rdram, p + 1) + static_cast<u8>(amount)));
}

// Actor a0's booked count over all pairs into the half at a1, the average
// amount into the half at a2 (0 with nothing booked).
void func_801200E8(u8* rdram, guest_context* ctx) {
    const u32 a = reg_u32(ctx, a0);
    const u32 count_out = reg_u32(ctx, a1);
    const u32 average_out = reg_u32(ctx, a2);
    write_u16(rdram, count_out, 0);
    s32 sum = 0;
    for (s8 k = 0; k < pair_count; k++) {
        write_u16(rdram, count_out, static_cast<u16>(read_u16(rdram, count_out) + read_u8(rdram, pair_at(a, k))));
        sum += read_u8(rdram, pair_at(a, k) + 1);
    }
    const s16 count = read_s16(rdram, count_out);
    const s16 average = count != 0 ? static_cast<s16>(quot_s32(static_cast<s16>(sum), count)) : s16{0};
    write_u16(rdram, average_out, static_cast<u16>(average));
}
