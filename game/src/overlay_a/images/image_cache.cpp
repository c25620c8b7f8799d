// Mode overlay A's image cache: images asked for by asset file id or text key
// on every frame they are drawn, files loaded at the end of the frame, text
// images drawn at once, and what nobody asks for any more aged out.
#include "game/functions.hpp"
#include "game/kernel/asset_file_info.hpp"
#include "game/kernel/text/text.hpp"
#include "game/overlay_a/images/image_cache.hpp"
#include "game/overlay_a/images/image_cache_entry.hpp"
#include "zarn/guest.hpp"

using namespace guest;
using namespace game::image_cache;
namespace entry_field = game::image_cache_entry;
namespace info = game::asset_file_info;

namespace {

GUEST_INLINE s32 key_of(const u8* rdram, u32 e) {
    return read_s32(rdram, e + entry_field::key);
}
GUEST_INLINE u32 flags_of(const u8* rdram, u32 e) {
    return read_u32(rdram, e + entry_field::flags);
}

// The first entry holding key, else the first free one when take_free; 0 when neither.
GUEST_INLINE u32 find(const u8* rdram, s32 key, bool take_free) {
    for (u32 i = 0; i < entry_count; i++) {
        if (key_of(rdram, entry(i)) == key) {
            return entry(i);
        }
    }
    if (!take_free) {
        return 0;
    }
    for (u32 i = 0; i < entry_count; i++) {
        if (key_of(rdram, entry(i)) == entry_field::key_free) {
            return entry(i);
        }
    }
    return 0;
}

GUEST_INLINE void claim(u8* rdram, u32 e, s32 key, u32 flag) {
    write_u32(rdram, e + entry_field::key, static_cast<u32>(key));
    write_u32(rdram, e + entry_field::keep, static_cast<u32>(entry_field::keep_new));
    write_u32(rdram, e + entry_field::flags, flags_of(rdram, e) | flag);
}

// A pending file answers 0; anything else counts the request and answers its image.
GUEST_INLINE u32 answer(u8* rdram, u32 e) {
    if ((flags_of(rdram, e) & entry_field::flag_pending) != 0) {
        return 0;
    }
    write_u32(rdram, e + entry_field::keep, read_u32(rdram, e + entry_field::keep) + 1);
    return read_u32(rdram, e + entry_field::data);
}

GUEST_INLINE u32 file_image(u8* rdram, s32 id) {
    if (id == 0 || id > last_file_id) {
        return 0;
    }
    const u32 e = find(rdram, id, true);
    if (e == 0) {
        return 0;
    }
    if (key_of(rdram, e) == entry_field::key_free) {
        claim(rdram, e, id, entry_field::flag_pending);
    }
    return answer(rdram, e);
}

// The text renderer answers the same slot for the same text and style, so the
// slot is the entry's key.
GUEST_INLINE u32 text_image(u8* rdram, guest_context* ctx, u32 key, u32 style) {
    const u32 slot = call(rdram, ctx, func_80008EE8, {key, style & 0xFFFFu});
    if (slot == 0) {
        return 0;
    }
    const u32 e = find(rdram, static_cast<s32>(slot), true);
    if (e == 0) {
        call(rdram, ctx, func_80009290, {slot});
        return 0;
    }
    if (key_of(rdram, e) == entry_field::key_free) {
        claim(rdram, e, static_cast<s32>(slot), entry_field::flag_text);
        write_u32(rdram, e + entry_field::data, slot);
    }
    return answer(rdram, e);
}

// Text slots go back to the renderer; loaded files give their block back to the heap.
GUEST_INLINE void release(u8* rdram, guest_context* ctx, u32 e) {
    const u32 data = read_u32(rdram, e + entry_field::data);
    if (key_of(rdram, e) < 0) {
        call(rdram, ctx, func_80009290, {data});
    } else if ((flags_of(rdram, e) & entry_field::flag_pending) == 0) {
        call(rdram, ctx, func_800009A0, {data});
    }
    write_u32(rdram, e + entry_field::key, static_cast<u32>(entry_field::key_free));
    write_u32(rdram, e + entry_field::flags, 0);
    write_u32(rdram, e + entry_field::data, 0);
}

} // namespace

// Empties the cache; keep counts stay as they are.
void func_800EBEF0(u8* rdram, guest_context*) {
    for (u32 i = 0; i < entry_count; i++) {
        write_u32(rdram, entry(i) + entry_field::key, static_cast<u32>(entry_field::key_free));
        write_u32(rdram, entry(i) + entry_field::data, 0);
        write_u32(rdram, entry(i) + entry_field::flags, 0);
    }
}

// The image of a file id or text key with style a1, entered on a miss; 0 while
// it is not available on this frame.
void func_800EBF2C(u8* rdram, guest_context* ctx) {
    const s32 key = reg_s32(ctx, a0);
    const u32 style = reg_u32(ctx, a1);
    u32 image = 0;
    if (key >= 0) {
        image = file_image(rdram, key);
    } else if (key != entry_field::key_free) {
        image = text_image(rdram, ctx, static_cast<u32>(key), style);
    }
    set_reg(ctx, v0, image);
}

// The text image of one character code.
void func_800EC0F0(u8* rdram, guest_context* ctx) {
    set_reg(ctx, a0, reg_u32(ctx, a0) | character_key);
    func_800EBF2C(rdram, ctx);
}

// Releases the entry of key a0, if there is one.
void func_800EC110(u8* rdram, guest_context* ctx) {
    const s32 key = reg_s32(ctx, a0);
    if (key == entry_field::key_free) {
        return;
    }
    const u32 e = find(rdram, key, false);
    if (e != 0) {
        release(rdram, ctx, e);
    }
}

// Releases every entry in use, loaded or not.
void func_800EC1B8(u8* rdram, guest_context* ctx) {
    for (u32 i = 0; i < entry_count; i++) {
        if (key_of(rdram, entry(i)) != entry_field::key_free) {
            release(rdram, ctx, entry(i));
        }
    }
}

// Once a frame: opens the text budget again and lets go of what was not asked for.
void func_800EC274(u8* rdram, guest_context* ctx) {
    write_u32(rdram, game::text::budget, 0);
    for (u32 i = 0; i < entry_count; i++) {
        const u32 e = entry(i);
        if (key_of(rdram, e) == entry_field::key_free) {
            continue;
        }
        s32 keep = read_s32(rdram, e + entry_field::keep) - 1;
        if (keep > entry_field::keep_most) {
            keep = entry_field::keep_most;
        }
        write_u32(rdram, e + entry_field::keep, static_cast<u32>(keep));
        if (keep < 0) {
            release(rdram, ctx, e);
        }
    }
    call(rdram, ctx, func_800092F4);
}

// At the end of a frame: loads every file waiting for it that the heap has room for.
void func_800EC374(u8* rdram, guest_context* ctx) {
    const Frame frame(ctx, 16 + 2 * info::size);
    const u32 described = frame.address(16);
    const u32 loaded = frame.address(16 + info::size);
    for (u32 i = 0; i < entry_count; i++) {
        const u32 e = entry(i);
        const u32 flags = flags_of(rdram, e);
        if (key_of(rdram, e) == entry_field::key_free || (flags & entry_field::flag_pending) == 0) {
            continue;
        }
        const u32 id = read_u32(rdram, e + entry_field::key) & file_id_mask;
        call(rdram, ctx, func_80003DD4, {described, id});
        const u32 block = call(rdram, ctx, func_80000898, {read_u32(rdram, described + info::unpacked_size)});
        write_u32(rdram, e + entry_field::data, block);
        if (block == 0) {
            continue;
        }
        call(rdram, ctx, func_80003E98, {loaded, id, block});
        write_u32(rdram, e + entry_field::flags, flags_of(rdram, e) & ~entry_field::flag_pending);
    }
}

// Entry a1 of the offset table at a0 (a count stored low byte first, then
// big-endian offsets from the table's start); the table itself when out of range.
void func_800EC434(u8* rdram, guest_context* ctx) {
    const u32 table_address = reg_u32(ctx, a0);
    const u32 n = reg_u32(ctx, a1);
    const u32 count = read_u8(rdram, table_address) | sll(read_u8(rdram, table_address + 1), 8) |
                      sll(read_u8(rdram, table_address + 2), 16) | sll(read_u8(rdram, table_address + 3), 24);
    u32 result = table_address;
    if (n < count) {
        result = table_address + read_u32(rdram, table_address + 4 + 4 * n);
    }
    set_reg(ctx, v0, result);
}
