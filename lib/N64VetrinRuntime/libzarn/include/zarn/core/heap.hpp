#pragma once

// The guest heap for mods: a constant-time, power-of-two segregated-fit
// allocator whose bookkeeping lives in the arena itself as 32-bit offsets from
// the arena's start, so it works the same wherever guest memory is mapped.

#include "zarn/guest_context.hpp"

#include <cstddef>
#include <cstdint>

namespace zarn {

// Layout of the arena; offsets from its start, 0 meaning none.
namespace heap_layout {
inline constexpr std::uint32_t bins = 0x00; // 32 x u32 first free fragment per bin
inline constexpr std::uint32_t bin_count = 32;
inline constexpr std::uint32_t mask = 0x80;     // bit i: bin i not empty
inline constexpr std::uint32_t capacity = 0x88; // bytes given to fragments
inline constexpr std::uint32_t allocated = 0x8C;
inline constexpr std::uint32_t peak_allocated = 0x90;
inline constexpr std::uint32_t peak_request = 0x94;
inline constexpr std::uint32_t out_of_memory = 0x98; // u64
inline constexpr std::uint32_t header_size = 0xA0;   // the first fragment
inline constexpr std::uint32_t min_arena_size = 192;

// A fragment: 16-byte header, then the payload.
inline constexpr std::uint32_t frag_next = 0x00; // next in address order
inline constexpr std::uint32_t frag_prev = 0x04;
inline constexpr std::uint32_t frag_size = 0x08;      // including the header
inline constexpr std::uint32_t frag_used = 0x0C;      // one byte
inline constexpr std::uint32_t frag_next_free = 0x10; // free fragments only
inline constexpr std::uint32_t frag_prev_free = 0x14;
inline constexpr std::uint32_t frag_header_size = 0x10;
inline constexpr std::uint32_t frag_granule = 32;
} // namespace heap_layout

// The arena, or null when it is null, not 16-byte aligned, or smaller than 192 bytes.
void* heap_arena_init(void* arena, std::size_t size);

// At least amount bytes, 16-byte aligned; null when amount is 0 or nothing fits.
void* heap_arena_allocate(void* arena, std::size_t amount);

// Returns a block to the arena. Null is ignored, and so is any pointer that is
// not a block currently handed out by this arena (false): mods supply it.
bool heap_arena_free(void* arena, void* pointer);

// Sets up the mods' heap from a guest address (aligned up to 16) to the end of
// the guest's RAM window, and points the heap exports at it.
void init_heap(std::uint8_t* rdram, std::uint32_t guest_address);

// Host code's way into the mods' heap: null when the heap is not set up, the
// size is 0 or nothing fits; freeing null or a stray pointer does nothing.
void* heap_alloc(std::uint8_t* rdram, std::size_t size);
void heap_free(std::uint8_t* rdram, void* pointer);
// The guest address of a block of the mods' heap; 0 for null.
std::uint32_t heap_block_address(const std::uint8_t* rdram, const void* block);

// Registers "zarn_alloc" and "zarn_free" as functions exported to mods.
void register_heap_exports();

} // namespace zarn

// Mod exports. zarn_alloc: a0 = amount; v0 = the block's guest address, or 0.
// zarn_free: a0 = a guest address from zarn_alloc; 0 is ignored.
void zarn_alloc(std::uint8_t* rdram, guest_context* ctx);
void zarn_free(std::uint8_t* rdram, guest_context* ctx);
