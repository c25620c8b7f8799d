// Overlay A's controller-pak layer: the pak of a port opened once and the
// game's file looked up on it, the accessory probe, the list of every file
// for the pak screen, the deletion of a listed file and the file system's
// check and repair, each inside the controller-access guard.
#include "game/functions.hpp"
#include "game/kernel/controllers.hpp"
#include "game/overlay_a/pak/pak_access.hpp"
#include "game/overlay_a/pak/pak_file_list_entry.hpp"
#include "game/overlay_a/save/save_memory.hpp"
#include "game/sdk/serial/pak.hpp"
#include "pak_guard.hpp"
#include "zarn/guest.hpp"

using namespace guest;
using namespace game::pak_guard;
namespace pak = game::pak_access;
namespace entry_field = game::pak_file_list_entry;
using game::sdk::pak_invalid;
using game::sdk::pak_new_accessory;
using game::sdk::pak_ok;

namespace {

GUEST_INLINE u32 list_at(const u8* rdram) {
    return read_u32(rdram, game::save_memory::pak_file_list);
}
GUEST_INLINE s32 count(const u8* rdram) {
    return read_s32(rdram, pak::file_count);
}
GUEST_INLINE u32 entry_at(const u8* rdram, u32 index) {
    return list_at(rdram) + entry_field::size * index;
}
// Whether a0 names a listed file; a negative index names none.
GUEST_INLINE bool listed(const u8* rdram, s32 index) {
    return index >= 0 && index < count(rdram);
}

// These characters of the game's text are doubled where a name shows them.
GUEST_INLINE bool doubled(u32 c) {
    return (c >= 35 && c <= 37) || c == 64;
}

// n pak characters from `from` converted onto the display name at `to`; returns the new end.
GUEST_INLINE u32 convert(u8* rdram, u32 from, u32 n, u32 to) {
    for (u32 i = 0; i < n; i++) {
        const u8 c = read_u8(rdram, pak::character_table + read_u8(rdram, from + i));
        write_u8(rdram, to++, c);
        if (doubled(c)) {
            write_u8(rdram, to++, c);
        }
    }
    return to;
}

// The display name of a listed file from its name and extension.
GUEST_INLINE void name_entry(u8* rdram, u32 e) {
    const u32 shown = e + entry_field::display_name;
    fill_guest(rdram, shown, 0, entry_field::display_name_size);
    u32 end = convert(rdram, e + entry_field::name, entry_field::name_size, shown);
    if (read_u8(rdram, e + entry_field::extension) != 0) {
        for (u32 i = 0; i < pak::separator_size; i++) {
            write_u8(rdram, end++, read_u8(rdram, pak::separator + i));
        }
        convert(rdram, e + entry_field::extension, entry_field::extension_size, end);
    }
}

GUEST_INLINE void free_list(u8* rdram, guest_context* ctx) {
    const u32 list = list_at(rdram);
    if (list != 0) {
        call(rdram, ctx, func_800009A0, {list});
    }
    write_u32(rdram, game::save_memory::pak_file_list, 0);
}

} // namespace

// Does nothing; nothing calls it.
void func_800EF030(u8*, guest_context*) {}

// A pak test nothing calls: every byte of the first eight blocks of port 0's
// pak one up. A block that cannot be read is not written back.
void func_800EF038(u8* rdram, guest_context* ctx) {
    constexpr u32 block_size = 32;
    constexpr u32 blocks = 8;
    Frame frame(ctx, 16 + block_size);
    const u32 buffer = frame.address(16);
    for (u32 block = 0; block < blocks; block++) {
        if (call(rdram, ctx, func_80035F60, {game::controllers::si_queue, 0, block, buffer}) != 0) {
            return;
        }
        for (u32 i = 0; i < block_size; i++) {
            write_u8(rdram, buffer + i, static_cast<u8>(read_u8(rdram, buffer + i) + 1));
        }
        if (call(rdram, ctx, func_80036150, {game::controllers::si_queue, 0, block, buffer, 1}) != 0) {
            return;
        }
    }
}

// Does nothing; the pak menu steps call it between steps.
void func_800EFE4C(u8*, guest_context*) {}

// Opens the pak of port a0, set up only when another port was open, and looks
// up the game's file; a pak exchanged since is set up again once. v0 = result.
void func_800EFE54(u8* rdram, guest_context* ctx) {
    const u32 port = reg_u32(ctx, a0);
    write_u32(rdram, pak::flags, 0);
    if (port != read_u8(rdram, game::save_memory::pak_port)) {
        const s32 r = set_up(rdram, ctx, port);
        if (r != pak_ok) {
            set_reg(ctx, v0, static_cast<u32>(r));
            return;
        }
        write_u8(rdram, game::save_memory::pak_port, static_cast<u8>(port));
    }
    store(rdram, pak_ok);
    store(rdram, find_file(rdram, ctx));
    if (stored(rdram) == pak_new_accessory) {
        write_u8(rdram, game::save_memory::pak_port, pak::no_port);
        write_u32(rdram, pak::flags, read_u32(rdram, pak::flags) | pak::flag_exchanged);
        if (set_up(rdram, ctx, port) == pak_ok) {
            write_u8(rdram, game::save_memory::pak_port, static_cast<u8>(port));
            store(rdram, find_file(rdram, ctx));
        }
    }
    set_reg(ctx, v0, static_cast<u32>(stored(rdram)));
}

// func_800EFE54 inside the controller-access guard; the result is also stored.
void func_800F0050(u8* rdram, guest_context* ctx) {
    const u32 port = reg_u32(ctx, a0);
    enter(rdram, ctx);
    const s32 r = static_cast<s32>(call(rdram, ctx, func_800EFE54, {port}));
    store(rdram, r);
    leave(rdram, ctx);
    set_reg(ctx, v0, static_cast<u32>(r));
}

// Builds the list of every file on the pak of port a0, with free space and
// file counts; a pak without the game's file is listed too. v0 = result.
void func_800F0690(u8* rdram, guest_context* ctx) {
    const u32 port = reg_u32(ctx, a0);
    enter(rdram, ctx);
    const s32 r = static_cast<s32>(call(rdram, ctx, func_800EFE54, {port}));
    store(rdram, r);
    if (r != pak_ok && r != pak_invalid) {
        write_u32(rdram, pak::file_count, 0);
    } else {
        call(rdram, ctx, func_80034D10, {pak::record, pak::free_bytes});
        call(rdram, ctx, func_80034E20, {pak::record, pak::max_files, pak::file_count});
        // A list kept from a build with fewer files would be overrun: it is taken anew.
        free_list(rdram, ctx);
        const s32 files = count(rdram);
        const u32 list = files > 0 ? call(rdram, ctx, func_80000898, {entry_field::size * static_cast<u32>(files)}) : 0;
        write_u32(rdram, game::save_memory::pak_file_list, list);
        if (list == 0) {
            write_u32(rdram, pak::file_count, 0);
        }
        u32 filled = 0;
        const s32 most = read_s32(rdram, pak::max_files);
        for (s32 n = 0; n < most && static_cast<s32>(filled) < count(rdram); n++) {
            const u32 e = entry_at(rdram, filled);
            if (call(rdram, ctx, func_800346D0, {pak::record, static_cast<u32>(n), e + entry_field::state}) == 0) {
                name_entry(rdram, e);
                filled++;
            }
        }
    }
    leave(rdram, ctx);
    set_reg(ctx, v0, static_cast<u32>(stored(rdram)));
}

// Frees the file list.
void func_800F08F8(u8* rdram, guest_context* ctx) {
    free_list(rdram, ctx);
}

// Address of the display name of listed file a0; past the list, an empty text.
void func_800F0928(u8* rdram, guest_context* ctx) {
    const s32 index = reg_s32(ctx, a0);
    set_reg(ctx, v0,
            listed(rdram, index) ? entry_at(rdram, static_cast<u32>(index)) + entry_field::display_name
                                 : pak::no_name_text);
}

// Size in bytes of listed file a0; 0 past the list.
void func_800F0968(u8* rdram, guest_context* ctx) {
    const s32 index = reg_s32(ctx, a0);
    set_reg(ctx, v0,
            listed(rdram, index) ? read_u32(rdram, entry_at(rdram, static_cast<u32>(index)) + entry_field::file_size)
                                 : 0);
}

// Number of files on the listed pak.
void func_800F09A4(u8* rdram, guest_context* ctx) {
    set_reg(ctx, v0, read_u32(rdram, pak::file_count));
}

// Most files the listed pak can hold.
void func_800F09B0(u8* rdram, guest_context* ctx) {
    set_reg(ctx, v0, read_u32(rdram, pak::max_files));
}

// Free bytes on the listed pak.
void func_800F09BC(u8* rdram, guest_context* ctx) {
    set_reg(ctx, v0, read_u32(rdram, pak::free_bytes));
}

// Deletes listed file a0 from the open pak; v0 = result, -1 for an index
// outside the list.
void func_800F09C8(u8* rdram, guest_context* ctx) {
    const s32 index = reg_s32(ctx, a0);
    enter(rdram, ctx);
    s32 r = pak::bad_index;
    if (listed(rdram, index)) {
        const u32 e = entry_at(rdram, static_cast<u32>(index));
        r = static_cast<s32>(
            call(rdram, ctx, func_80034070,
                 {pak::record, read_u16(rdram, e + entry_field::company), read_u32(rdram, e + entry_field::game_code),
                  e + entry_field::name, e + entry_field::extension}));
        store(rdram, r);
    }
    leave(rdram, ctx);
    set_reg(ctx, v0, static_cast<u32>(r));
}

// Checks and repairs the open pak's file system; the next open sets it up
// again. v0 = result.
void func_800F0A60(u8* rdram, guest_context* ctx) {
    enter(rdram, ctx);
    const s32 r = static_cast<s32>(call(rdram, ctx, func_800351F0, {pak::record}));
    store(rdram, r);
    write_u8(rdram, game::save_memory::pak_port, pak::no_port);
    leave(rdram, ctx);
    set_reg(ctx, v0, static_cast<u32>(r));
}

// Probes the accessory of port a0: 0 a controller pak with a usable file
// system, 64 a rumble pak, else the failing code. The record then describes
// that port, so an open pak of another port is forgotten.
void func_800F4DAC(u8* rdram, guest_context* ctx) {
    const u32 port = reg_u32(ctx, a0);
    enter(rdram, ctx);
    const s32 r = set_up(rdram, ctx, port);
    if (r != pak_ok || port != read_u8(rdram, game::save_memory::pak_port)) {
        write_u8(rdram, game::save_memory::pak_port, pak::no_port);
    }
    leave(rdram, ctx);
    set_reg(ctx, v0, static_cast<u32>(r));
}
