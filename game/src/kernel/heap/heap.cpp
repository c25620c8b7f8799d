// The game heap: first fit from the block after the rover, taken from the end
// of the block; frees merge with both neighbours.
#include "game/functions.hpp"
#include "game/kernel/heap/heap.hpp"
#include "game/kernel/heap/heap_block_header.hpp"
#include "zarn/guest.hpp"

using namespace guest;
using namespace game::heap;
namespace hdr = game::heap_block_header;

namespace {

GUEST_INLINE u32 next_of(const u8* rdram, u32 block) {
    return read_u32(rdram, block + hdr::next);
}
GUEST_INLINE u32 units_of(const u8* rdram, u32 block) {
    return read_u32(rdram, block + hdr::units);
}
GUEST_INLINE u32 end_of(const u8* rdram, u32 block) {
    return block + mul_u32(units_of(rdram, block), granule);
}

// The whole arena becomes one free block that links to itself.
GUEST_INLINE void set_up(u8* rdram, guest_context* ctx) {
    call(rdram, ctx, func_80031770, {arena, arena_size});
    write_u32(rdram, arena + hdr::next, arena);
    write_u32(rdram, arena + hdr::units, arena_units);
    write_u32(rdram, rover, arena);
    write_u32(rdram, allocated_blocks, 0);
}

} // namespace

// Allocates a0 bytes; v0 = the usable memory, or 0 when no free block holds them.
void func_80000898(u8* rdram, guest_context* ctx) {
    const u32 bytes = reg_u32(ctx, a0);
    const u32 units = srl(add_u32(bytes, granule - 1), 4) + 1;
    if (read_u32(rdram, rover) == 0) {
        set_up(rdram, ctx);
    }

    u32 prev = read_u32(rdram, rover);
    u32 p = next_of(rdram, prev);
    while (units_of(rdram, p) < units) {
        if (p == read_u32(rdram, rover)) {
            set_reg(ctx, v0, 0);
            return;
        }
        prev = p;
        p = next_of(rdram, p);
    }

    if (units_of(rdram, p) == units) {
        // The list cannot be empty: its last block is never handed out whole, or
        // it would stay linked and be given out again.
        if (next_of(rdram, p) == p) {
            set_reg(ctx, v0, 0);
            return;
        }
        write_u32(rdram, prev + hdr::next, next_of(rdram, p));
    } else {
        const u32 left = units_of(rdram, p) - units;
        write_u32(rdram, p + hdr::units, left);
        p += mul_u32(left, granule);
        write_u32(rdram, p + hdr::units, units);
    }
    write_u32(rdram, p + hdr::zero, 0);
    write_u32(rdram, p + hdr::magic, hdr::magic_allocated);
    write_u32(rdram, rover, prev);
    write_u32(rdram, allocated_blocks, read_u32(rdram, allocated_blocks) + 1);
    set_reg(ctx, v0, p + hdr::size);
}

// Returns a block to the heap (0 is ignored), merging it with free neighbours.
void func_800009A0(u8* rdram, guest_context* ctx) {
    const u32 address = reg_u32(ctx, a0);
    if (address == 0) {
        return;
    }
    const u32 bp = address - hdr::size;
    write_u32(rdram, bp + hdr::zero, 0);
    write_u32(rdram, bp + hdr::magic, 0);

    // The free block below bp, or the highest one where the list wraps.
    u32 p = read_u32(rdram, rover);
    for (;;) {
        const u32 next = next_of(rdram, p);
        if (p < bp && bp < next) {
            break;
        }
        if (p >= next && (p < bp || bp < next)) {
            break;
        }
        p = next;
    }

    const u32 above = next_of(rdram, p);
    if (above == p && end_of(rdram, bp) == p) {
        // bp absorbs the only free block: leaving that block linked as well
        // would hand its memory out twice.
        write_u32(rdram, bp + hdr::units, units_of(rdram, bp) + units_of(rdram, p));
        write_u32(rdram, bp + hdr::next, bp);
        write_u32(rdram, rover, bp);
        write_u32(rdram, allocated_blocks, read_u32(rdram, allocated_blocks) - 1);
        return;
    }
    if (end_of(rdram, bp) == above) {
        write_u32(rdram, bp + hdr::units, units_of(rdram, bp) + units_of(rdram, above));
        write_u32(rdram, bp + hdr::next, next_of(rdram, above));
    } else {
        write_u32(rdram, bp + hdr::next, above);
    }
    if (end_of(rdram, p) == bp) {
        write_u32(rdram, p + hdr::units, units_of(rdram, p) + units_of(rdram, bp));
        write_u32(rdram, p + hdr::next, next_of(rdram, bp));
    } else {
        write_u32(rdram, p + hdr::next, bp);
    }
    write_u32(rdram, rover, p);
    write_u32(rdram, allocated_blocks, read_u32(rdram, allocated_blocks) - 1);
}
