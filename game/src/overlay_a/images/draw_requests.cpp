// The draw-request list and the fade table: whoever wants an image shown asks
// for it by key on every frame, and the image's level rises by a step its
// flags choose; the sub-overlays' frame drawers lower and release them.
#include "game/functions.hpp"
#include "game/overlay_a/images/draw_request_entry.hpp"
#include "game/overlay_a/images/draw_requests.hpp"
#include "game/overlay_a/images/fade_entry.hpp"
#include "game/overlay_a/main_loop.hpp"
#include "zarn/guest.hpp"

using namespace guest;
using namespace game::draw_requests;
namespace request = game::draw_request_entry;
namespace fade = game::fade_entry;

namespace {

GUEST_INLINE u32 request_at(const u8* rdram, u32 index) {
    return read_u32(rdram, request_list) + request::size * index;
}
GUEST_INLINE u32 fade_at(const u8* rdram, u32 index) {
    return read_u32(rdram, fade_table) + fade::size * index;
}

// What a request adds to its level in step mode flags AND 3.
GUEST_INLINE u32 step_for(const u8* rdram, u32 flags) {
    switch (flags & step_mode_mask) {
    case 0: return mul_u32(step_per_tick, read_u32(rdram, game::main_loop::ticks));
    case 1: return step_full;
    case 2: return step_slow;
    default: return step_fast;
    }
}

// The first request holding key (and second key, unless only the key counts).
GUEST_INLINE u32 find_request(const u8* rdram, u32 key, u32 second_key, bool key_only) {
    for (u32 i = 0; i < request::count; i++) {
        const u32 e = request_at(rdram, i);
        if (read_u32(rdram, e + request::key) == key &&
            (key_only || read_u32(rdram, e + request::second_key) == second_key)) {
            return e;
        }
    }
    return 0;
}

// The first free request, which takes key and second key; 0 when all are taken.
GUEST_INLINE u32 take_request(u8* rdram, u32 key, u32 second_key) {
    const u32 e = find_request(rdram, request::key_free, 0, true);
    if (e != 0) {
        write_u32(rdram, e + request::key, key);
        write_u32(rdram, e + request::second_key, second_key);
    }
    return e;
}

// func_800E4D5C and its twin: the request of key a0 found or added, its
// values a1, a2 and second key a3 stored, and its level stepped.
GUEST_INLINE void request_keyed(u8* rdram, guest_context* ctx) {
    u32 key = reg_u32(ctx, a0);
    const u32 first_value = reg_u32(ctx, a1);
    const u32 second_value = reg_u32(ctx, a2);
    const u32 second_key = reg_u32(ctx, a3);
    const u32 flags = read_u32(rdram, reg_u32(ctx, sp) + 0x10);
    if (key <= request::last_plain_key) {
        key |= request::plain_key_mark;
    }
    const bool key_only = (flags & request::flag_key_only) != 0;
    u32 e = find_request(rdram, key, second_key, key_only);
    if (e == 0) {
        e = take_request(rdram, key, second_key);
        if (e == 0) {
            set_reg(ctx, v0, 0);
            return;
        }
    } else if (key_only) {
        write_u32(rdram, e + request::second_key, second_key);
    }
    write_u16(rdram, e + request::first_value, static_cast<u16>(first_value));
    write_u16(rdram, e + request::second_value, static_cast<u16>(second_value));
    call(rdram, ctx, func_800E4B80, {e, flags});
}

} // namespace

// Creates the draw-request list and the fade table, all entries free.
void func_800E4A28(u8* rdram, guest_context* ctx) {
    write_u32(rdram, fade_table, call(rdram, ctx, func_80000898, {fade::table_size}));
    write_u32(rdram, request_list, call(rdram, ctx, func_80000898, {request::list_size}));
    for (u32 i = fade::count; i-- > 0;) {
        write_u32(rdram, fade_at(rdram, i) + fade::key, 0);
    }
    for (u32 i = 0; i < request::count; i++) {
        const u32 e = request_at(rdram, i);
        write_u32(rdram, e + request::key_list, e + request::key);
        write_u32(rdram, e + request::key_count, 1);
        write_u32(rdram, e + request::key, request::key_free);
        write_u32(rdram, e + request::second_key, 0);
    }
    for (const u32 word : reset_to_zero) {
        write_u32(rdram, word, 0);
    }
    for (const u32 word : reset_to_minus_one) {
        write_u32(rdram, word, 0xFFFFFFFFu);
    }
}

// Frees the fade table and the draw-request list.
void func_800E4AEC(u8* rdram, guest_context* ctx) {
    call(rdram, ctx, func_800009A0, {read_u32(rdram, fade_table)});
    call(rdram, ctx, func_800009A0, {read_u32(rdram, request_list)});
}

// The step of mode a0 for value a1: a1 per tick, full, half of a1, or a1.
void func_800E4B1C(u8* rdram, guest_context* ctx) {
    const u32 mode = reg_u32(ctx, a0);
    const u32 value = reg_u32(ctx, a1);
    u32 step = value;
    switch (mode & step_mode_mask) {
    case 0: step = mul_u32(value, read_u32(rdram, game::main_loop::ticks)); break;
    case 1: step = step_full; break;
    case 2: step = static_cast<u32>(quot_s32(static_cast<s32>(value), 2)); break;
    default: break;
    }
    set_reg(ctx, v0, step);
}

// Raises the level of key a0 with flags a1 by its step, at most to full, or
// adds it at its first step; v0 = -1, or 0 when the table is full.
void func_800E4B80(u8* rdram, guest_context* ctx) {
    const u32 key = reg_u32(ctx, a0);
    const u32 flags = reg_u32(ctx, a1);
    const u32 step = step_for(rdram, flags);
    for (u32 i = 0; i < fade::count; i++) {
        const u32 e = fade_at(rdram, i);
        if (read_u32(rdram, e + fade::key) != key || read_u16(rdram, e + fade::flags) != flags) {
            continue;
        }
        write_u16(rdram, e + fade::flags, static_cast<u16>(flags));
        const u16 level = static_cast<u16>(read_u16(rdram, e + fade::level) + step);
        write_u16(rdram, e + fade::level, static_cast<s16>(level) >= fade::level_full ? fade::level_full : level);
        write_u32(rdram, e + fade::touched, 1);
        set_reg(ctx, v0, 0xFFFFFFFFu);
        return;
    }
    for (u32 i = 0; i < fade::count; i++) {
        const u32 e = fade_at(rdram, i);
        if (read_u32(rdram, e + fade::key) != 0) {
            continue;
        }
        write_u32(rdram, e + fade::key, key);
        write_u16(rdram, e + fade::flags, static_cast<u16>(flags));
        write_u32(rdram, e + fade::touched, 1);
        write_u16(rdram, e + fade::level, static_cast<u16>(step));
        set_reg(ctx, v0, 0xFFFFFFFFu);
        return;
    }
    set_reg(ctx, v0, 0);
}

// Releases fade entry a0 and frees the requests of its key list.
void func_800E4D04(u8* rdram, guest_context* ctx) {
    const u32 e = reg_u32(ctx, a0);
    const u32 owner = read_u32(rdram, e + fade::key);
    const u32 keys = read_u32(rdram, owner + request::key_list);
    const s32 count = read_s32(rdram, owner + request::key_count);
    for (s32 i = 0; i < count; i++) {
        const u32 element = keys + request::key_list_stride * static_cast<u32>(i);
        if ((read_u32(rdram, element) & request::key_in_use_bits) != 0) {
            write_u32(rdram, element, 0);
            write_u32(rdram, element + request::key_list_second_word, 0);
        }
    }
    write_u32(rdram, e + fade::key, 0);
    write_u16(rdram, e + fade::level, 0);
}

// Finds or adds the request of key a0 for this frame; v0 = -1, or 0 when a table is full.
void func_800E4D5C(u8* rdram, guest_context* ctx) {
    request_keyed(rdram, ctx);
}

// The same as func_800E4D5C.
void func_800E4E68(u8* rdram, guest_context* ctx) {
    request_keyed(rdram, ctx);
}

// Finds or adds a request of id a0 under a key of this frame's own; v0 as func_800E4D5C.
void func_800E4F74(u8* rdram, guest_context* ctx) {
    const u32 id = reg_u32(ctx, a0);
    const u32 first_value = reg_u32(ctx, a1);
    const u32 second_value = reg_u32(ctx, a2);
    const u32 second_key = reg_u32(ctx, a3);
    const u32 flags = read_u32(rdram, reg_u32(ctx, sp) + 0x10);
    const u32 key =
        request::anonymous_key | sll(read_u8(rdram, anonymous_count_low_byte), 22) | (id & request::anonymous_id_mask);
    u32 e = find_request(rdram, key, second_key, false);
    if (e == 0) {
        e = take_request(rdram, key, second_key);
        if (e == 0) {
            set_reg(ctx, v0, 0);
            return;
        }
    }
    write_u16(rdram, e + request::first_value, static_cast<u16>(first_value));
    write_u16(rdram, e + request::second_value, static_cast<u16>(second_value));
    write_u32(rdram, anonymous_count, read_u32(rdram, anonymous_count) + 1);
    call(rdram, ctx, func_800E4B80, {e, flags});
}

// Does nothing.
void func_800E5050(u8*, guest_context*) {}
