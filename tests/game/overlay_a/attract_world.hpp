#pragma once

// Overlay A's guest machine for the attract screens, the music of the pending
// command and the selection preview. The real camera, background, venue and
// slot code run; the link records their calls on the way. The character
// lookups, the item choice accessors and the sound calls are answered from the
// tables below and recorded (the sound driver does not run in this world), and
// S7's model set-up is a recording stand-in in the function lookup.

#include "overlay_a_world.hpp"

#include <map>
#include <string>
#include <utility>
#include <vector>

namespace attract_test {

using namespace overlay_a_test;
using guest::s16;

struct Call {
    std::string name;
    std::vector<s32> args;
    bool operator==(const Call&) const = default;
};

// What the answered neighbours say, set by a case before it calls.
struct Answers {
    std::map<u32, s32> style;                      // func_80009B7C: id -> table row (missing: -1)
    std::map<u32, s32> extra;                      // func_80009BF8: id -> byte +7 (missing: 0)
    std::map<u32, u32> id_of_row;                  // func_80009EB4: table row -> id (missing: 0)
    std::map<u32, u32> named_partner;              // func_80009C38(id, 34) -> a table row (missing: 0)
    std::map<std::pair<u32, u32>, u32> item_value; // func_80009C70(id, item)
    std::map<std::pair<s32, s32>, s32> choice;     // func_800F781C(a0, a1) (missing: a1 + 1000)
    std::map<s32, u32> class_value;                // func_800F797C
    std::map<s32, u32> record_word;                // func_800F7B70(-1, id) (missing: id + 500)
    std::map<s32, u32> paired_item;                // func_800F7A4C(animation id) (missing: 0)
    u32 next_handle = 0x51;                        // func_80015C24
};

Answers& answers();
std::vector<Call>& calls();
// The recorded calls of one name.
std::vector<Call> calls_of(const std::string& name);

// The answers and record emptied, S7's model set-up stood in for and the
// camera given an empty layout table; AttractWorld does this, and worlds
// built on other fixtures call it.
void prepare_attract(OverlayAWorld& world);

class AttractWorld : public OverlayAWorld {
public:
    AttractWorld();
    ~AttractWorld();

    s32 s32_at(u32 address) const { return static_cast<s32>(u32_at(address)); }
    s16 s16_at(u32 address) const { return static_cast<s16>(u16_at(address)); }
};

} // namespace attract_test
