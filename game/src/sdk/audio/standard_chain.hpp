#pragma once

// What the standard synthesizer's filters share: calls through a filter
// record's two handler words, the driver record, and the commands of the
// standard layout, whose buffers and counts a set-buffer command names first.

#include "game/functions.hpp"
#include "game/sdk/audio/audio.hpp"
#include "game/sdk/audio/audio_command_list.hpp"
#include "game/sdk/audio/audio_filter.hpp"
#include "game/sdk/audio/standard_synth.hpp"
#include "zarn/guest.hpp"

namespace game::standard_chain {

using namespace guest;
using namespace game::audio_command;

GUEST_INLINE u32 driver(const u8* rdram) {
    return read_u32(rdram, game::sdk::standard_synth_driver);
}

// The filter's pull: (filter, address of the s16 output offset, samples,
// sample offset, write pointer); returns the new write pointer.
GUEST_INLINE u32 pull(u8* rdram, guest_context* ctx, u32 filter, u32 out, u32 count, u32 offset, u32 cur) {
    return call_address(rdram, ctx, read_u32(rdram, filter + audio_filter::pull_handler),
                        {filter, out, count, offset, cur});
}

GUEST_INLINE void set_parameter(u8* rdram, guest_context* ctx, u32 filter, u32 id, u32 value) {
    call_address(rdram, ctx, read_u32(rdram, filter + audio_filter::parameter_handler), {filter, id, value});
}

// A filter's source gets the parameter, when it has a source.
GUEST_INLINE void pass_to_source(u8* rdram, guest_context* ctx, u32 filter, u32 id, u32 value) {
    const u32 source = read_u32(rdram, filter + audio_filter::source);
    if (source != 0) {
        set_parameter(rdram, ctx, source, id, value);
    }
}

GUEST_INLINE u32 physical_of(u8* rdram, guest_context* ctx, u32 address) {
    return call(rdram, ctx, virtual_to_physical_ctx, {address});
}

// The arguments a pull handler gets.
struct PullArgs {
    u32 filter;
    u32 out;    // address of the s16 output DMEM offset
    s32 count;  // samples
    u32 offset; // sample offset
    u32 cur;    // write pointer
};
GUEST_INLINE PullArgs pull_args(const u8* rdram, const guest_context* ctx) {
    return {reg_u32(ctx, a0), reg_u32(ctx, a1), reg_s32(ctx, a2), reg_u32(ctx, a3),
            read_u32(rdram, reg_u32(ctx, sp) + 0x10)};
}

class StandardList {
public:
    GUEST_INLINE StandardList(u8* rdram, u32 cursor) : list_(rdram, cursor) {}

    GUEST_INLINE void put(u32 w0, u32 w1) { list_.put(w0, w1); }
    // Names the input, the output and the byte count of the commands after it.
    GUEST_INLINE void set_buffer(u32 input, u32 output, u32 count) {
        list_.put(op_set_buffer + static_cast<u16>(input),
                  (static_cast<u32>(static_cast<u16>(output)) << 16) | static_cast<u16>(count));
    }
    // Names the second main output and the two auxiliary outputs.
    GUEST_INLINE void set_auxiliary(u32 main_right, u32 aux_left, u32 aux_right) {
        list_.put(op_set_buffer + (standard_layout::auxiliary << 16) + static_cast<u16>(main_right),
                  (static_cast<u32>(static_cast<u16>(aux_left)) << 16) | static_cast<u16>(aux_right));
    }
    GUEST_INLINE void clear(u32 dmem, u32 bytes) { list_.put(op_clear | (dmem & low24), bytes); }
    GUEST_INLINE void mix(u32 gain, u32 source, u32 destination) {
        list_.put(op_mix + static_cast<u16>(gain), (source << 16) | destination);
    }
    GUEST_INLINE void move(u32 source, u32 destination, u32 bytes) {
        list_.put(op_move | (source & low24), (destination << 16) | static_cast<u16>(bytes));
    }
    GUEST_INLINE u32 cursor() const { return list_.cursor(); }

private:
    AudioCommandWriter list_;
};

} // namespace game::standard_chain
