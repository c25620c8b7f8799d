/*
 * Follows a display list command by command through guest memory, without drawing anything, and
 * stops at the first command that breaks a rule. A Walk carries the state of one check: the
 * segment bases, the trail of calls and jumps, and the result, while run keeps the return
 * addresses of open calls. Each command is two words; the addresses that run inspects go through
 * resolve and inside, and a broken rule is recorded through fail. Segment bases outlast calls and
 * returns, so a called list can change how later addresses resolve.
 */
#include "display_list_check.hpp"

#include "zarn/guest.hpp"
#include "zarn/core/low_memory.hpp"

#include <array>
#include <cstdio>
#include <vector>

namespace display_list_check {
namespace {

using u32 = std::uint32_t;

constexpr u32 op_vertices = 0x01, op_matrix = 0xDA, op_move_word = 0xDB, op_move_memory = 0xDC, op_call = 0xDE,
              op_end = 0xDF, op_texture_image = 0xFD, op_depth_image = 0xFE, op_colour_image = 0xFF;
constexpr u32 segment_index = 0x06; // the move word's index of a segment base
constexpr u32 matrix_size = 64;

// The opcodes the game's microcode runs: its geometry commands and its
// drawing-engine commands (0xE4 and up).
bool known(u32 op) {
    // Opcode 0 is left out, so a walk that strays into zeroed memory stops at its first command
    // there.
    return (op >= 0x01 && op <= 0x08) || op >= 0xD5;
}

std::string hex(u32 v) {
    char s[16];
    std::snprintf(s, sizeof s, "0x%08X", v);
    return s;
}

struct Walk {
    const zarn::test::GuestMachine& m;
    std::array<u32, 16> segments{};
    Result r;

    // The physical address a command's word names, as the microcode resolves it.
    u32 resolve(u32 address) const { return (segments[(address >> 24) & 0xF] + (address & 0xFFFFFF)) & 0xFFFFFF; }
    // Inside the memory the game is given (its start-up's memory size).
    bool inside(u32 physical, u32 size) const {
        constexpr u32 memory_end = zarn::low_memory::memory_size_value;
        // Subtracting from the end cannot wrap, as physical + size could; the first test has to
        // come first to keep the difference positive.
        return physical < memory_end && size <= memory_end - physical;
    }
    std::vector<u32> calls; // where each list the walk is in was called or jumped to from

    // Returns false so that a caller can record the fault and leave in one statement. The trail is
    // listed innermost first.
    bool fail(u32 at, u32 w0, const std::string& what) {
        r.fault = what + " (command " + hex(w0) + " at " + hex(at);
        for (auto c = calls.rbegin(); c != calls.rend(); ++c) {
            r.fault += ", reached from " + hex(*c);
        }
        r.fault += ")";
        return false;
    }
    bool needs(u32 at, u32 w0, u32 address, u32 size, const char* what) {
        if (!inside(resolve(address), size)) {
            return fail(at, w0, std::string(what) + " outside guest memory: " + hex(address));
        }
        return true;
    }

    bool run(u32 start) {
        // Only calls push here, while the member calls takes jumps as well, so the two can differ
        // in length.
        std::vector<u32> returns;
        u32 pc = resolve(start);
        for (;;) {
            if (r.commands++ >= command_limit) {
                return fail(pc, 0, "no end after " + std::to_string(command_limit) + " commands");
            }
            if (!inside(pc, 8)) {
                return fail(pc, 0, "a command outside guest memory");
            }
            const u32 w0 = m.u32_at(0x80000000u + pc), w1 = m.u32_at(0x80000000u + pc + 4);
            const u32 op = w0 >> 24;
            const u32 at = pc;
            pc += 8;
            if (!known(op)) {
                return fail(at, w0, "an opcode the microcode does not know");
            }
            switch (op) {
            case op_vertices: {
                // end is the slot after the last one filled: 0x01004008 loads 4 vertices ending at
                // 4, slots 0 to 3. An end below the count would put the first slot below 0.
                const u32 count = (w0 >> 12) & 0xFF, end = (w0 >> 1) & 0x7F;
                if (count == 0 || end < count || end > assumed_vertex_slots) {
                    return fail(at, w0,
                                "a vertex load of " + std::to_string(count) + " ending at slot " + std::to_string(end));
                }
                if (!needs(at, w0, w1, 16 * count, "vertices")) {
                    return false;
                }
                r.vertices += count;
                break;
            }
            case op_matrix:
                if (!needs(at, w0, w1, matrix_size, "a matrix")) {
                    return false;
                }
                break;
            case op_move_memory:
                // The size field counts 8-byte units less one: 0 means 8 bytes and 31 means 256.
                if (!needs(at, w0, w1, (((w0 >> 19) & 0x1F) + 1) * 8, "a memory block")) {
                    return false;
                }
                break;
            case op_move_word:
                if (((w0 >> 16) & 0xFF) == segment_index) {
                    // The low half is a byte offset into a table of words, so 0x18 >> 2 selects
                    // segment 6.
                    segments[((w0 & 0xFFFF) >> 2) & 0xF] = w1 & 0xFFFFFF;
                }
                break;
            case op_texture_image:
            case op_depth_image:
            case op_colour_image:
                if (!needs(at, w0, w1, 8, "an image")) {
                    return false;
                }
                break;
            case op_call: {
                if (!needs(at, w0, w1, 8, "a called list")) {
                    return false;
                }
                // A nonzero byte makes this a jump. No return address is kept, so the end of the
                // target list returns to the latest open call, or ends the walk if none is open.
                if (((w0 >> 16) & 0xFF) == 0) {
                    if (returns.size() >= call_depth_limit) {
                        return fail(at, w0, "calls nested deeper than " + std::to_string(call_depth_limit));
                    }
                    returns.push_back(pc);
                }
                calls.push_back(at);
                pc = resolve(w1);
                break;
            }
            case op_end:
                if (returns.empty()) {
                    return true;
                }
                pc = returns.back();
                returns.pop_back();
                // For a call at 0x100 whose list jumps from 0x500, pc is now 0x108: 0x500 is
                // dropped, 0x100 + 8 matches, and the call itself is removed below.
                while (!calls.empty() && calls.back() + 8 != pc) {
                    calls.pop_back(); // the jumps taken inside the called list
                }
                if (!calls.empty()) {
                    calls.pop_back();
                }
                break;
            default: break;
            }
        }
    }
};

} // namespace

Result check(const zarn::test::GuestMachine& m, std::uint32_t start) {
    Walk walk{m, {}, {}, {}};
    walk.run(start);
    return walk.r;
}

} // namespace display_list_check
