#pragma once

// The menu sub-overlay's guest machine: overlay A's world with its save
// memory, the sub-overlay loaded, synthetic section data at the addresses the
// game reads it from (panel and item descriptions, the preset list, item
// models, the layout constants, the panel pose, image-id and picture-set
// tables), the scene code's draw-node pool, and recording stand-ins for the
// neighbours not written yet: the main logic, the drawers, the text panels,
// overlay A's missing services and the menu data logic.

#include "menu_layout_data.hpp"
#include "save_world.hpp"

#include <array>
#include <bit>
#include <cstdint>
#include <map>
#include <string>
#include <vector>

namespace menu_test {

using namespace overlay_a_test;
using guest::s16;
using guest::s8;

// ---- Fixture data ----
inline constexpr u32 descriptions_at = 0x80A00000; // item descriptions, panel after panel
inline constexpr u32 vertices_at = 0x80A40000;     // template vertices of the item models
inline constexpr u32 model_lists_at = 0x80A50000;  // the models' own display lists
inline constexpr u32 node_pool = 0x80B00000;       // the scene code's draw nodes
inline constexpr u32 text_panels_at = 0x80A60000;  // overlay A's text-panel entries
inline constexpr u32 layout_path_at = 0x80A70000;  // the one camera path of the layout table
inline constexpr u32 banner_at = 0x80A70100;       // the shown background set's banner entries
inline constexpr u32 slot_rows_at = 0x80AB0000;    // the slot column layouts' row list: no rows
inline constexpr u32 choice_data_at = 0x80AB1000;  // overlay A's choice list, index and records: empty
inline constexpr u32 choice_records_at = choice_data_at + 0x200;
inline constexpr u32 banner_set = 1;
inline constexpr u32 no_character_at = 0x80A9FFF0; // a zero byte: the cursor's character stand-in

// Item models of the fixture: index, own list (0 = none), vertex count, base depth.
struct ModelSpec {
    u32 list;
    u16 vertex_count;
    s16 depth;
};
inline constexpr std::array<ModelSpec, 4> models = {
    {{0, 4, 10}, {model_lists_at, 3, -5}, {model_lists_at + 0x100, 8, 2}, {0, 1, 0}}};
inline constexpr u32 model_vertices(u32 n) {
    return vertices_at + 0x400 * n;
}

// A kind whose high byte has no drawer, and one whose drawer is a stand-in.
inline constexpr u16 default_kind = 0x0003;
inline constexpr u16 drawn_kind = 0x6801;

struct ItemSpec {
    s16 x = 100;
    s16 y = 50;
    s16 size = 64;
    u16 kind = drawn_kind;
    u8 model = 0;
    u8 type = 0; // value type and its bits (description byte +0x0F)
    s16 linked = -1;
    s16 action = 0;
    u16 flags = 0; // the low byte is the value byte: initial value / lower bound, upper bound
    u16 extra = 0;
};

// ---- What the stand-ins saw ----
struct Call {
    std::string name;
    std::vector<u32> args; // a0..a3, then the stack words the stand-in reads
};

struct Neighbours {
    std::vector<Call> calls;
    // v0 of a stand-in by name (0 when not given); a list is answered in turn,
    // its last value standing once used up.
    std::map<std::string, std::vector<u32>> answers;
    // Commands every drawer stand-in appends after its mark, and vertices it takes.
    u32 drawer_fill = 0;
    u32 drawer_vertices = 0;
    // Called once per main-logic call, if set.
    void (*main_logic)(u8* rdram, guest_context* ctx) = nullptr;
};
Neighbours& neighbours();

// Calls of one stand-in, in order.
std::vector<Call> calls_of(const std::string& name);
// What a stand-in defined elsewhere does: records its call and answers as
// set; a recording link wrap only records it.
void stand_in_call(const char* name, u8* rdram, guest_context* ctx);
void record_call(const char* name, u8* rdram, guest_context* ctx);
// A written neighbour at its link wrap (add --wrap for it): it answers as a
// test sets it, else it is recorded and run.
#define MENU_ANSWERING_WRAP(fn)                                                          \
    extern "C" void __real__Z13##fn##PhP13guest_context(u8* rdram, guest_context* ctx);  \
    extern "C" void __wrap__Z13##fn##PhP13guest_context(u8* rdram, guest_context* ctx) { \
        if (menu_test::neighbours().answers.count(#fn) != 0) {                           \
            menu_test::stand_in_call(#fn, rdram, ctx);                                   \
            return;                                                                      \
        }                                                                                \
        menu_test::record_call(#fn, rdram, ctx);                                         \
        __real__Z13##fn##PhP13guest_context(rdram, ctx);                                 \
    }
// Names of every stand-in call, in order.
std::vector<std::string> call_names();

// The mark a stand-in drawer appends first: {0x0D000000 | kind high byte, the item}.
inline constexpr u32 drawer_mark = 0x0D000000;

class MenuWorld : public SaveWorld {
public:
    MenuWorld();
    ~MenuWorld();

    // Both the image cache's answer for a key and the save image's address.
    using OverlayAWorld::image;
    using SaveWorld::image;

    // Gives panel n its items; every panel has none until described.
    void describe(u32 panel, const std::vector<ItemSpec>& items, u8 selected = 0, u8 first_extra = 0,
                  s8 screen_code = 0);
    // A preset list at its address (the fixture ends it with screen 34 itself).
    void put_presets(const std::vector<std::array<u16, 3>>& entries);
    void put_f64(u32 address, double value) { put_u64(address, std::bit_cast<std::uint64_t>(value)); }

    // The init, frame and exit stubs.
    void init();
    u32 frame();
    void exit();

    u32 panel(u32 n) const;
    u32 item(u32 panel, u32 j) const;
    u32 item_pool() const;
    u32 slot_pool() const;

    // The commands from address to the first end command (included), at most max.
    std::vector<Command> list_at(u32 address, u32 max = 4096) const;

private:
    u32 next_description_ = descriptions_at;
};

} // namespace menu_test
