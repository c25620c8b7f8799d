/*
 * Runs a memory allocator inside a block of guest memory and offers it to mods as zarn_alloc and
 * zarn_free. The arena starts with a header holding the bins, a mask of non-empty bins and the
 * counters; fragments follow it, linked in address order and, while free, also in the list of
 * their bin. Links are offsets from the arena's base, with 0 for none, since the header lies
 * there. Allocation splits a fragment and freeing merges it with free neighbours. init_heap must
 * succeed before the mod heap hands out anything.
 */
#include "zarn/core/heap.hpp"
#include "zarn/core/heap_testing.hpp"

#include "zarn/guest.hpp"
#include "zarn/guest_memory.hpp"
#include "zarn/sections.hpp"

#include <algorithm>
#include <bit>
#include <cstdio>
#include <cstring>
#include <limits>

namespace zarn {

namespace {

using namespace heap_layout;

// Bounds the sizes so that rounding one up to a power of two still fits in 32 bits.
constexpr std::uint32_t max_capacity = 0x80000000u;

// The arena's words are native host words at their offsets.
class Arena {
public:
    explicit Arena(void* base) : base_(static_cast<std::uint8_t*>(base)) {}

    std::uint8_t* base() const { return base_; }

    std::uint32_t word(std::uint32_t offset) const {
        std::uint32_t value;
        std::memcpy(&value, base_ + offset, 4);
        return value;
    }
    void set_word(std::uint32_t offset, std::uint32_t value) { std::memcpy(base_ + offset, &value, 4); }

    std::uint32_t next(std::uint32_t f) const { return word(f + frag_next); }
    std::uint32_t prev(std::uint32_t f) const { return word(f + frag_prev); }
    std::uint32_t size(std::uint32_t f) const { return word(f + frag_size); }
    bool used(std::uint32_t f) const { return base_[f + frag_used] != 0; }
    void set_next(std::uint32_t f, std::uint32_t v) { set_word(f + frag_next, v); }
    void set_prev(std::uint32_t f, std::uint32_t v) { set_word(f + frag_prev, v); }
    void set_size(std::uint32_t f, std::uint32_t v) { set_word(f + frag_size, v); }
    void set_used(std::uint32_t f, bool v) { base_[f + frag_used] = v ? 1 : 0; }

    std::uint32_t capacity_bytes() const { return word(capacity); }
    std::uint32_t end() const { return header_size + capacity_bytes(); }

    // Bin b holds sizes from 2^b granules up to just under 2^(b+1): 5 granules have a bit width of
    // 3 and go to bin 2.
    static std::uint32_t bin_of(std::uint32_t size) {
        return static_cast<std::uint32_t>(std::bit_width(size / frag_granule)) - 1;
    }

    // A fresh fragment header; the padding of the used word is cleared too.
    void make_fragment(std::uint32_t f, std::uint32_t next_f, std::uint32_t prev_f, std::uint32_t size_bytes) {
        set_next(f, next_f);
        set_prev(f, prev_f);
        set_size(f, size_bytes);
        set_word(f + frag_used, 0);
    }

    // Puts the fragment at the head of its bin. A previous link of 0 is how unlink later
    // recognises the head.
    void push(std::uint32_t f) {
        std::uint32_t bin = bin_of(size(f));
        std::uint32_t head = word(bins + 4 * bin);
        set_word(f + frag_next_free, head);
        set_word(f + frag_prev_free, 0);
        if (head) {
            set_word(head + frag_prev_free, f);
        }
        set_word(bins + 4 * bin, f);
        set_word(mask, word(mask) | (1u << bin));
    }

    // Takes a free fragment out of its bin; its size must be the one it was pushed with.
    void unlink(std::uint32_t f) {
        std::uint32_t bin = bin_of(size(f));
        std::uint32_t next_free = word(f + frag_next_free);
        std::uint32_t prev_free = word(f + frag_prev_free);
        if (prev_free) {
            set_word(prev_free + frag_next_free, next_free);
        } else {
            set_word(bins + 4 * bin, next_free);
        }
        if (next_free) {
            set_word(next_free + frag_prev_free, prev_free);
        }
        // The mask bit must fall with the last fragment of the bin: allocation trusts it and would
        // otherwise take offset 0, the arena header, for a fragment.
        if (word(bins + 4 * bin) == 0) {
            set_word(mask, word(mask) & ~(1u << bin));
        }
    }

    // Whether f is a fragment this arena handed out and has not taken back: its
    // header must agree with its neighbours', so a stray pointer is never followed.
    bool is_used_fragment(std::uint32_t f) const {
        const std::uint32_t last = end();
        // The range and alignment of f are checked before its header is read, and those of each
        // neighbour before the neighbour's.
        if (f < header_size || (f - header_size) % frag_granule != 0 || f > last - frag_granule) {
            return false;
        }
        std::uint32_t s = size(f);
        // Fragments in use have power-of-two sizes, because allocation rounds up with bit_ceil;
        // only free ones can have other sizes.
        if (!used(f) || s < frag_granule || !std::has_single_bit(s) || s > last - f) {
            return false;
        }
        std::uint32_t n = next(f);
        if (n != (f + s == last ? 0 : f + s) || (n && prev(n) != f)) {
            return false;
        }
        std::uint32_t p = prev(f);
        if (f == header_size) {
            return p == 0;
        }
        return p >= header_size && p < f && (p - header_size) % frag_granule == 0 && next(p) == f && size(p) == f - p;
    }

private:
    std::uint8_t* base_;
};

struct ModHeap {
    bool ready = false;
    std::uint32_t offset = 0;
};

ModHeap& mod_heap() {
    static ModHeap instance;
    return instance;
}

} // namespace

void* heap_arena_init(void* arena, std::size_t size) {
    if (!arena || reinterpret_cast<std::uintptr_t>(arena) % 16 != 0 || size < min_arena_size) {
        return nullptr;
    }
    Arena a(arena);
    std::uint32_t cap =
        static_cast<std::uint32_t>(std::min<std::size_t>(size - header_size, max_capacity)) & ~(frag_granule - 1);
    // The header must be zeroed before the push, which reads the bin head and the mask.
    std::memset(a.base(), 0, header_size);
    a.make_fragment(header_size, 0, 0, cap);
    a.push(header_size);
    a.set_word(capacity, cap);
    return arena;
}

void* heap_arena_allocate(void* arena, std::size_t amount) {
    if (!arena || amount == 0) {
        return nullptr;
    }
    Arena a(arena);
    // The request is recorded as a peak even if it then fails, cut to 32 bits; the fit test below
    // uses the full amount.
    std::uint32_t request = static_cast<std::uint32_t>(std::min<std::size_t>(amount, UINT32_MAX));
    a.set_word(peak_request, std::max(a.word(peak_request), request));

    std::uint32_t bin_candidates = 0;
    std::uint32_t f_size = 0;
    // Passing this test also means that adding the fragment header cannot overflow, as the
    // capacity is at most max_capacity.
    if (amount <= a.capacity_bytes() - frag_header_size) {
        f_size = std::bit_ceil(request + frag_header_size);
        // Keeps only the bins from the wanted size up. A request of 4 granules belongs to bin 2,
        // so bits 0 and 1 are cleared.
        bin_candidates = ~((1u << Arena::bin_of(f_size)) - 1) & a.word(mask);
    }
    if (bin_candidates == 0) {
        std::uint64_t failures;
        std::memcpy(&failures, a.base() + out_of_memory, 8);
        failures++;
        std::memcpy(a.base() + out_of_memory, &failures, 8);
        return nullptr;
    }

    // Every fragment of a bin at or above the optimal one is big enough: no list is searched.
    std::uint32_t bin = static_cast<std::uint32_t>(std::countr_zero(bin_candidates));
    std::uint32_t f = a.word(bins + 4 * bin);
    // Must come before the size changes, since unlink works out the bin from the size.
    a.unlink(f);
    std::uint32_t leftover = a.size(f) - f_size;
    a.set_size(f, f_size);
    // The tail becomes a free fragment of its own: taking 4 granules out of 7 leaves 3, which go
    // to bin 1.
    if (leftover >= frag_granule) {
        std::uint32_t rest = f + f_size;
        std::uint32_t after = a.next(f);
        a.make_fragment(rest, after, f, leftover);
        if (after) {
            a.set_prev(after, rest);
        }
        a.set_next(f, rest);
        a.push(rest);
    }
    std::uint32_t in_use = a.word(allocated) + f_size;
    a.set_word(allocated, in_use);
    a.set_word(peak_allocated, std::max(a.word(peak_allocated), in_use));
    a.set_used(f, true);
    return a.base() + f + frag_header_size;
}

bool heap_arena_free(void* arena, void* pointer) {
    if (!arena || !pointer) {
        return false;
    }
    Arena a(arena);
    auto base = reinterpret_cast<std::uintptr_t>(a.base());
    auto at = reinterpret_cast<std::uintptr_t>(pointer);
    // The lower bound keeps the subtraction below from wrapping, and the upper one makes the
    // result fit in 32 bits.
    if (at < base + header_size + frag_header_size || at - base > a.end()) {
        return false;
    }
    auto f = static_cast<std::uint32_t>(at - base - frag_header_size);
    if (!a.is_used_fragment(f)) {
        return false;
    }

    std::uint32_t s = a.size(f);
    // With the flag cleared, freeing the same pointer again is refused as long as its space has
    // not been reused.
    a.set_used(f, false);
    a.set_word(allocated, a.word(allocated) - s);

    std::uint32_t p = a.prev(f);
    std::uint32_t n = a.next(f);
    // Merging on both sides means that two free fragments never stay next to each other. With 2
    // free granules before, 4 freed and 1 free after, one fragment of 7 results, in bin 2.
    bool merge_prev = p && !a.used(p);
    bool merge_next = n && !a.used(n);
    if (merge_next) {
        // Absorb the next fragment first; a merge with the previous one then takes both.
        a.unlink(n);
        std::uint32_t after = a.next(n);
        a.set_size(f, s + a.size(n));
        a.set_size(n, 0);
        a.set_next(f, after);
        if (after) {
            a.set_prev(after, f);
        }
        // The merge with the previous fragment must link past the absorbed one.
        n = after;
    }
    if (merge_prev) {
        // Unlinked while it still has its old size; the grown fragment may belong to a higher bin.
        a.unlink(p);
        a.set_size(p, a.size(p) + a.size(f));
        a.set_size(f, 0);
        a.set_next(p, n);
        if (n) {
            a.set_prev(n, p);
        }
        a.push(p);
    } else {
        a.push(f);
    }
    return true;
}

HeapArenaStats heap_arena_stats(const void* arena) {
    Arena a(const_cast<void*>(arena));
    HeapArenaStats stats{a.word(capacity), a.word(allocated), a.word(peak_allocated), a.word(peak_request), 0};
    std::memcpy(&stats.out_of_memory_count, a.base() + out_of_memory, 8);
    return stats;
}

void init_heap(std::uint8_t* rdram, std::uint32_t guest_address) {
    // Rounds up to the 16-byte alignment heap_arena_init asks for: 0x80400001 becomes 0x80400010.
    std::uint32_t offset = guest::host_offset((guest_address + 15u) & ~15u);
    // An offset at or past guest_rw_size gives size 0 instead of a wrapped difference.
    std::uint32_t size = offset < guest_rw_size ? static_cast<std::uint32_t>(guest_rw_size - offset) : 0;
    std::printf("Initializing zarn heap at offset 0x%08X with size 0x%08X\n", offset, size);
    std::fflush(stdout);
    ModHeap& heap = mod_heap();
    heap.offset = offset;
    heap.ready = heap_arena_init(rdram + offset, size) != nullptr;
}

void* heap_alloc(std::uint8_t* rdram, std::size_t size) {
    const ModHeap& heap = mod_heap();
    return heap.ready ? heap_arena_allocate(rdram + heap.offset, size) : nullptr;
}

void heap_free(std::uint8_t* rdram, void* pointer) {
    const ModHeap& heap = mod_heap();
    if (pointer != nullptr && heap.ready) {
        heap_arena_free(rdram + heap.offset, pointer);
    }
}

std::uint32_t heap_block_address(const std::uint8_t* rdram, const void* block) {
    if (block == nullptr) {
        return 0;
    }
    // Turns the host pointer back into a guest address by its distance from rdram; a failed
    // allocation has already become guest address 0.
    return guest::address_at_offset(static_cast<std::uint64_t>(static_cast<const std::uint8_t*>(block) - rdram));
}

void register_heap_exports() {
    register_mod_export("zarn_alloc", zarn_alloc);
    register_mod_export("zarn_free", zarn_free);
}

} // namespace zarn

void zarn_alloc(std::uint8_t* rdram, guest_context* ctx) {
    void* block = zarn::heap_alloc(rdram, guest::reg_u32(ctx, guest::a0));
    guest::set_reg(ctx, guest::v0, zarn::heap_block_address(rdram, block));
}

void zarn_free(std::uint8_t* rdram, guest_context* ctx) {
    // Does the work of heap_free itself because it needs the result, which heap_free drops, to
    // report a refused pointer.
    const zarn::ModHeap& heap = zarn::mod_heap();
    std::uint32_t address = guest::reg_u32(ctx, guest::a0);
    if (address == 0 || !heap.ready) {
        return;
    }
    if (!zarn::heap_arena_free(rdram + heap.offset, guest::word_ptr(rdram, address))) {
        std::fprintf(stderr, "[qzv] [heap] zarn_free ignored 0x%08X: not a block of the mod heap\n", address);
    }
}
