// The computer player's special actions: the entry for the close classes,
// the six pickers over an actor's special lists (a preferred entry first,
// with a chance), the checks that turn an id into its handler, and handler
// 57, the helper most decisions try.
#include "game/functions.hpp"
#include "game/overlay_b/computer/decision_choosers.hpp"
#include "game/overlay_b/profile_record.hpp"

#include "../decision_terms.hpp"
#include "zarn/guest.hpp"

using namespace guest;
using namespace game::decision_terms;
using namespace game::decision_choosers;
namespace actor = game::actor_record;
namespace rec = game::actor_control_record;
namespace cc = game::control_context;
namespace profile = game::profile_record;

namespace {

// What a picked id does: 1 when it chose a handler.
using Dispatch = u32 (*)(u8* rdram, guest_context* ctx, s16 id);

// Room for both halves of a list of as many entries as a count byte holds.
constexpr u32 split_capacity = 256;
constexpr u32 split_bytes = 2 * split_capacity * 2;

// The preferred chance of the last two pickers when there is no ordinary entry.
constexpr s32 preferred_only = 1000;

struct Picker {
    SpecialList list;
    s32 preferred; // the chance of a preferred entry, or 0: by the ordinary list
    Dispatch dispatch;
};

GUEST_INLINE u32 chosen_by(u8* rdram, guest_context* ctx, zarn::GuestFunction* check,
                           std::initializer_list<u32> args = {}) {
    return decided(rdram, ctx, check, args) ? 1 : 0;
}

u32 pick(u8* rdram, guest_context* ctx, s8 i, const Picker& p) {
    const u32 n = read_u8(rdram, p.list.count + special_count_stride * widened(i));
    if (n == 0) {
        return 0;
    }
    const Frame lists(ctx, split_bytes);
    const u32 preferred = lists.address();
    const u32 ordinary = lists.address(split_bytes / 2);
    const u32 entries = p.list.entries + p.list.stride * widened(i);
    const auto m = static_cast<s32>(call(rdram, ctx, func_801070F0, {n, preferred, ordinary, entries}));
    const s32 rest = static_cast<s32>(n) - m;
    const s32 odds = p.preferred != 0 ? p.preferred : (rest == 0 ? preferred_only : 400);
    if (m > 0 && chance(rdram, ctx, odds)) {
        const s16 id = read_s16(rdram, preferred + 2 * widened(random_below(rdram, ctx, m)));
        if (p.dispatch(rdram, ctx, id) != 0) {
            return 1;
        }
    }
    if (rest <= 0) {
        return 0;
    }
    const s16 id = read_s16(rdram, ordinary + 2 * widened(random_below(rdram, ctx, rest)));
    return p.dispatch(rdram, ctx, id);
}

GUEST_INLINE bool target_down(const u8* rdram) {
    return any(flags_of(rdram, game::control::target(rdram)), 0x0020);
}

u32 list_1(u8* rdram, guest_context* ctx, s16 id) {
    switch (id) {
    case 261: return chosen_by(rdram, ctx, func_80105B08);
    case 269: return chosen_by(rdram, ctx, func_80105C0C);
    case 270: return chosen_by(rdram, ctx, func_80105C84);
    case 274: return chosen_by(rdram, ctx, func_80105CFC);
    default: return 0;
    }
}
u32 list_2(u8* rdram, guest_context* ctx, s16 id) {
    switch (id) {
    case 256: return chosen_by(rdram, ctx, func_80105B08);
    case 273: return chosen_by(rdram, ctx, func_80106BB0);
    case 278: return chosen_by(rdram, ctx, func_801021B8);
    default: return 0;
    }
}
u32 centre_ids(u8* rdram, guest_context* ctx, s16 id) {
    switch (id) {
    case 265: return chosen_by(rdram, ctx, func_80102604, {1});
    case 266: return chosen_by(rdram, ctx, func_80102604, {0});
    case 268: return set_handler(rdram, ctx, 29);
    default: return 0;
    }
}
u32 list_3(u8* rdram, guest_context* ctx, s16 id) {
    return id == 264 ? chosen_by(rdram, ctx, func_80105B08) : centre_ids(rdram, ctx, id);
}
u32 list_4(u8* rdram, guest_context* ctx, s16 id) {
    return id == 263 ? chosen_by(rdram, ctx, func_80105B08) : centre_ids(rdram, ctx, id);
}
u32 list_5(u8* rdram, guest_context* ctx, s16 id) {
    switch (id) {
    case 209:
    case 210:
    case 213:
    case 214: {
        const u32 c = game::control::record(rdram);
        const bool beyond = read_f32(rdram, c + rec::target_floor_distance) > read_f32(rdram, c + rec::shape_measure);
        return set_handler(rdram, ctx, beyond ? 40 : 15);
    }
    case 211:
    case 212:
    case 215:
    case 216: return set_handler(rdram, ctx, 69);
    default: return 0;
    }
}
u32 list_6(u8* rdram, guest_context* ctx, s16 id) {
    for (u32 k = 0; k < parameter_id_count; k++) {
        const u32 entry = parameter_ids + 4 * k;
        if (read_s16(rdram, entry) == id) {
            return set_handler(rdram, ctx, 105, read_s16(rdram, entry + 2));
        }
    }
    return 0;
}

// The fixed checks of handlers 59, 83 and 84: the target close, the
// actor's own estimate far enough on, and the move in the profile.
u32 close_move(u8* rdram, guest_context* ctx, s16 seen, s16 least, u32 move, u32 handler) {
    const Scene x = scene(rdram);
    if (!any(control_flags(rdram, x.c), 0x0010) || target_class(rdram, x.c) != seen ||
        field(rdram, x.c, rec::target_state_estimate) < least ||
        !any(profile_word(rdram, x.a, profile::action_feature_bits), move)) {
        return 0;
    }
    return set_handler(rdram, ctx, handler);
}

} // namespace

// The entry into special lists 1 and 2 for targets of classes 8, 9 and 13;
// v0 = 1 when a handler was chosen.
void func_801041D0(u8* rdram, guest_context* ctx) {
    const Scene x = scene(rdram);
    const s16 v = target_class(rdram, x.c);
    if (!skill_test(rdram, ctx, x.c)) {
        set_reg(ctx, v0, 0);
        return;
    }
    const bool strong = field(rdram, x.c, rec::target_gauge_estimate) >= 100;
    const bool near_kind = v == 9 || v == 13;
    if (!near_kind && v != 8) {
        set_reg(ctx, v0, 0);
        return;
    }
    const s32 s = trait(rdram, near_kind ? (strong ? trait_19 : trait_1a) : (strong ? trait_1e : trait_1f));
    if (!chance(rdram, ctx, s == 2 ? 500 : 50)) {
        set_reg(ctx, v0, 0);
        return;
    }
    const u32 own_move = near_kind ? 0x2000 : 0x4000;
    if (any(byte_of(rdram, x.a, actor::meter_flags), 0x04) &&
        any(profile_word(rdram, x.a, profile::action_presence_bits), own_move) && decided(rdram, ctx, func_80105B08)) {
        set_reg(ctx, v0, 1);
        return;
    }
    const u32 i = widened(index_of(rdram, x.a));
    set_reg(ctx, v0, chosen_by(rdram, ctx, near_kind ? func_80106978 : func_8010573C, {i}));
}

// Picker 6: handler 105 with the parameter its id names; v0 = 1 when chosen.
void func_80105308(u8* rdram, guest_context* ctx) {
    set_reg(ctx, v0, pick(rdram, ctx, reg_s8(ctx, a0), {special_list_6, 0, list_6}));
}

// Picker 5: handlers 40, 15 or 69; v0 = 1 when chosen.
void func_801054DC(u8* rdram, guest_context* ctx) {
    set_reg(ctx, v0, pick(rdram, ctx, reg_s8(ctx, a0), {special_list_5, 0, list_5}));
}

// Picker 1, while the target stands; v0 = 1 when chosen.
void func_8010573C(u8* rdram, guest_context* ctx) {
    const s8 i = reg_s8(ctx, a0);
    set_reg(ctx, v0, target_down(rdram) ? 0 : pick(rdram, ctx, i, {special_list_1, 500, list_1}));
}

// Handler 57 unless the match is near its end with the target down, the
// target stands beyond the line, or a pair's linked actor is held; v0 = 1
// when chosen.
void func_80105B08(u8* rdram, guest_context* ctx) {
    const Scene x = scene(rdram);
    const s16 s = state_of(rdram, x.linked);
    const bool held = s == 69 || s == 71 || s == 73 || s == 75 || s == 77;
    if ((any(flags_of(rdram, x.t), 0x0020) && counted_match_ending(rdram)) ||
        above(rdram, read_f32(rdram, cc::target_point_z), handler_57_z) || (any(mode_options(rdram), 0x0200) && held) ||
        (field(rdram, x.c, rec::target_state_estimate) < 31 && !chance(rdram, ctx, 200))) {
        set_reg(ctx, v0, 0);
        return;
    }
    set_reg(ctx, v0, set_handler(rdram, ctx, 57));
}

// Handler 83 against a close target; v0 = 1 when chosen.
void func_80105C0C(u8* rdram, guest_context* ctx) {
    set_reg(ctx, v0, close_move(rdram, ctx, 8, 21, 0x2000, 83));
}

// Handler 84 against a close target; v0 = 1 when chosen.
void func_80105C84(u8* rdram, guest_context* ctx) {
    set_reg(ctx, v0, close_move(rdram, ctx, 8, 46, 0x4000, 84));
}

// Handler 59 against a close target; v0 = 1 when chosen.
void func_80105CFC(u8* rdram, guest_context* ctx) {
    set_reg(ctx, v0, close_move(rdram, ctx, 8, 16, 0x40000, 59));
}

// Handler 1, unconditionally; v0 = 1.
void func_80106928_s9(u8* rdram, guest_context* ctx) {
    set_reg(ctx, v0, set_handler(rdram, ctx, 1));
}

// Picker 2, while the target stands; v0 = 1 when chosen.
void func_80106978(u8* rdram, guest_context* ctx) {
    const s8 i = reg_s8(ctx, a0);
    set_reg(ctx, v0, target_down(rdram) ? 0 : pick(rdram, ctx, i, {special_list_2, 500, list_2}));
}

// Handler 59 against a target of class 9 by the meter or the profile; v0 = 1 when chosen.
void func_80106BB0(u8* rdram, guest_context* ctx) {
    const Scene x = scene(rdram);
    const bool metered = any(byte_of(rdram, x.a, actor::meter_flags), 0x04) &&
                         any(profile_word(rdram, x.a, profile::action_presence_bits), 0x8000);
    if (!any(control_flags(rdram, x.c), 0x0010) || target_class(rdram, x.c) != 9 ||
        field(rdram, x.c, rec::target_state_estimate) < 11 ||
        !(metered || any(profile_word(rdram, x.a, profile::action_feature_bits), 0x20000))) {
        set_reg(ctx, v0, 0);
        return;
    }
    set_reg(ctx, v0, set_handler(rdram, ctx, 59));
}

// Picker 3, with the target down; v0 = 1 when chosen.
void func_80106C58(u8* rdram, guest_context* ctx) {
    const s8 i = reg_s8(ctx, a0);
    set_reg(ctx, v0, target_down(rdram) ? pick(rdram, ctx, i, {special_list_3, 400, list_3}) : 0);
}

// Picker 4, with the target down; v0 = 1 when chosen.
void func_80106EA4(u8* rdram, guest_context* ctx) {
    const s8 i = reg_s8(ctx, a0);
    set_reg(ctx, v0, target_down(rdram) ? pick(rdram, ctx, i, {special_list_4, 500, list_4}) : 0);
}
