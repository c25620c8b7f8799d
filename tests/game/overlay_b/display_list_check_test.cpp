// The frame list check on lists written here: each fault it must name, and
// the lists it must let through.
#include "display_list_check.hpp"

#include "zarn/core/low_memory.hpp"

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <utility>
#include <vector>

namespace display_list_check_cases {
namespace {

using u32 = std::uint32_t;
using Commands = std::vector<std::pair<u32, u32>>;

// The lists use KSEG0 addresses and the data a physical one. Both resolve while segment 0 is 0,
// since the segment bits of 0x80200000 are 0 as well.
constexpr u32 list_at = 0x80200000, called_at = 0x80201000, data_at = 0x00300000;
constexpr u32 end = 0xDF000000;
// The end of the memory the game is given.
constexpr u32 memory_end = zarn::low_memory::memory_size_value;

// A vertex load of n vertices ending at slot last, as the game writes it.
constexpr u32 load(u32 n, u32 last) {
    // last is the slot after the final vertex, stored doubled: load(4, 4) is 0x01004008.
    return 0x01000000u | ((n & 0xFF) << 12) | ((last * 2) & 0xFF);
}

// Writes each command as two words, 8 bytes apart. No end command is added, so a list has to bring
// its own.
void put(zarn::test::GuestMachine& m, u32 at, const Commands& commands) {
    for (const auto& [w0, w1] : commands) {
        m.put_u32(at, w0);
        m.put_u32(at + 4, w1);
        at += 8;
    }
}

// list goes to list_at and called to called_at; an empty called writes nothing there.
struct Case {
    const char* name;
    Commands list;
    Commands called;
    const char* fault; // a part of the fault's text; empty: valid
};

TEST(DisplayListCheck, NamesTheFirstCommandTheMicrocodeCannotRun) {
    // The limits are met closely: 4 vertices need 64 bytes where 32 remain, and a load ending at
    // 65 passes the 64 slots by one. In the segment case, offset 0x18 sets segment 6, so
    // 0x06000040 resolves to 0x00300040. The list that calls itself fails at its 65th open call,
    // long before the command limit, while the one that jumps to itself opens no call and runs
    // into that limit.
    const Case cases[] = {
        {"a load, a call and its return",
         {{load(4, 4), data_at}, {0xDE000000, called_at}, {0xE7000000, 0}, {end, 0}},
         {{0x06000204, 0x00060402}, {end, 0}},
         ""},
        {"a jump ends in the jumped-to list", {{0xDE010000, called_at}, {0x00000000, 0}}, {{end, 0}}, ""},
        {"a segment set by the list", {{0xDB060018, data_at}, {load(2, 2), 0x06000040}, {end, 0}}, {}, ""},
        {"drawing-engine commands", {{0xFCFFFFFF, 0xFFFE793C}, {0xF677C000, 0}, {0xE4000000, 0}, {end, 0}}, {}, ""},
        {"an empty command", {{0x00000000, 0}, {end, 0}}, {}, "opcode"},
        {"an opcode of no kind", {{0x9A000000, 0}, {end, 0}}, {}, "opcode"},
        {"no vertex", {{load(0, 0), data_at}, {end, 0}}, {}, "vertex load"},
        {"vertices past the slots",
         {{load(8, display_list_check::assumed_vertex_slots + 1), data_at}, {end, 0}},
         {},
         "vertex load"},
        {"vertices past guest memory", {{load(4, 4), memory_end - 32}, {end, 0}}, {}, "vertices"},
        {"a matrix past guest memory", {{0xDA380003, memory_end}, {end, 0}}, {}, "matrix"},
        {"a call into nowhere", {{0xDE000000, 0x00900000}, {end, 0}}, {}, "called list"},
        {"an image past guest memory", {{0xFD100000, memory_end}, {end, 0}}, {}, "image"},
        {"a list that jumps to itself", {{0xDE010000, list_at & 0x1FFFFFFF}}, {}, "no end"},
        {"a list that calls itself", {{0xDE000000, list_at & 0x1FFFFFFF}}, {}, "nested"},
        {"a fault in a called list", {{0xDE000000, called_at}, {end, 0}}, {{0xA0000000, 0}}, "opcode"},
    };
    for (const Case& c : cases) {
        zarn::test::GuestMachine m;
        put(m, list_at, c.list);
        put(m, called_at, c.called);
        const display_list_check::Result r = display_list_check::check(m, list_at);
        // Searching for an empty string succeeds in any text, so valid lists need the comparison
        // for equality.
        if (std::string(c.fault).empty()) {
            EXPECT_EQ(r.fault, "") << c.name;
        } else {
            EXPECT_NE(r.fault.find(c.fault), std::string::npos) << c.name << ": " << r.fault;
        }
    }
}

// The called list runs twice and is counted each time, its end command included. Its load fills
// slots 3 to 7, but the count takes the 5 vertices loaded and not the slot reached.
TEST(DisplayListCheck, CountsTheVerticesOfCalledLists) {
    zarn::test::GuestMachine m;
    put(m, list_at, {{load(3, 3), data_at}, {0xDE000000, called_at}, {0xDE000000, called_at}, {end, 0}});
    put(m, called_at, {{load(5, 8), data_at + 0x100}, {end, 0}});
    const display_list_check::Result r = display_list_check::check(m, list_at);
    EXPECT_EQ(r.fault, "");
    EXPECT_EQ(r.vertices, 3u + 5u + 5u);
    EXPECT_EQ(r.commands, 4u + 2u + 2u);
}

} // namespace
} // namespace display_list_check_cases
