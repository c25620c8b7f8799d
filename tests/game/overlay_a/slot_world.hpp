#pragma once

// Overlay A's guest machine for the four model slots, with S6 loaded at the
// sub-overlay address: the slot block on the heap side of the fixtures with
// every slot as the overlay's set-up leaves it, an animation head table with
// fixture frame counts and classes, and S7's slot routines answered by
// recording stand-ins. The model layer's builders and drawers are wrapped at
// the link and only record their calls (they need a loaded model); the
// animation, character record and colour packing routines are the game's, and
// so is the lighting that the light hand-over runs after it is recorded.

#include "overlay_a_world.hpp"

#include <string>
#include <vector>

namespace slot_test {

using namespace overlay_a_test;
using guest::s16;

struct Call {
    std::string name;
    std::vector<u32> args;
    bool operator==(const Call&) const = default;
};
inline void PrintTo(const Call& c, std::ostream* out) {
    *out << c.name << std::hex << "(";
    for (u32 a : c.args) {
        *out << " 0x" << a;
    }
    *out << ")" << std::dec;
}

// The recorded calls, in order; cleared by every SlotWorld.
std::vector<Call>& calls();
std::vector<std::string> names();
std::vector<Call> calls_named(const std::string& name);
void record_call(const char* name, std::uint8_t* rdram, guest_context* ctx, unsigned regs, unsigned stack_words);

// Where the fixture keeps the slot block, with 16 sentinel bytes on either side.
inline constexpr u32 block_at = 0x804A0010;
inline constexpr u32 head_table_at = 0x804B0000;
inline constexpr u8 sentinel = 0xC5;

// The slot block, lock and animation head table as overlay A's set-up leaves
// them, on any overlay A world; the helpers below work on it.
void place_slot_block(OverlayAWorld& w);
void put_animation(OverlayAWorld& w, u32 id, s16 last_frame, u32 cls = 0);
void put_loaded(OverlayAWorld& w, u32 i, s16 id, u16 variant = 0);
bool block_sentinels_intact(const OverlayAWorld& w);

class SlotWorld : public OverlayAWorld {
public:
    SlotWorld();

    u32 slot(u32 i) const { return block_at + 780 * i; }
    // Animation id's head entry: its last frame number and class.
    void animation(u32 id, s16 last_frame, u32 cls = 0);
    // Frames of the overlay's per-frame order for the slots: the lock cleared.
    void new_frame();
    void step(u32 i);
    // A slot that shows character id, loaded and idle.
    void loaded(u32 i, s16 id, u16 variant = 0);
    // Every byte of the 16 before and after the block still the sentinel.
    bool sentinels_intact() const;
};

} // namespace slot_test
