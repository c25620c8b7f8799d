/*
 * Walks the game heap in guest memory in two independent ways, by block size through the arena and
 * by next links from the rover, and reports where the two disagree. A zero rover word means the
 * heap is not set up yet, and the walks test it before they trust a header. The other lookups
 * filter what the arena walk returns. Two functions change the heap: they call the guest's own
 * allocate and release code, and the one that uses the heap up reads the free list again before
 * each request to choose the next size.
 */
#include "heap_view.hpp"

#include "game/functions.hpp"
#include "game/kernel/graphics/graphics.hpp"
#include "game/kernel/heap/heap.hpp"
#include "game/kernel/heap/heap_block_header.hpp"

#include <algorithm>
#include <cstdio>
#include <set>

namespace heap_view {

namespace heap = game::heap;
namespace hdr = game::heap_block_header;

u32 units_for(u32 bytes) {
    // Rounds up to whole 16-byte granules and adds one for the header: 16 bytes give 2, 17 give 3,
    // and 0 still gives 1.
    return (bytes + 15) / 16 + 1;
}

std::vector<Block> blocks(const zarn::test::GuestMachine& m) {
    std::vector<Block> found;
    if (m.u32_at(heap::rover) == 0) {
        return found;
    }
    for (u32 at = heap::arena; at < heap::arena_end;) {
        const u32 units = m.u32_at(at + hdr::units);
        found.push_back({at, units, m.u32_at(at + hdr::magic) == hdr::magic_allocated});
        // A zero size would hold the walk at this address for ever. The block is already recorded,
        // so a caller still sees the bad header as the last entry.
        if (units == 0) {
            break;
        }
        // The size counts the header's own granule, so this lands on the next header.
        at += units * heap::granule;
    }
    return found;
}

std::vector<Block> allocated(const zarn::test::GuestMachine& m) {
    std::vector<Block> found;
    for (const Block& b : blocks(m)) {
        if (b.allocated) {
            found.push_back(b);
        }
    }
    return found;
}

std::vector<Block> free_list(const zarn::test::GuestMachine& m) {
    std::vector<Block> found;
    const u32 rover = m.u32_at(heap::rover);
    if (rover == 0) {
        return found;
    }
    u32 p = rover;
    // The list is circular and the test comes after the step, so the block after the rover is
    // first and the rover itself last. A lone block that links to itself gives one entry.
    do {
        p = m.u32_at(p + hdr::next);
        found.push_back({p, m.u32_at(p + hdr::units), m.u32_at(p + hdr::magic) == hdr::magic_allocated});
    } while (p != rover && found.size() <= heap::arena_units);
    return found;
}

std::vector<std::string> chain_faults(const zarn::test::GuestMachine& m) {
    std::vector<std::string> faults;
    const auto hex = [](u32 v) {
        char text[16];
        std::snprintf(text, sizeof text, "0x%08X", v);
        return std::string(text);
    };
    if (m.u32_at(heap::rover) == 0) {
        return {"the heap is not set up"};
    }
    std::set<u32> free_blocks;
    u32 allocated = 0;
    // Tells whether the block just before was free. An allocated block or one with an unknown mark
    // resets it, so only true neighbours are reported.
    bool last_free = false;
    u32 at = heap::arena;
    while (at < heap::arena_end) {
        const u32 units = m.u32_at(at + hdr::units);
        // Compares in granules against what is left, so a huge size cannot overflow an address
        // sum; a block that ends exactly at the arena's end passes. After a bad size the next
        // header cannot be found, hence the early return.
        if (units == 0 || units > (heap::arena_end - at) / heap::granule) {
            faults.push_back("the block at " + hex(at) + " of " + std::to_string(units) + " granules leaves the arena");
            return faults;
        }
        const u32 magic = m.u32_at(at + hdr::magic);
        if (magic == hdr::magic_allocated) {
            allocated++;
            last_free = false;
            if (m.u32_at(at + hdr::zero) != 0) {
                faults.push_back("the allocated block at " + hex(at) + " has a header word of " +
                                 hex(m.u32_at(at + hdr::zero)));
            }
        } else if (magic == 0) {
            if (last_free) {
                faults.push_back("the free block at " + hex(at) + " follows another free block");
            }
            free_blocks.insert(at);
            last_free = true;
        } else {
            faults.push_back("the block at " + hex(at) + " has the mark " + hex(magic));
            last_free = false;
        }
        at += units * heap::granule;
    }
    const u32 rover = m.u32_at(heap::rover);
    // The link walk starts by reading the rover's header, so the rover must first be one of the
    // blocks the arena walk found.
    if (!free_blocks.contains(rover)) {
        faults.push_back("the rover " + hex(rover) + " names no free block");
        return faults;
    }
    std::set<u32> listed;
    u32 wraps = 0;
    u32 p = rover;
    do {
        const u32 next = m.u32_at(p + hdr::next);
        // Each link is checked against the known free blocks before it is followed. Together with
        // the duplicate test below, this bounds the loop by the number of free blocks.
        if (!free_blocks.contains(next)) {
            faults.push_back("the free block at " + hex(p) + " links to " + hex(next) + ", no free block");
            return faults;
        }
        if (!listed.insert(next).second) {
            faults.push_back("the free list reaches " + hex(next) + " twice");
            return faults;
        }
        // In address order the links step down just once: blocks A, B, C wrap only from C to A.
        // The equal case counts a lone block that links to itself.
        wraps += next <= p ? 1 : 0;
        p = next;
    } while (p != rover);
    if (listed.size() != free_blocks.size()) {
        faults.push_back("the free list holds " + std::to_string(listed.size()) + " of the " +
                         std::to_string(free_blocks.size()) + " free blocks");
    }
    if (wraps != 1) {
        faults.push_back("the free list is out of address order");
    }
    if (m.u32_at(heap::allocated_blocks) != allocated) {
        faults.push_back("the allocation count is " + std::to_string(m.u32_at(heap::allocated_blocks)) +
                         ", the arena holds " + std::to_string(allocated) + " allocated blocks");
    }
    return faults;
}

u32 units_at(const zarn::test::GuestMachine& m, u32 payload) {
    // A pointer into the middle of a block, or to a free block's memory, matches no allocated
    // header and gives 0.
    const u32 header = payload - hdr::size;
    for (const Block& b : allocated(m)) {
        if (b.address == header) {
            return b.units;
        }
    }
    return 0;
}

bool in_arena(u32 address) {
    return address >= heap::arena && address < heap::arena_end;
}

void dirty(zarn::test::GuestMachine& m, u8 value) {
    // The zero-byte request makes the guest set the heap up, and releasing it at once gives the
    // block back.
    m.call(func_800009A0, {m.call(func_80000898, {0})});
    // Skips only the header at the arena's start, so the heap must be one free block here; the
    // fill would overwrite the headers of further blocks.
    guest::fill_guest(m.rdram(), heap::arena + hdr::size, value, heap::arena_size - hdr::size);
}

std::vector<u32> leave_free(zarn::test::GuestMachine& m, u32 units) {
    std::vector<u32> taken;
    // Without a heap the free list would be empty, largest would stay 0 and the request size below
    // would wrap.
    if (m.u32_at(heap::rover) == 0) {
        m.call(func_800009A0, {m.call(func_80000898, {0})});
    }
    // All free blocks but the last go whole, the largest first, so each request
    // can only be met by a block of just that size; the last one is cut down.
    for (;;) {
        std::vector<Block> free = free_list(m);
        u32 largest = 0;
        for (const Block& b : free) {
            largest = std::max(largest, b.units);
        }
        if (free.size() == 1) {
            // The request takes one more granule for its header. With largest 100 and units 10 it
            // asks for 89 granules, uses 90 and leaves 10. A last block that is already small
            // enough stays as it is.
            if (largest > units) {
                taken.push_back(m.call(func_80000898, {(largest - units - 1) * heap::granule}));
            }
            return taken;
        }
        // One granule less than the block, since the header takes the other. The block leaves the
        // free list whole, so each pass shortens the list until one block is left.
        taken.push_back(m.call(func_80000898, {(largest - 1) * heap::granule}));
    }
}

} // namespace heap_view
