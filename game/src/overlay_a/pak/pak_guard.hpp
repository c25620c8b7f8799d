#pragma once

// What overlay A's pak routines share: the controller-access guard around
// every pak access, the set-up of a port's pak that tells a rumble pak apart,
// and the look-up of the game's file on the open pak.

#include "game/functions.hpp"
#include "game/overlay_a/pak/pak_access.hpp"
#include "game/overlay_a/save/save_memory.hpp"
#include "game/sdk/serial/pak.hpp"
#include "game/sdk/serial/pak_handle.hpp"
#include "zarn/guest.hpp"

namespace game::pak_guard {

using namespace guest;
namespace pak = game::pak_access;

// Controller polling stops and the serial queue is taken for the file system.
GUEST_INLINE void enter(u8* rdram, guest_context* ctx) {
    write_u32(rdram, game::save_memory::guard_queue, call(rdram, ctx, func_800049F4));
}
GUEST_INLINE void leave(u8* rdram, guest_context* ctx) {
    call(rdram, ctx, func_80004A38);
}

GUEST_INLINE s32 stored(const u8* rdram) {
    return read_s32(rdram, game::save_memory::result);
}
GUEST_INLINE void store(u8* rdram, s32 r) {
    write_u32(rdram, game::save_memory::result, static_cast<u32>(r));
}

// The port's accessory as a rumble pak: 64 when it answers as one.
GUEST_INLINE s32 probe_rumble(u8* rdram, guest_context* ctx, u32 port) {
    const Frame frame(ctx, 16 + game::pak_handle::size);
    const s32 r = static_cast<s32>(
        call(rdram, ctx, func_800339F4, {read_u32(rdram, game::save_memory::guard_queue), frame.address(16), port}));
    return r == game::sdk::pak_ok ? pak::rumble_pak : r;
}

// Sets up the pak of a port into the record; an accessory that is not a
// controller pak is probed as a rumble pak and leaves no port open. The result
// is stored and returned.
GUEST_INLINE s32 set_up(u8* rdram, guest_context* ctx, u32 port) {
    s32 r = static_cast<s32>(
        call(rdram, ctx, func_80034F20, {read_u32(rdram, game::save_memory::guard_queue), pak::record, port}));
    store(rdram, r);
    if (r == game::sdk::pak_device_error) {
        r = probe_rumble(rdram, ctx, port);
        store(rdram, r);
        write_u8(rdram, game::save_memory::pak_port, pak::no_port);
    }
    return r;
}

// Looks up the game's file on the open pak; its number goes to the file-number word.
GUEST_INLINE s32 find_file(u8* rdram, guest_context* ctx) {
    return static_cast<s32>(call(rdram, ctx, func_80034870,
                                 {pak::record, pak::company_code, pak::game_code, pak::file_name, pak::file_extension,
                                  game::save_memory::pak_file_number}));
}

// The game's file read whole into the pak buffer (write false) or written whole from it.
GUEST_INLINE s32 transfer_file(u8* rdram, guest_context* ctx, bool write) {
    return static_cast<s32>(call(rdram, ctx, func_80034290,
                                 {pak::record, read_u32(rdram, game::save_memory::pak_file_number), write ? 1u : 0u, 0,
                                  pak::file_size, read_u32(rdram, game::save_memory::pak_buffer)}));
}

} // namespace game::pak_guard
