#pragma once

// Blocks of the audio manager's heap, as its start-up and the sample DMA cache
// take them.

#include "game/functions.hpp"
#include "game/sdk/audio/audio.hpp"
#include "game/sound/audio_manager.hpp"
#include "zarn/guest.hpp"

namespace game::sound {

// The game uses these blocks unchecked; a heap too small for them ends the
// program with the sizes (the checked allocation reports it) instead of
// handing out address 0.
GUEST_INLINE std::uint32_t take_audio_block(std::uint8_t* rdram, guest_context* ctx, std::uint32_t bytes) {
    const std::uint32_t block = guest::call(rdram, ctx, func_800270EC, {bytes});
    return block != 0 ? block : game::sdk::allocate_audio_block(rdram, ctx, audio_heap, 1, bytes);
}

} // namespace game::sound
