// The controller pak's file system: the mount with its probe, the id block
// with its checksums, copies and rebuild, the check for an exchanged pak and
// the inode pages read and written through a one-page cache.
#include "game/functions.hpp"
#include "game/sdk/serial/pak.hpp"
#include "game/sdk/serial/pak_handle.hpp"
#include "pak_calls.hpp"
#include "zarn/guest.hpp"

using namespace guest;
using namespace game::sdk;
using namespace game::pak_calls;
namespace handle_field = game::pak_handle;

namespace {

constexpr u32 id_rebuilt_word = 0xFFFFFFFFu;
constexpr u8 bank_probe_bit = 0x80;

GUEST_INLINE u16 device_id(const u8* rdram, u32 id) {
    return read_u16(rdram, id + pak_id_device);
}

// Whether both stored checksums of an id block match its contents.
bool id_intact(u8* rdram, guest_context* ctx, u32 id) {
    const Frame frame(ctx, 16 + 8);
    const u32 sum = frame.address(16);
    const u32 inverted = frame.address(20);
    call(rdram, ctx, func_80035504, {id, sum, inverted});
    return read_u16(rdram, sum) == read_u16(rdram, id + pak_id_sum) &&
           read_u16(rdram, inverted) == read_u16(rdram, id + pak_id_inverted);
}

// The id block and the layout it describes, into the handle.
void adopt_id(u8* rdram, guest_context* ctx, u32 handle, u32 id) {
    call(rdram, ctx, func_80031450, {id, handle + handle_field::id_block, pak_block_size});
    const s32 banks = read_u8(rdram, id + pak_id_banks);
    write_u32(rdram, handle + handle_field::version, read_u8(rdram, id + pak_id_version));
    write_u32(rdram, handle + handle_field::entry_count, static_cast<u32>(pak_directory_entries));
    write_u32(rdram, handle + handle_field::inode_table, static_cast<u32>(pak_first_inode_block));
    write_u32(rdram, handle + handle_field::inode_backup, static_cast<u32>(8 * banks + pak_first_inode_block));
    write_u32(rdram, handle + handle_field::directory, static_cast<u32>(16 * banks + pak_first_inode_block));
    write_u32(rdram, handle + handle_field::first_data_page, static_cast<u32>(2 * banks + 3));
    write_u8(rdram, handle + handle_field::bank_count, static_cast<u8>(banks));
}

// An id block without its usable bit is rebuilt into spare, which then takes
// its place; 11 when the rebuilt one is not usable either.
s32 usable_id(u8* rdram, guest_context* ctx, u32 handle, u32& id, u32 spare) {
    if ((device_id(rdram, id) & pak_device_usable) != 0) {
        return pak_ok;
    }
    const s32 r = static_cast<s32>(call(rdram, ctx, func_80035548, {handle, id, spare}));
    if (r != pak_ok) {
        return r;
    }
    if ((device_id(rdram, spare) & pak_device_usable) == 0) {
        return pak_device_error;
    }
    id = spare;
    return pak_ok;
}

GUEST_INLINE bool differs(u8* rdram, guest_context* ctx, u32 a, u32 b, u32 length) {
    return call(rdram, ctx, func_80037570, {a, b, length}) != 0;
}

// The sum of bytes 2s to 255 of an inode page, s its bank's first data page.
u8 page_checksum(const u8* rdram, u32 page, u32 start) {
    u32 sum = 0;
    for (u32 i = 2 * start; i < pak_page_size; i++) {
        sum += read_u8(rdram, page + i);
    }
    return static_cast<u8>(sum);
}

// The eight blocks of one inode table's page of a bank, in either direction.
s32 page_blocks(u8* rdram, guest_context* ctx, u32 handle, u32 first_block, u32 page, bool write) {
    for (u32 k = 0; k < pak_blocks_per_page; k++) {
        const u32 block = first_block + k;
        const u32 data = page + pak_block_size * k;
        const s32 result =
            write ? write_block(rdram, ctx, handle, block, data) : read_block(rdram, ctx, handle, block, data);
        if (result != pak_ok) {
            return result;
        }
    }
    return pak_ok;
}

} // namespace

// Mounts the file system of the pak on a channel into the handle, ending with
// the file-system check.
void func_80034F20(u8* rdram, guest_context* ctx) {
    const u32 queue = reg_u32(ctx, a0);
    const u32 handle = reg_u32(ctx, a1);
    const u32 channel = reg_u32(ctx, a2);
    const Frame frame(ctx, 16 + 2 * pak_block_size);
    const u32 id = frame.address(16);
    const u32 rebuilt = frame.address(16 + pak_block_size);
    auto result = [&](s32 r) { set_reg(ctx, v0, static_cast<u32>(r)); };

    call(rdram, ctx, func_80032074);
    const s32 present = static_cast<s32>(call(rdram, ctx, func_80035250, {queue, channel}));
    call(rdram, ctx, func_800320E0);
    if (present != pak_ok) {
        return result(present);
    }
    write_u32(rdram, handle + handle_field::queue, queue);
    write_u32(rdram, handle + handle_field::channel, channel);
    write_u32(rdram, handle + handle_field::status, 0);

    s32 r = static_cast<s32>(call(rdram, ctx, func_80035118, {handle}));
    if (r == pak_ok) {
        r = select_bank(rdram, ctx, handle, 0);
    }
    if (r == pak_ok) {
        r = read_block(rdram, ctx, handle, pak_id_block, id);
    }
    if (r != pak_ok) {
        return result(r);
    }
    if (!id_intact(rdram, ctx, id)) {
        r = static_cast<s32>(call(rdram, ctx, func_80035834, {handle, id}));
        if (r != pak_ok) {
            set_status_bits(rdram, handle, handle_field::status_id_unusable);
            return result(r);
        }
    }
    u32 used = id;
    r = usable_id(rdram, ctx, handle, used, rebuilt);
    if (r == pak_no_id) {
        set_status_bits(rdram, handle, handle_field::status_id_unusable);
    }
    if (r != pak_ok) {
        return result(r);
    }
    adopt_id(rdram, ctx, handle, used);
    r = read_block(rdram, ctx, handle, pak_label_block, handle + handle_field::label);
    if (r != pak_ok) {
        return result(r);
    }
    r = static_cast<s32>(call(rdram, ctx, func_80037B40, {handle}));
    set_status_bits(rdram, handle, handle_field::status_mounted);
    result(r);
}

// Checks that block 0 takes a pattern and reads it back; the block is restored.
void func_80035118(u8* rdram, guest_context* ctx) {
    const u32 handle = reg_u32(ctx, a0);
    const Frame frame(ctx, 16 + 3 * pak_block_size);
    const u32 kept = frame.address(16);
    const u32 pattern = kept + pak_block_size;
    const u32 back = pattern + pak_block_size;
    s32 r = select_bank(rdram, ctx, handle, 0);
    if (r == pak_ok) {
        r = read_block(rdram, ctx, handle, pak_scratch_block, kept);
    }
    if (r == pak_ok) {
        for (u32 i = 0; i < pak_block_size; i++) {
            write_u8(rdram, pattern + i, static_cast<u8>(i));
        }
        r = write_block(rdram, ctx, handle, pak_scratch_block, pattern);
    }
    if (r == pak_ok) {
        r = read_block(rdram, ctx, handle, pak_scratch_block, back);
    }
    if (r == pak_ok) {
        r = differs(rdram, ctx, pattern, back, pak_block_size)
                ? pak_device_error
                : write_block(rdram, ctx, handle, pak_scratch_block, kept);
    }
    set_reg(ctx, v0, static_cast<u32>(r));
}

// Repairs a mounted handle, or one whose id area was unusable, by reading the
// id and label again.
void func_800351F0(u8* rdram, guest_context* ctx) {
    const u32 handle = reg_u32(ctx, a0);
    const u32 status = read_u32(rdram, handle + handle_field::status);
    if ((status & (handle_field::status_mounted | handle_field::status_id_unusable)) == 0) {
        set_reg(ctx, v0, static_cast<u32>(pak_invalid));
        return;
    }
    const u32 r = call(rdram, ctx, func_80035998, {handle});
    if (r == 0) {
        clear_status_bits(rdram, handle, handle_field::status_id_unusable);
    }
    set_reg(ctx, v0, r);
}

// The sum of a buffer's bytes, modulo 65536.
void func_800354D0(u8* rdram, guest_context* ctx) {
    const u32 buffer = reg_u32(ctx, a0);
    const s32 length = reg_s32(ctx, a1);
    u32 sum = 0;
    for (s32 i = 0; i < length; i++) {
        sum += read_u8(rdram, buffer + static_cast<u32>(i));
    }
    set_reg(ctx, v0, sum & 0xFFFFu);
}

// The id block's checksum and inverted checksum.
void func_80035504(u8* rdram, guest_context* ctx) {
    const u32 id = reg_u32(ctx, a0);
    const u32 sum_at = reg_u32(ctx, a1);
    const u32 inverted_at = reg_u32(ctx, a2);
    write_u16(rdram, sum_at, 0);
    write_u16(rdram, inverted_at, 0);
    for (u32 i = 0; i < pak_id_summed_halves; i++) {
        const u16 half = read_u16(rdram, id + 2 * i);
        write_u16(rdram, sum_at, static_cast<u16>(read_u16(rdram, sum_at) + half));
        write_u16(rdram, inverted_at, static_cast<u16>(read_u16(rdram, inverted_at) + static_cast<u16>(~half)));
    }
}

// Builds a new id block from an old one, counting the pak's banks, and writes
// it to all four places.
void func_80035548(u8* rdram, guest_context* ctx) {
    const u32 handle = reg_u32(ctx, a0);
    const u32 old_id = reg_u32(ctx, a1);
    const u32 new_id = reg_u32(ctx, a2);
    const Frame frame(ctx, 16 + 2 * pak_block_size);
    const u32 probe = frame.address(16);
    const u32 back = probe + pak_block_size;
    auto result = [&](s32 r) { set_reg(ctx, v0, static_cast<u32>(r)); };

    write_u32(rdram, new_id + pak_id_rebuilt, id_rebuilt_word);
    write_u32(rdram, new_id + pak_id_serial, call(rdram, ctx, get_cpu_count_ctx));
    call(rdram, ctx, func_80031450, {old_id + pak_id_kept, new_id + pak_id_kept, pak_id_kept_size});

    u32 banks = 0;
    for (u32 bank = 0; bank < pak_max_banks; bank++) {
        s32 r = select_bank(rdram, ctx, handle, bank);
        if (r == pak_ok) {
            r = read_block(rdram, ctx, handle, pak_scratch_block, probe);
        }
        if (r == pak_ok) {
            write_u8(rdram, probe, static_cast<u8>(bank | bank_probe_bit));
            for (u32 i = 1; i < pak_block_size; i++) {
                write_u8(rdram, probe + i, static_cast<u8>(~read_u8(rdram, probe + i)));
            }
            r = write_block(rdram, ctx, handle, pak_scratch_block, probe);
        }
        if (r == pak_ok) {
            r = read_block(rdram, ctx, handle, pak_scratch_block, back);
        }
        if (r != pak_ok) {
            return result(r);
        }
        if (differs(rdram, ctx, probe, back, pak_block_size)) {
            break;
        }
        if (bank > 0) {
            // A bank that is bank 0's memory again has overwritten its mark.
            r = select_bank(rdram, ctx, handle, 0);
            if (r == pak_ok) {
                r = read_block(rdram, ctx, handle, pak_scratch_block, back);
            }
            if (r != pak_ok) {
                return result(r);
            }
            if (read_u8(rdram, back) != bank_probe_bit) {
                break;
            }
        }
        banks = bank + 1;
    }

    s32 r = select_bank0(rdram, ctx, handle);
    if (r != pak_ok) {
        return result(r);
    }
    write_u8(rdram, new_id + pak_id_banks, static_cast<u8>(banks));
    const u16 device = static_cast<u16>(device_id(rdram, old_id) & ~pak_device_usable);
    write_u16(rdram, new_id + pak_id_device, banks > 0 ? static_cast<u16>(device | pak_device_usable) : device);
    write_u8(rdram, new_id + pak_id_version, read_u8(rdram, old_id + pak_id_version));
    call(rdram, ctx, func_80035504, {new_id, new_id + pak_id_sum, new_id + pak_id_inverted});

    const u16 places[] = {pak_id_block, pak_id_copies[0], pak_id_copies[1], pak_id_copies[2]};
    for (u16 block : places) {
        r = write_block(rdram, ctx, handle, block, new_id, pak_force);
        if (r != pak_ok) {
            return result(r);
        }
    }
    r = read_block(rdram, ctx, handle, pak_id_block, back);
    if (r != pak_ok) {
        return result(r);
    }
    result(differs(rdram, ctx, new_id, back, pak_block_size) ? pak_device_error : pak_ok);
}

// Restores the id block from the first intact copy, into the buffer and to
// every other place; 10 when no copy is intact.
void func_80035834(u8* rdram, guest_context* ctx) {
    const u32 handle = reg_u32(ctx, a0);
    const u32 id = reg_u32(ctx, a1);
    auto result = [&](s32 r) { set_reg(ctx, v0, static_cast<u32>(r)); };
    s32 r = select_bank0(rdram, ctx, handle);
    if (r != pak_ok) {
        return result(r);
    }
    u16 source = 0;
    for (u16 copy : pak_id_copies) {
        r = read_block(rdram, ctx, handle, copy, id);
        if (r != pak_ok) {
            return result(r);
        }
        if (id_intact(rdram, ctx, id)) {
            source = copy;
            break;
        }
    }
    if (source == 0) {
        return result(pak_no_id);
    }
    const u16 places[] = {pak_id_block, pak_id_copies[0], pak_id_copies[1], pak_id_copies[2]};
    for (u16 block : places) {
        if (block == source) {
            continue;
        }
        r = write_block(rdram, ctx, handle, block, id, pak_force);
        if (r != pak_ok) {
            return result(r);
        }
    }
    result(pak_ok);
}

// Reads the id block again (restoring or rebuilding it when it must) and the
// label, into the handle.
void func_80035998(u8* rdram, guest_context* ctx) {
    const u32 handle = reg_u32(ctx, a0);
    const Frame frame(ctx, 16 + 2 * pak_block_size);
    const u32 id = frame.address(16);
    const u32 rebuilt = id + pak_block_size;
    auto result = [&](s32 r) { set_reg(ctx, v0, static_cast<u32>(r)); };

    s32 r = select_bank0(rdram, ctx, handle);
    if (r == pak_ok) {
        r = read_block(rdram, ctx, handle, pak_id_block, id);
    }
    if (r != pak_ok) {
        return result(r);
    }
    u32 used = id;
    if (!id_intact(rdram, ctx, id)) {
        r = static_cast<s32>(call(rdram, ctx, func_80035834, {handle, id}));
        if (r == pak_no_id) {
            r = static_cast<s32>(call(rdram, ctx, func_80035548, {handle, id, rebuilt}));
            used = rebuilt;
        }
        if (r != pak_ok) {
            return result(r);
        }
    }
    r = usable_id(rdram, ctx, handle, used, used == id ? rebuilt : id);
    if (r != pak_ok) {
        return result(r);
    }
    adopt_id(rdram, ctx, handle, used);
    result(read_block(rdram, ctx, handle, pak_label_block, handle + handle_field::label));
}

// Whether the pak on the handle's channel is still the one mounted: 0 the
// same, 2 another, or a transfer error.
void func_80035B64(u8* rdram, guest_context* ctx) {
    const u32 handle = reg_u32(ctx, a0);
    auto result = [&](s32 r) { set_reg(ctx, v0, static_cast<u32>(r)); };
    if (read_u8(rdram, handle + handle_field::current_bank) != 0) {
        s32 r = select_bank(rdram, ctx, handle, 0);
        if (r == pak_new_accessory) {
            r = select_bank(rdram, ctx, handle, 0);
        }
        if (r != pak_ok) {
            return result(r);
        }
    }
    const Frame frame(ctx, 16 + pak_block_size);
    const u32 id = frame.address(16);
    s32 r = read_block(rdram, ctx, handle, pak_id_block, id);
    if (r == pak_new_accessory) {
        r = read_block(rdram, ctx, handle, pak_id_block, id);
    }
    if (r != pak_ok) {
        return result(r);
    }
    result(differs(rdram, ctx, id, handle + handle_field::id_block, pak_block_size) ? pak_new_accessory : pak_ok);
}

// Reads (a2 = 0) or writes (a2 = 1) a bank's inode page: reads come from the
// cache when it holds that page, fall back to the backup table when the first
// is damaged and repair it; writes go to both tables with the page checksum.
void func_80035C1C(u8* rdram, guest_context* ctx) {
    const u32 handle = reg_u32(ctx, a0);
    const u32 page = reg_u32(ctx, a1);
    const u8 direction = reg_u8(ctx, a2);
    const u8 bank = reg_u8(ctx, a3);
    auto result = [&](s32 r) { set_reg(ctx, v0, static_cast<u32>(r)); };
    const u32 channel = channel_of(rdram, handle);
    if (direction == 0 && read_u8(rdram, inode_cache_bank) == bank && read_u32(rdram, inode_cache_channel) == channel) {
        call(rdram, ctx, func_80031450, {inode_cache, page, pak_page_size});
        return result(pak_ok);
    }
    s32 r = select_bank0(rdram, ctx, handle);
    if (r != pak_ok) {
        return result(r);
    }
    const u32 start = bank_data_start(rdram, handle, bank);
    const u32 table = read_u32(rdram, handle + handle_field::inode_table) + pak_blocks_per_page * bank;
    const u32 backup = read_u32(rdram, handle + handle_field::inode_backup) + pak_blocks_per_page * bank;
    if (direction == 1) {
        write_u8(rdram, page + pak_page_checksum, page_checksum(rdram, page, start));
        for (u32 k = 0; k < pak_blocks_per_page; k++) {
            const u32 data = page + pak_block_size * k;
            r = write_block(rdram, ctx, handle, table + k, data);
            if (r == pak_ok) {
                r = write_block(rdram, ctx, handle, backup + k, data);
            }
            if (r != pak_ok) {
                return result(r);
            }
        }
    } else {
        r = page_blocks(rdram, ctx, handle, table, page, false);
        if (r != pak_ok) {
            return result(r);
        }
        if (page_checksum(rdram, page, start) != read_u8(rdram, page + pak_page_checksum)) {
            r = page_blocks(rdram, ctx, handle, backup, page, false);
            if (r != pak_ok) {
                return result(r);
            }
            if (page_checksum(rdram, page, start) != read_u8(rdram, page + pak_page_checksum)) {
                return result(pak_inconsistent);
            }
            r = page_blocks(rdram, ctx, handle, table, page, true);
            if (r != pak_ok) {
                return result(r);
            }
        }
    }
    call(rdram, ctx, func_80031450, {page, inode_cache, pak_page_size});
    write_u8(rdram, inode_cache_bank, bank);
    write_u32(rdram, inode_cache_channel, channel);
    result(pak_ok);
}

// Compares two buffers: 0 when equal, 1 when any byte differs.
void func_80037570(u8* rdram, guest_context* ctx) {
    const u32 first = reg_u32(ctx, a0);
    const u32 second = reg_u32(ctx, a1);
    const s32 length = reg_s32(ctx, a2);
    u32 result = 0;
    for (s32 i = 0; i < length && result == 0; i++) {
        const u32 at = static_cast<u32>(i);
        result = read_u8(rdram, first + at) != read_u8(rdram, second + at) ? 1 : 0;
    }
    set_reg(ctx, v0, result);
}
