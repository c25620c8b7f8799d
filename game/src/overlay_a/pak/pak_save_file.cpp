// The game's own file on the controller pak of port 0: created with the stock
// custom characters, read into and written from the 8 KB pak buffer whole,
// carrying the custom characters and the group table from console to console.
#include "game/functions.hpp"
#include "game/kernel/characters/characters.hpp"
#include "game/menu/title_record.hpp"
#include "game/overlay_a/character_record.hpp"
#include "game/overlay_a/save/character_save_extension.hpp"
#include "game/overlay_a/save/character_save_record.hpp"
#include "game/overlay_a/character_sub_record.hpp"
#include "game/overlay_a/save/group_record.hpp"
#include "game/overlay_a/save/group_records.hpp"
#include "game/overlay_a/pak/pak_access.hpp"
#include "game/overlay_a/pak/pak_save_file.hpp"
#include "game/overlay_a/save/save_memory.hpp"
#include "game/sdk/serial/pak.hpp"
#include "pak_guard.hpp"
#include "../save/save_records.hpp"
#include "zarn/guest.hpp"

using namespace guest;
using namespace game::pak_guard;
using namespace game::save_records;
namespace pak = game::pak_access;
namespace file = game::pak_save_file;
namespace saved = game::character_save_record;
namespace sub_record = game::character_sub_record;
namespace record = game::character_record;
using game::sdk::pak_invalid;
using game::sdk::pak_ok;

namespace {

// Only port 0's characters are the custom ones: the file is for port 0 alone.
constexpr u32 file_port = 0;
constexpr u32 first_custom_index = 76;

GUEST_INLINE u32 buffer_at(const u8* rdram) {
    return read_u32(rdram, game::save_memory::pak_buffer);
}
GUEST_INLINE u32 character_at(const u8* rdram, u32 k) {
    return buffer_at(rdram) + file::characters + file::character_size * k;
}
GUEST_INLINE u32 extension_at(const u8* rdram, u32 k) {
    return buffer_at(rdram) + file::extensions + file::extension_size * k;
}
GUEST_INLINE u32 groups_at(const u8* rdram) {
    return buffer_at(rdram) + file::groups;
}
GUEST_INLINE u32 group_table(u32 port) {
    return game::title_record::area + game::group_record::group_size * (port + 1);
}
GUEST_INLINE u32 character_index(u32 port, u32 k) {
    return first_custom_index + file::character_count * port + k;
}

// Opens port 0's pak and moves the whole file between it and the pak buffer;
// the guard is held on return when the result is 0.
GUEST_INLINE s32 open_and_transfer(u8* rdram, guest_context* ctx, u32 port, bool write) {
    enter(rdram, ctx);
    s32 r = static_cast<s32>(call(rdram, ctx, func_800EFE54, {port}));
    if (r == pak_ok) {
        r = transfer_file(rdram, ctx, write);
    }
    store(rdram, r);
    if (r != pak_ok) {
        leave(rdram, ctx);
    }
    return r;
}

// The port's 16 custom characters unpacked from their forms in the pak buffer (load) or packed into them.
GUEST_INLINE void move_characters(u8* rdram, guest_context* ctx, u32 port, bool load) {
    for (u32 k = 0; k < file::character_count; k++) {
        const u32 c = character_index(port, k);
        const u32 at = character_at(rdram, k);
        for (u32 j = 0; j < saved::part_count; j++) {
            if (load) {
                load_character_part(rdram, ctx, c, at, j);
            } else {
                store_character_part(rdram, ctx, c, at, j);
            }
        }
        const u32 rec = call(rdram, ctx, func_8000A708, {c});
        const u32 ext = extension_at(rdram, k);
        if (load) {
            load_character_fields(rdram, at, rec);
            load_character_extension(rdram, ctx, ext, rec);
        } else {
            put_character_fields(rdram, at, rec);
            put_character_extension(rdram, ctx, ext, rec);
        }
    }
}

// The file read and its characters (or its group records) unpacked; other
// ports' indices name stock characters, which the file must not overwrite.
GUEST_INLINE s32 read_file(u8* rdram, guest_context* ctx, u32 port, bool characters) {
    if (port != file_port) {
        return pak_invalid;
    }
    const s32 r = open_and_transfer(rdram, ctx, port, false);
    if (r != pak_ok) {
        return r;
    }
    if (characters) {
        move_characters(rdram, ctx, port, true);
    } else {
        call(rdram, ctx, func_800F1B0C, {group_table(port), groups_at(rdram)});
    }
    leave(rdram, ctx);
    store(rdram, pak_ok);
    return pak_ok;
}

// The packed buffer written whole to the file.
GUEST_INLINE s32 write_file(u8* rdram, guest_context* ctx, u32 port) {
    const s32 r = open_and_transfer(rdram, ctx, port, true);
    if (r == pak_ok) {
        leave(rdram, ctx);
    }
    return r;
}

} // namespace

// Builds the default file from the stock custom characters and creates it on
// the pak of port 0; v0 = result.
void func_800F0098(u8* rdram, guest_context* ctx) {
    const u32 buffer = buffer_at(rdram);
    call(rdram, ctx, func_80031770, {buffer, file::size});
    constexpr u32 subs_size = sub_record::size * saved::part_count;
    const Frame frame(ctx, 16 + subs_size + record::size);
    const u32 subs = frame.address(16);
    const u32 rec = subs + subs_size;
    for (u32 k = 0; k < file::character_count; k++) {
        const u32 id = game::characters::first_template_id + k;
        const u32 at = character_at(rdram, k);
        for (u32 j = 0; j < saved::part_count; j++) {
            const u32 sub = subs + sub_record::size * j;
            call(rdram, ctx, func_8000A9E0, {id, j, sub});
            store_sub_record(rdram, ctx, sub, at + saved::part_size * j);
        }
        call(rdram, ctx, func_8000ABE4, {id, rec});
        put_character_fields(rdram, at, rec);
        put_character_extension(rdram, ctx, extension_at(rdram, k), rec);
    }

    enter(rdram, ctx);
    s32 r = pak_ok;
    if (read_u8(rdram, game::save_memory::pak_port) != file_port) {
        r = set_up(rdram, ctx, file_port);
        if (r == pak_ok) {
            write_u8(rdram, game::save_memory::pak_port, file_port);
        }
    }
    if (r == pak_ok) {
        r = static_cast<s32>(call(rdram, ctx, func_80033C40,
                                  {pak::record, pak::company_code, pak::game_code, pak::file_name, pak::file_extension,
                                   pak::file_size, game::save_memory::pak_file_number}));
    }
    if (r == pak_ok) {
        r = transfer_file(rdram, ctx, true);
    }
    store(rdram, r);
    leave(rdram, ctx);
    set_reg(ctx, v0, static_cast<u32>(r));
}

// Reads the game's file and unpacks its 16 characters into the port's custom
// characters; v0 = result.
void func_800F4304(u8* rdram, guest_context* ctx) {
    set_reg(ctx, v0, static_cast<u32>(read_file(rdram, ctx, reg_u32(ctx, a0), true)));
}

// Packs the port's 16 custom characters into the pak buffer and writes the
// whole file; v0 = result.
void func_800F44F4(u8* rdram, guest_context* ctx) {
    const u32 port = reg_u32(ctx, a0);
    s32 r = pak_invalid;
    if (port == file_port) {
        move_characters(rdram, ctx, port, false);
        r = write_file(rdram, ctx, port);
    }
    set_reg(ctx, v0, static_cast<u32>(r));
}

// Reads the game's file and unpacks its eight group records into the port's
// table; v0 = result.
void func_800F46F4(u8* rdram, guest_context* ctx) {
    set_reg(ctx, v0, static_cast<u32>(read_file(rdram, ctx, reg_u32(ctx, a0), false)));
}

// Packs the port's group table into the pak buffer and writes the whole file;
// v0 = result.
void func_800F47B4(u8* rdram, guest_context* ctx) {
    const u32 port = reg_u32(ctx, a0);
    s32 r = pak_invalid;
    if (port == file_port) {
        pack_group(rdram, ctx, group_table(port), groups_at(rdram));
        r = write_file(rdram, ctx, port);
    }
    set_reg(ctx, v0, static_cast<u32>(r));
}
