#pragma once

// The game heap and asset-loader calls the kernel's builders share.

#include "game/functions.hpp"
#include "game/kernel/asset_file_info.hpp"
#include "game/kernel/graphics/graphics.hpp"
#include "game/kernel/heap/heap.hpp"
#include "game/kernel/heap/heap_block_header.hpp"
#include "zarn/guest.hpp"

namespace game::kernel_calls {

using namespace guest;

// A caller keeps the asset description the loader fills above its callee's argument area.
inline constexpr u32 frame_info = 16;
inline constexpr u32 loader_frame_size = frame_info + game::asset_file_info::size;

GUEST_INLINE u32 allocate(u8* rdram, guest_context* ctx, u32 size) {
    return call(rdram, ctx, func_80000898, {size});
}
GUEST_INLINE void release(u8* rdram, guest_context* ctx, u32 block) {
    call(rdram, ctx, func_800009A0, {block});
}
// The bytes a block the heap handed out holds (its granules less the header);
// 0 when no allocated block's header stands before the address.
GUEST_INLINE u32 block_capacity(const u8* rdram, u32 block) {
    namespace hdr = game::heap_block_header;
    const u32 header = block - hdr::size;
    if (block < game::heap::arena + hdr::size || block > game::heap::arena_end ||
        read_u32(rdram, header + hdr::magic) != hdr::magic_allocated) {
        return 0;
    }
    return mul_u32(read_u32(rdram, header + hdr::units), game::heap::granule) - hdr::size;
}
// Blocks the heap could not give stay 0 and are never freed.
GUEST_INLINE void release_if_held(u8* rdram, guest_context* ctx, u32 block) {
    if (block != 0) {
        release(rdram, ctx, block);
    }
}
// Frees the block whose address the word at field holds, and clears the word.
GUEST_INLINE void release_word(u8* rdram, guest_context* ctx, u32 field) {
    release_if_held(rdram, ctx, read_u32(rdram, field));
    write_u32(rdram, field, 0);
}
GUEST_INLINE u32 file_size(u8* rdram, guest_context* ctx, u32 description, u16 id) {
    call(rdram, ctx, func_80003DD4, {description, id});
    return read_u32(rdram, description + game::asset_file_info::unpacked_size);
}
GUEST_INLINE void load_file(u8* rdram, guest_context* ctx, u32 description, u16 id, u32 destination) {
    call(rdram, ctx, func_80003E98, {description, id, destination});
}

} // namespace game::kernel_calls
