// The asset archive: its offset and size tables, file descriptions by id and
// file loads, decompressing on the way.
#include "game/functions.hpp"
#include "game/kernel/asset_file_info.hpp"
#include "game/kernel/assets.hpp"
#include "vetrin/scheduler.hpp"
#include "zarn/guest.hpp"

#include <cstdio>

using namespace guest;
using namespace game::assets;
namespace info = game::asset_file_info;

namespace {

// Only the low 16 bits of an id count.
GUEST_INLINE bool valid_id(u32 id) {
    const u16 id16 = static_cast<u16>(id);
    return id16 >= 1 && id16 <= file_count;
}

GUEST_INLINE u32 offset_word(const u8* rdram, u32 index) {
    return read_u32(rdram, read_u32(rdram, offset_table) + 4 * index);
}

} // namespace

// Loads the archive's offset table and derives the unpacked size of every file.
void func_80003CC0(u8* rdram, guest_context* ctx) {
    const u32 offsets = call(rdram, ctx, func_80000898, {offset_table_bytes});
    write_u32(rdram, offset_table, offsets);
    call(rdram, ctx, func_80000660, {rom_offset_table, offsets, offset_table_bytes});

    const u32 sizes = call(rdram, ctx, func_80000898, {size_table_bytes});
    write_u32(rdram, size_table, sizes);
    const u32 scratch = call(rdram, ctx, func_80000898, {4});

    for (u32 i = 0; i < file_count; i++) {
        const u32 word = offset_word(rdram, i);
        const u32 start = word & ~compressed_bit;
        const u32 end = offset_word(rdram, i + 1) & ~compressed_bit;
        u32 size = end - start;
        if ((word & compressed_bit) != 0) {
            // A compressed file begins with its unpacked size.
            call(rdram, ctx, func_80000660, {rom_archive_base + start, scratch, 4});
            size = read_u32(rdram, scratch);
        }
        write_u32(rdram, sizes + 4 * i, size);
    }
    call(rdram, ctx, func_800009A0, {scratch});
}

// Describes a file: where it lies in the ROM and how large it is stored and
// unpacked. A bad id describes file 1.
void func_80003DD4(u8* rdram, guest_context* ctx) {
    const u32 record = reg_u32(ctx, a0);
    const u32 id = reg_u32(ctx, a1);
    u32 id16 = static_cast<u16>(id);
    if (!valid_id(id)) {
        std::fprintf(stderr, "[vosk][trap] func_80003DD4 invalid id (clamped to 1): a0=0x%08X a1(id)=0x%08X\n", record,
                     id);
        id16 = 1;
    }
    const u32 k = id16 - 1;
    const u32 word = offset_word(rdram, k);
    const u32 start = rom_archive_base + (word & ~compressed_bit);
    const u32 end = rom_archive_base + (offset_word(rdram, k + 1) & ~compressed_bit);
    write_u32(rdram, record + info::rom_start, start);
    write_u32(rdram, record + info::rom_end, end);
    write_u32(rdram, record + info::unpacked_size, read_u32(rdram, read_u32(rdram, size_table) + 4 * k));
    write_u32(rdram, record + info::packed_size, (word & compressed_bit) != 0 ? end - start : 0);
}

// Loads a file into dest, which holds at least its unpacked size; returns the
// filled description. A bad id stops the calling thread for good.
void func_80003E98(u8* rdram, guest_context* ctx) {
    const u32 record = reg_u32(ctx, a0);
    const u32 id = reg_u32(ctx, a1);
    const u32 dest = reg_u32(ctx, a2);
    if (!valid_id(id)) {
        vetrin::idle_loop(rdram);
    }
    const Frame frame(ctx, 16 + info::size);
    const u32 local = frame.address(16);
    call(rdram, ctx, func_80003DD4, {local, id});
    const u32 start = read_u32(rdram, local + info::rom_start);
    const s32 packed = read_s32(rdram, local + info::packed_size);
    if (packed <= 0) {
        call(rdram, ctx, func_80000660, {start, dest, read_u32(rdram, local + info::unpacked_size)});
    } else {
        const u32 block = call(rdram, ctx, func_80000898, {static_cast<u32>(packed)});
        call(rdram, ctx, func_80000660, {start, block, static_cast<u32>(packed)});
        call(rdram, ctx, func_80004000, {block, dest});
        call(rdram, ctx, func_800009A0, {block});
    }
    for (u32 offset = 0; offset < info::size; offset += 4) {
        write_u32(rdram, record + offset, read_u32(rdram, local + offset));
    }
    set_reg(ctx, v0, record);
}
