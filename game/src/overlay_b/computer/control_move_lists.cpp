// The moves a computer-controlled actor may choose from: seven lists built
// at the match's start from the move tables and what the actor's profile
// has, the split of a list into flagged and plain moves, and the class value
// of the actor's profile.
#include "game/functions.hpp"
#include "game/overlay_b/computer/actor_control_record.hpp"
#include "game/overlay_b/actor_record.hpp"
#include "game/overlay_b/computer/control_context.hpp"
#include "game/overlay_b/computer/control_moves.hpp"
#include "game/overlay_b/profile_record.hpp"

#include "zarn/guest.hpp"

using namespace guest;
namespace actor = game::actor_record;
namespace rec = game::actor_control_record;
namespace cc = game::control_context;
namespace moves = game::control_moves;
namespace profile = game::profile_record;

namespace {

GUEST_INLINE u32 actor_index(const guest_context* ctx) {
    return static_cast<u32>(static_cast<s32>(reg_s8(ctx, a0)));
}

// Writes the moves of table a3 (a1 entries) that qualify into list a2 of
// actor a0; v0 = how many.
template <typename Qualifies>
GUEST_INLINE void build_list(u8* rdram, guest_context* ctx, Qualifies qualifies) {
    const u32 i = actor_index(ctx);
    const s8 entries = reg_s8(ctx, a1);
    const u32 list = reg_u32(ctx, a2);
    const u32 table = reg_u32(ctx, a3);
    s32 count = 0;
    for (s32 j = 0; j < entries; j++) {
        const u32 entry = table + moves::table_entry_size * static_cast<u32>(j);
        const s16 move = read_s16(rdram, entry + moves::table_move);
        const u8 flags = read_u8(rdram, cc::move_flag_byte(i, static_cast<u32>(static_cast<s32>(move))));
        if (!qualifies(read_u32(rdram, entry + moves::table_mask), flags)) {
            continue;
        }
        const u32 out = list + moves::list_entry_size * static_cast<u32>(count);
        write_u16(rdram, out + moves::list_move, static_cast<u16>(move));
        write_u8(rdram, out + moves::list_flag, (flags & cc::flagged_move) != 0 ? 1 : 0);
        count++;
    }
    if (count == 0) {
        write_u16(rdram, list + moves::list_move, static_cast<u16>(moves::empty_list));
    }
    set_reg(ctx, v0, static_cast<u32>(static_cast<s32>(static_cast<s8>(count))));
}

struct ProfileClass {
    s16 id;
    u32 profile_class;
};
// The class of each profile id that has one.
constexpr ProfileClass profile_classes[] = {
    {5, 0},    {10, 0},   {15, 0},   {20, 0},   {25, 1},   {30, 1},   {35, 1},   {40, 1},   {45, 1},   {50, 1},
    {55, 1},   {60, 1},   {65, 1},   {70, 2},   {71, 2},   {72, 2},   {73, 3},   {74, 3},   {75, 3},   {76, 3},
    {77, 4},   {78, 4},   {79, 4},   {80, 4},   {81, 5},   {82, 5},   {83, 5},   {86, 6},   {94, 6},   {90, 7},
    {98, 7},   {102, 8},  {108, 9},  {113, 9},  {118, 10}, {123, 10}, {128, 11}, {129, 11}, {130, 12}, {132, 12},
    {134, 13}, {136, 13}, {138, 14}, {139, 14}, {186, 15}, {188, 15}, {190, 15}, {192, 16}, {194, 16}, {196, 16},
    {198, 16}, {200, 17}, {202, 17}, {205, 18}, {256, 19}, {257, 20}, {278, 21}, {273, 22}, {275, 23},
};

} // namespace

// Copies the ids of the first a0 entries of move list a3 into a1 when the
// entry is flagged and into a2 otherwise; v0 = how many went to a1.
void func_801070F0(u8* rdram, guest_context* ctx) {
    const s8 entries = reg_s8(ctx, a0);
    u32 flagged = reg_u32(ctx, a1);
    u32 plain = reg_u32(ctx, a2);
    const u32 list = reg_u32(ctx, a3);
    s32 count = 0;
    for (s32 j = 0; j < entries; j++) {
        const u32 entry = list + moves::list_entry_size * static_cast<u32>(j);
        const u16 move = read_u16(rdram, entry + moves::list_move);
        if ((read_u8(rdram, entry + moves::list_flag) & 1) != 0) {
            write_u16(rdram, flagged, move);
            flagged += 2;
            count++;
        } else {
            write_u16(rdram, plain, move);
            plain += 2;
        }
    }
    set_reg(ctx, v0, static_cast<u32>(static_cast<s32>(static_cast<s8>(count))));
}

// Builds actor a0's seven move lists and their counts.
void func_80107168(u8* rdram, guest_context* ctx) {
    const u32 i = actor_index(ctx);
    for (u32 n = 0; n < moves::list_count; n++) {
        const moves::MoveList& l = moves::move_lists[n];
        const u32 count = call(rdram, ctx, l.by_flag ? func_80107474 : func_80107338,
                               {i, static_cast<u32>(l.entries), moves::list_of(n, i), l.table});
        write_u16(rdram, moves::list_count_of(n, i), static_cast<u16>(static_cast<s8>(count)));
    }
}

// The moves of the table that need nothing or that actor a0's profile has.
void func_80107338(u8* rdram, guest_context* ctx) {
    const u32 profile = read_u32(rdram, actor::at(actor_index(ctx)) + actor::profile_record);
    const u32 has = read_u32(rdram, profile + profile::action_feature_bits);
    build_list(rdram, ctx, [has](u32 mask, u8) { return mask == 0 || (mask & has) != 0; });
}

// The moves of the table whose flag byte makes them eligible for list 6.
void func_80107474(u8* rdram, guest_context* ctx) {
    build_list(rdram, ctx, [](u32, u8 flags) { return (flags & cc::seventh_list_move) != 0; });
}

// v0 = actor a0's class value by its profile id, also kept in its control
// record; 0 for an id of no class.
void func_80107558(u8* rdram, guest_context* ctx) {
    const u32 i = actor_index(ctx);
    const s16 id = read_s16(rdram, cc::profile_id(i));
    u16 value = 0;
    for (const ProfileClass& p : profile_classes) {
        if (p.id == id) {
            value = read_u16(rdram, moves::class_values + 2 * p.profile_class);
        }
    }
    write_u16(rdram, rec::at(i) + rec::class_value, value);
    set_reg(ctx, v0, static_cast<u32>(static_cast<s32>(static_cast<s16>(value))));
}
