// Character vertex banks: up to three stored shapes of one mesh per animated
// character, and blending the first two into the mesh's vertices.
#include "../kernel_calls.hpp"
#include "game/functions.hpp"
#include "game/kernel/images/images.hpp"
#include "game/kernel/images/mesh_record.hpp"
#include "game/kernel/meshes/meshes.hpp"
#include "game/kernel/scene_object.hpp"
#include "zarn/guest.hpp"

using namespace guest;
using namespace game::vertex_banks;
using namespace game::kernel_calls;
using game::meshes::file_buffer;
namespace record = game::mesh_record;
namespace vertex = game::scene_vertex;
namespace mesh_file = game::mesh_file;

namespace {

constexpr u32 table_words = slot_count * bank_count;
constexpr s32 count_mismatch = -1;

GUEST_INLINE u32 slot_bank(u32 bank, s16 slot) {
    return bank_word(bank, static_cast<u32>(static_cast<s32>(slot)));
}

} // namespace

// Loads mesh files a2, a3 and one on the stack (0: skip) as banks 0 to 2 of
// slot a0, each matching the vertex count of the record a1; v0 = that count,
// -1 for a file that does not match, 0 for a negative slot.
void func_800100F4(u8* rdram, guest_context* ctx) {
    const s16 slot = reg_s16(ctx, a0);
    const u32 reference = reg_u32(ctx, a1);
    const u16 ids[bank_count] = {reg_u16(ctx, a2), reg_u16(ctx, a3),
                                 static_cast<u16>(read_u32(rdram, reg_u32(ctx, sp) + 16))};
    if (read_u32(rdram, banks_empty) != 0) {
        zero_words(rdram, table, 4 * table_words);
        write_u32(rdram, banks_empty, 0);
    }
    if (slot < 0) {
        set_reg(ctx, v0, 0);
        return;
    }
    const Frame frame(ctx, loader_frame_size);
    const s32 expected = read_s8(rdram, reference + record::vertex_count);
    s32 loaded = 0;
    for (u32 bank = 0; bank < bank_count; bank++) {
        if (ids[bank] == 0) {
            continue;
        }
        const u32 word = slot_bank(bank, slot);
        if (read_u32(rdram, word) == 0) {
            write_u32(rdram, word, allocate(rdram, ctx, bank_bytes));
        }
        load_file(rdram, ctx, frame.address(frame_info), ids[bank], file_buffer);
        const s32 count = read_u8(rdram, file_buffer + mesh_file::vertex_count) & 0x7F;
        if (count != expected) {
            set_reg(ctx, v0, static_cast<u32>(count_mismatch));
            return;
        }
        call(rdram, ctx, func_8000B4EC, {read_u32(rdram, word), file_buffer});
        loaded = count;
    }
    set_reg(ctx, v0, static_cast<u32>(loaded));
}

// Frees every bank and marks the table empty; nothing when it is empty already.
void func_80010308(u8* rdram, guest_context* ctx) {
    if (read_u32(rdram, banks_empty) != 0) {
        return;
    }
    const OriginalDepth stack_depth(ctx, 0x18);
    for (u32 i = 0; i < table_words; i++) {
        release_word(rdram, ctx, table + 4 * i);
    }
    write_u32(rdram, banks_empty, 1);
}

// Blends banks 0 and 1 of slot a0 by the factor a2 (float bits) into the
// positions of the record's (a1) vertices.
void func_800103B4(u8* rdram, guest_context* ctx) {
    const s16 slot = reg_s16(ctx, a0);
    const u32 mesh = reg_u32(ctx, a1);
    const float t = bit_cast<float>(reg_u32(ctx, a2));
    if (read_u32(rdram, banks_empty) != 0) {
        return;
    }
    const u32 from = read_u32(rdram, slot_bank(0, slot));
    const u32 to = read_u32(rdram, slot_bank(1, slot));
    const u32 out = read_u32(rdram, mesh + record::vertices);
    // Banks the heap could not give, or a mesh without vertices, blend nothing.
    if (from == 0 || to == 0 || out == 0) {
        return;
    }
    const s32 count = read_s8(rdram, mesh + record::vertex_count);
    for (s32 i = 0; i < count; i++) {
        const u32 at = vertex::size * static_cast<u32>(i);
        for (u32 axis = vertex::x; axis <= vertex::z; axis += 2) {
            const float a = read_s16(rdram, from + at + axis);
            const float b = read_s16(rdram, to + at + axis);
            write_u16(rdram, out + at + axis, static_cast<u16>(trunc_w_s(a + (b - a) * t)));
        }
    }
}
