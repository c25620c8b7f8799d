/*
 * Walks a display list in guest memory and feeds it to a streaming XXH3 hash. Walker turns
 * segmented addresses into physical ones and hashes the data behind them, while the main loop
 * follows calls with its own return stack. The walk stops at the outermost end command, at the
 * command limit, at the end of guest memory or when calls nest too deeply.
 */
#include "display_list_digest.hpp"

#include "zarn/guest.hpp"

#include <xxhash.h>

#include <array>
#include <memory>
#include <vector>

namespace zarn::test {

namespace {

using u32 = std::uint32_t;

// F3DEX2 opcodes whose second word is an address.
constexpr u32 op_vertex = 0x01;
constexpr u32 op_matrix = 0xDA;
constexpr u32 op_move_word = 0xDB;
constexpr u32 op_move_memory = 0xDC;
constexpr u32 op_call = 0xDE;
constexpr u32 op_end = 0xDF;
constexpr u32 op_texture_image = 0xFD;
constexpr u32 op_depth_image = 0xFE;
constexpr u32 op_colour_image = 0xFF;
constexpr u32 move_word_segment = 0x06;
constexpr u32 physical_mask = 0x00FFFFFF;
constexpr u32 guest_memory_end = 0x00800000;
constexpr u32 texture_sample = 64; // bytes of a texture image taken into the digest
constexpr std::size_t max_depth = 18;

struct Walker {
    const std::uint8_t* rdram;
    XXH3_state_t* state;
    std::array<u32, 16> segments{};

    u32 resolve(u32 address) const {
        // With segment 6 at 0x200000, address 0x06000100 resolves to 0x200100.
        return (segments[(address >> 24) & 0x0F] + (address & physical_mask)) & physical_mask;
    }
    void word(u32 value) { XXH3_64bits_update(state, &value, sizeof value); }
    // Bytes at a physical address, in guest order; past the guest memory they count as absent.
    void bytes(u32 physical, u32 count) {
        // The first test keeps the subtraction from wrapping; a range outside memory hashes as a
        // marker word.
        if (physical >= guest_memory_end || count > guest_memory_end - physical) {
            word(0xFFFFFFFFu);
            return;
        }
        std::vector<std::uint8_t> copy(count);
        guest::copy_from_guest(rdram, 0x80000000u | physical, copy.data(), count);
        XXH3_64bits_update(state, copy.data(), copy.size());
    }
};

} // namespace

std::uint64_t display_list_digest(const std::uint8_t* rdram, std::uint32_t start, std::uint32_t max_commands) {
    std::unique_ptr<XXH3_state_t, decltype(&XXH3_freeState)> state(XXH3_createState(), &XXH3_freeState);
    XXH3_64bits_reset(state.get());
    Walker w{rdram, state.get()};
    std::vector<u32> returns;
    u32 at = start & physical_mask;
    for (u32 n = 0; n < max_commands && at + 8 <= guest_memory_end; n++) {
        const u32 w0 = guest::read_u32(rdram, 0x80000000u | at);
        const u32 w1 = guest::read_u32(rdram, 0x80000000u | (at + 4));
        // Advanced before the switch, so a call saves the address of the command after it.
        at += 8;
        const u32 op = w0 >> 24;
        w.word(w0);
        switch (op) {
        // Bits 12 to 19 hold the vertex count, at 16 bytes each: 0x01004008 takes 64 bytes.
        case op_vertex: w.bytes(w.resolve(w1), ((w0 >> 12) & 0xFF) * 16); break;
        case op_matrix: w.bytes(w.resolve(w1), 64); break;
        // The field counts 8-byte units less one, so 1 means 16 bytes.
        case op_move_memory: w.bytes(w.resolve(w1), ((w0 >> 19) & 0x1F) * 8 + 8); break;
        case op_texture_image: w.bytes(w.resolve(w1), texture_sample); break;
        case op_colour_image:
        case op_depth_image: break;
        case op_move_word:
            if (((w0 >> 16) & 0xFF) == move_word_segment) {
                // The byte offset selects the entry: 0x18 / 4 is segment 6. The base itself stays
                // out of the digest.
                w.segments[((w0 & 0xFFFF) / 4) & 0x0F] = w1 & physical_mask;
            } else {
                w.word(w1);
            }
            break;
        case op_call:
            // Zero is a call that returns here; anything else is a jump and saves nothing.
            if (((w0 >> 16) & 0xFF) == 0) {
                if (returns.size() == max_depth) {
                    return XXH3_64bits_digest(state.get());
                }
                returns.push_back(at);
            }
            at = w.resolve(w1);
            break;
        case op_end:
            if (returns.empty()) {
                return XXH3_64bits_digest(state.get());
            }
            at = returns.back();
            returns.pop_back();
            break;
        default: w.word(w1); break;
        }
    }
    return XXH3_64bits_digest(state.get());
}

} // namespace zarn::test
