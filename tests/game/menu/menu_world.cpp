/*
 * Builds the guest memory a menu needs to start and run frames, and defines the link-level wraps
 * that log calls between guest functions. The MenuWorld constructor clears the shared neighbours()
 * record, loads the sub-overlay and writes neutral data; a test then describes panels and presets,
 * sets answers, and calls init() and frame(). Calls that reach a wrap are stored in
 * neighbours().calls before anything else happens, after which the wrap answers from the test's
 * settings, draws a mark or runs the real function. Tests read the result through calls_of,
 * call_names and list_at.
 */
#include "menu_world.hpp"

#include "../sdk/sdk_fixture.hpp"

#include "game/functions.hpp"
#include "game/menu/item_description.hpp"
#include "game/menu/frame/item_model.hpp"
#include "game/kernel/graphics/graphics.hpp"
#include "game/overlay_a/background/background_set.hpp"
#include "game/overlay_a/characters/character_items.hpp"
#include "game/menu/frame/draw_words.hpp"
#include "game/menu/picker_drawers.hpp"
#include "game/menu/frame/layers.hpp"
#include "game/menu/frame/life_cycle.hpp"
#include "game/menu/frame/panels.hpp"
#include "game/menu/menu_item.hpp"
#include "game/overlay_a/background/background_scene.hpp"
#include "game/menu/menu_panel.hpp"
#include "game/overlay_a/images/draw_requests.hpp"
#include "game/overlay_a/scene/scene_models.hpp"
#include "game/menu/frame/panel_description.hpp"
#include "game/sdk/matrix.hpp"

#include <gtest/gtest.h>

#include <numbers>

namespace menu_test {

namespace menu = game::menu;
namespace panels = game::menu_panels;
namespace pdesc = game::panel_description;
namespace desc = game::item_description;
namespace model = game::item_model;

// One record for the whole program, because the wraps are free functions that get no world to look
// in. It is created on first use, and the reference stays valid when a new world resets the
// contents.
Neighbours& neighbours() {
    static Neighbours n;
    return n;
}

// Returns copies, so the result stays usable while further guest calls extend the log. The name is
// the plain function name, such as "func_8013E0D8", not the mangled symbol.
std::vector<Call> calls_of(const std::string& name) {
    std::vector<Call> all;
    for (const Call& c : neighbours().calls) {
        if (c.name == name) {
            all.push_back(c);
        }
    }
    return all;
}

std::vector<std::string> call_names() {
    std::vector<std::string> names;
    for (const Call& c : neighbours().calls) {
        names.push_back(c.name);
    }
    return names;
}

MenuWorld::MenuWorld() {
    // Drops the calls and answers of an earlier world. Answers, drawer settings and the main_logic
    // callback must therefore be set after the world is constructed, or they are lost here.
    neighbours() = Neighbours{};
    load_sub_overlay(SubOverlay::s7);
    start();
    sdk_test::place_smooth_trig(*this);
    // Pi / 180 is about 0.01745, the radians in one degree.
    put_f32(game::sdk::rotate_angle_scale, static_cast<float>(std::numbers::pi / 180.0));
    put_u32(game::graphics::draw_node_pool, node_pool);
    put_u16(game::graphics::node_count, 0);
    put_u16(game::graphics::object_count, 0);

    // Each constant has its own address in k_constants, paired by index with its value; they are
    // not assumed to lie side by side.
    for (u32 n = 0; n < k_values.size(); n++) {
        put_f64(panels::k_constants[n], k_values[n]);
    }
    // Signed values go in as their 16-bit pattern, so -5 would be stored as 0xFFFB.
    for (u32 n = 0; n < pose.size(); n++) {
        put_u16(panels::panel_pose + 2 * n, static_cast<u16>(pose[n]));
    }
    // Model 1, for instance, gets its own list at model_lists_at, vertices at vertices_at + 0x400,
    // 3 vertices and depth -5. A list of 0 marks a model without one.
    for (u32 n = 0; n < models.size(); n++) {
        const u32 m = model::at(n);
        put_u32(m + model::display_list, models[n].list);
        put_u32(m + model::vertices, model_vertices(n));
        put_u16(m + model::vertex_count, models[n].vertex_count);
        put_u16(m + model::depth, static_cast<u16>(models[n].depth));
    }
    // Overlay A's front-layer state as its list set-up leaves it.
    fill_bytes(text_panels_at, 0, 96 * 12);
    put_u32(game::draw_requests::fade_table, text_panels_at);
    put_u32(game::background_scene::sequence_value, 0xFFFFFFFFu);
    put_u32(game::background_scene::sequence_next, 0xFFFFFFFFu);
    // An empty description doesn't move next_description_, so every panel starts out pointing at
    // descriptions_at with a count of 0, and the first panel a test describes still gets its items
    // there.
    for (u32 i = 0; i < game::menu_panel::count; i++) {
        describe(i, {});
    }
    put_presets({});
    // The slot column's layouts: one row list without rows.
    for (u32 i = 0; i <= game::menu_slot_column::last_layout; i++) {
        // All layouts share the one row list. last_layout is an index, not a count, hence the
        // inclusive bound in the loop.
        put_u32(game::menu_slot_column::layouts + game::menu_slot_column::layout_size * i, slot_rows_at);
    }
    // Overlay A's choice data as loaded: no categories, every choice record 0, all zero.
    put_u32(game::character_items::choice_list_file, choice_data_at);
    put_u32(game::character_items::choice_index_file, choice_data_at + 0x100);
    put_u32(game::character_items::choice_records, choice_records_at);
    // The layout table: one path to screen 0 whose channels stand still.
    put_u32(game::menu::layout_table, layout_path_at);
    put_u16(game::menu::layout_table + 4, 0);
    put_u16(game::menu::layout_table + 6, 0);
    put_u32(game::menu::layout_table + 8, 0);
    // The six pointers fill bytes 0 to 0x17 of the path and the six single bytes follow from 0x18.
    // For i = 5 the pointer is at 0x14 and the byte at 0x1D. All six pointers lead to the same
    // pair of zero halfwords at 0x20, so changing that pair changes every channel.
    for (u32 i = 0; i < 6; i++) {
        put_u32(layout_path_at + 4 * i, layout_path_at + 0x20);
        put_u8(layout_path_at + 0x18 + i, 1);
    }
    put_halves(layout_path_at + 0x20, {0, 0});
    // Background set 1 is shown; its banner has no images.
    put_u32(game::background_scene::current_set, banner_set);
    put_u32(game::scene_models::current_descriptor, game::background_scene::set_record(banner_set));
    put_u32(game::background_scene::set_record(banner_set) + game::background_set::banner_entries, banner_at);
    put_halves(banner_at, {0, 0, 0, 0, 0, 0});
}

MenuWorld::~MenuWorld() = default;

// A panel holds only the address of its first item description and a count, so its items are
// written as one unbroken block. Blocks follow each other in call order: after a panel with two
// items, the next block starts two desc::size further on. Describing a panel again writes a new
// block and repoints the panel, leaving the old one in place. The count is stored in a byte, so a
// panel can have at most 255 items.
void MenuWorld::describe(u32 panel, const std::vector<ItemSpec>& items, u8 selected, u8 first_extra, s8 screen_code) {
    const u32 d = pdesc::at(panel);
    put_u32(d + pdesc::items, next_description_);
    put_u8(d + pdesc::first_extra, first_extra);
    put_u8(d + pdesc::item_count, static_cast<u8>(items.size()));
    put_u8(d + pdesc::selected, selected);
    put_u8(d + pdesc::screen_code, static_cast<u8>(screen_code));
    for (const ItemSpec& s : items) {
        const u32 e = next_description_;
        put_u16(e + desc::x, static_cast<u16>(s.x));
        put_u16(e + desc::y, static_cast<u16>(s.y));
        put_u16(e + desc::scale, static_cast<u16>(s.size));
        put_bytes(e + desc::up, {0, 0, 0, 0});
        put_u16(e + desc::kind, s.kind);
        put_u16(e + desc::extra, s.extra);
        put_u8(e + desc::model, s.model);
        put_u8(e + desc::value_type, s.type);
        // The default of -1 is stored as 0xFFFF.
        put_u16(e + desc::linked, static_cast<u16>(s.linked));
        put_u16(e + desc::action, static_cast<u16>(s.action));
        put_u16(e + desc::flags, s.flags);
        next_description_ += desc::size;
    }
}

// Starts at the head of the list each time, so a call replaces the earlier presets instead of
// adding to them. Each entry is screen, item and value, with the value cut to its low byte.
void MenuWorld::put_presets(const std::vector<std::array<u16, 3>>& entries) {
    u32 e = panels::presets;
    for (const auto& entry : entries) {
        put_u16(e + panels::preset_screen, entry[0]);
        put_u16(e + panels::preset_item, entry[1]);
        put_u8(e + panels::preset_value, static_cast<u8>(entry[2]));
        e += panels::preset_size;
    }
    // Only the screen halfword of the closing entry is written. When a shorter list replaces a
    // longer one, the old entries stay in memory beyond this end.
    put_u16(e + panels::preset_screen, panels::presets_end);
}

void MenuWorld::init() {
    call_address(menu::init_stub);
}

u32 MenuWorld::frame() {
    return call_address(menu::frame_stub);
}

void MenuWorld::exit() {
    call_address(menu::exit_stub);
}

u32 MenuWorld::panel(u32 n) const {
    return game::menu_panel::at(n);
}

// Reads the panel's item pointer anew on each call, so it gives a usable address only once the
// panel has been given its items. The index j is not checked against the item count.
u32 MenuWorld::item(u32 panel, u32 j) const {
    return u32_at(game::menu_panel::at(panel) + game::menu_panel::items) + game::menu_item::size * j;
}

// Gives the pool's address as stored in the menu's pointer word, not the address of that word;
// slot_pool does the same.
u32 MenuWorld::item_pool() const {
    return u32_at(menu::item_pool);
}

u32 MenuWorld::slot_pool() const {
    return u32_at(menu::slot_pool);
}

// Commands are 8 bytes each. Three commands and an end command give four entries; without an end
// command the result has exactly max entries. Calls into other display lists are returned as plain
// commands and not followed.
std::vector<Command> MenuWorld::list_at(u32 address, u32 max) const {
    std::vector<Command> all;
    for (u32 i = 0; i < max; i++) {
        const Command c{u32_at(address + 8 * i), u32_at(address + 8 * i + 4)};
        all.push_back(c);
        if (c.w0 == 0xDF000000u) {
            break;
        }
    }
    return all;
}

} // namespace menu_test

// ---- Stand-ins ----

namespace {

using namespace menu_test;

// The first four arguments travel in registers; the fifth and sixth lie at sp + 16 and sp + 20,
// above the 16 bytes the calling convention reserves for the first four. Six words are stored for
// every call, so for a function with fewer arguments the last ones are just what happened to be
// there. Wraps must record before running the real function, which may change these registers.
void record(const char* name, u8* rdram, guest_context* ctx) {
    const u32 sp = guest::reg_u32(ctx, guest::sp);
    neighbours().calls.push_back(
        {name,
         {guest::reg_u32(ctx, guest::a0), guest::reg_u32(ctx, guest::a1), guest::reg_u32(ctx, guest::a2),
          guest::reg_u32(ctx, guest::a3), guest::read_u32(rdram, sp + 16), guest::read_u32(rdram, sp + 20)}});
}

// With answers {1, 2, 3} successive calls give 1, 2, 3, 3 and so on, because the last value is
// never removed. A missing or empty list gives 0. v0 is written in every case, so whatever it held
// before is gone.
void answer(const char* name, guest_context* ctx) {
    auto& answers = neighbours().answers;
    auto it = answers.find(name);
    u32 value = 0;
    if (it != answers.end() && !it->second.empty()) {
        value = it->second.front();
        if (it->second.size() > 1) {
            it->second.erase(it->second.begin());
        }
    }
    guest::set_reg(ctx, guest::v0, value);
}

// Appends {w0, w1} through the list word at a0.
void append(u8* rdram, guest_context* ctx, u32 w0, u32 w1) {
    // a0 holds the address of the word that contains the write position, not the position itself.
    // Moving that word on by 8 lets the caller continue behind the new command.
    const u32 word = guest::reg_u32(ctx, guest::a0);
    const u32 at = guest::read_u32(rdram, word);
    guest::write_u32(rdram, at, w0);
    guest::write_u32(rdram, at + 4, w1);
    guest::write_u32(rdram, word, at + 8);
}

// Stands in for a drawer: a1 is the item, and the mark carries the high byte of its kind. An item
// of kind 0x6801 gives {0x0D000068, item address}, which a test can find in the finished list.
void draw(const char* name, u8* rdram, guest_context* ctx) {
    record(name, rdram, ctx);
    const u32 it = guest::reg_u32(ctx, guest::a1);
    const u32 kind = guest::read_u16(rdram, it + game::menu_item::kind);
    append(rdram, ctx, drawer_mark | (kind >> 8), it);
    // Filler commands are numbered in their second word: a fill of 2 appends {0, 0} and {0, 1}.
    // This lets a test make the command list as long as it needs.
    for (u32 n = 0; n < neighbours().drawer_fill; n++) {
        append(rdram, ctx, 0, n);
    }
    // Vertices take 16 bytes each, so 3 of them move the write position by 48. Only the position
    // moves; no vertex data is written.
    const u32 vertices = guest::read_u32(rdram, game::menu_draw::vertex_write);
    guest::write_u32(rdram, game::menu_draw::vertex_write, vertices + 16 * neighbours().drawer_vertices);
}

} // namespace

// Gives other source files access to record and answer, which are local to this one.
// MENU_ANSWERING_WRAP expands to calls of this function and of record_call.
void menu_test::stand_in_call(const char* name, u8* rdram, guest_context* ctx) {
    record(name, rdram, ctx);
    answer(name, ctx);
}

// Leaves v0 alone, since the real function runs next and sets its own result.
void menu_test::record_call(const char* name, u8* rdram, guest_context* ctx) {
    record(name, rdram, ctx);
}

// Defines fn itself instead of a wrap around it, so it suits only functions that have no other
// definition in the program. The name in the log and in the answers is the identifier as written.
#define MENU_STAND_IN(fn)                    \
    void fn(u8* rdram, guest_context* ctx) { \
        record(#fn, rdram, ctx);             \
        answer(#fn, ctx);                    \
    }
// Overlay A's save copies are written: calls to them are recorded at the link
// and go on to the real ones.
#define MENU_RECORDING_WRAP(mangled, fn)                              \
    extern "C" void __real_##mangled(u8* rdram, guest_context* ctx);  \
    extern "C" void __wrap_##mangled(u8* rdram, guest_context* ctx) { \
        record(#fn, rdram, ctx);                                      \
        __real_##mangled(rdram, ctx);                                 \
    }
// Each wrap needs the linker's --wrap option for its symbol: calls to the symbol then go to
// __wrap_ and __real_ reaches the original. The first argument is the mangled C++ name, in which
// 13 is the length of the function name and PhP13guest_context its parameters, so a name with a
// suffix such as _s7 needs 16. Calls that the compiler resolves inside the defining source file
// don't pass through the linker and are not recorded.
MENU_RECORDING_WRAP(_Z13func_800F1D08PhP13guest_context, func_800F1D08)
MENU_RECORDING_WRAP(_Z13func_800F1190PhP13guest_context, func_800F1190)
// So are the drawers the dispatch tests follow.
MENU_RECORDING_WRAP(_Z13func_8012E514PhP13guest_context, func_8012E514)
MENU_RECORDING_WRAP(_Z13func_8012F2D4PhP13guest_context, func_8012F2D4)
MENU_RECORDING_WRAP(_Z13func_8012FD1CPhP13guest_context, func_8012FD1C)
// The text panels and the glyph, icon and picture drawers.
MENU_RECORDING_WRAP(_Z13func_8012AFBCPhP13guest_context, func_8012AFBC)
MENU_RECORDING_WRAP(_Z13func_80129E80PhP13guest_context, func_80129E80)
MENU_RECORDING_WRAP(_Z13func_80135AD4PhP13guest_context, func_80135AD4)
MENU_RECORDING_WRAP(_Z13func_80135D84PhP13guest_context, func_80135D84)
MENU_RECORDING_WRAP(_Z13func_80136F28PhP13guest_context, func_80136F28)
// The text window and the framed name plate.
MENU_RECORDING_WRAP(_Z13func_80133CCCPhP13guest_context, func_80133CCC)
MENU_RECORDING_WRAP(_Z13func_801336A4PhP13guest_context, func_801336A4)
// The colour reel, option box and option list drawers.
MENU_RECORDING_WRAP(_Z13func_80139C6CPhP13guest_context, func_80139C6C)
MENU_RECORDING_WRAP(_Z13func_80139E78PhP13guest_context, func_80139E78)
MENU_RECORDING_WRAP(_Z13func_8013A2D0PhP13guest_context, func_8013A2D0)
MENU_RECORDING_WRAP(_Z13func_8013BF9CPhP13guest_context, func_8013BF9C)
MENU_RECORDING_WRAP(_Z13func_8013C2B8PhP13guest_context, func_8013C2B8)
MENU_RECORDING_WRAP(_Z13func_8013CFD4PhP13guest_context, func_8013CFD4)
MENU_RECORDING_WRAP(_Z13func_8013B298PhP13guest_context, func_8013B298)
// The key grid, row, bracket, image box and empty drawers.
MENU_RECORDING_WRAP(_Z13func_80137978PhP13guest_context, func_80137978)
MENU_RECORDING_WRAP(_Z13func_801382ECPhP13guest_context, func_801382EC)
MENU_RECORDING_WRAP(_Z13func_80137D4CPhP13guest_context, func_80137D4C)
MENU_RECORDING_WRAP(_Z13func_80137668PhP13guest_context, func_80137668)
MENU_RECORDING_WRAP(_Z13func_80137980PhP13guest_context, func_80137980)
MENU_RECORDING_WRAP(_Z13func_80137988PhP13guest_context, func_80137988)
MENU_RECORDING_WRAP(_Z13func_80138B20PhP13guest_context, func_80138B20)
MENU_RECORDING_WRAP(_Z13func_80136310PhP13guest_context, func_80136310)
MENU_RECORDING_WRAP(_Z13func_801382F4PhP13guest_context, func_801382F4)
MENU_RECORDING_WRAP(_Z13func_801382FCPhP13guest_context, func_801382FC)
MENU_RECORDING_WRAP(_Z13func_8013F9B4PhP13guest_context, func_8013F9B4)
// The menu's own, written: recorded on the way.
MENU_RECORDING_WRAP(_Z13func_80120648PhP13guest_context, func_80120648)
MENU_RECORDING_WRAP(_Z13func_80145BB8PhP13guest_context, func_80145BB8)
MENU_RECORDING_WRAP(_Z13func_8011F5DCPhP13guest_context, func_8011F5DC)
MENU_RECORDING_WRAP(_Z16func_801208C8_s7PhP13guest_context, func_801208C8_s7)
MENU_RECORDING_WRAP(_Z13func_80142738PhP13guest_context, func_80142738)
MENU_RECORDING_WRAP(_Z13func_80148F70PhP13guest_context, func_80148F70)
MENU_RECORDING_WRAP(_Z13func_80157F74PhP13guest_context, func_80157F74)
MENU_RECORDING_WRAP(_Z13func_80157FE0PhP13guest_context, func_80157FE0)
MENU_RECORDING_WRAP(_Z13func_801507A4PhP13guest_context, func_801507A4)
MENU_RECORDING_WRAP(_Z13func_8014A2ECPhP13guest_context, func_8014A2EC)
MENU_RECORDING_WRAP(_Z13func_80153828PhP13guest_context, func_80153828)
MENU_RECORDING_WRAP(_Z13func_8015394CPhP13guest_context, func_8015394C)

// Overlay A's camera and banner are written: recorded at the link, then run.
MENU_RECORDING_WRAP(_Z13func_800EE220PhP13guest_context, func_800EE220)
MENU_RECORDING_WRAP(_Z13func_800EE92CPhP13guest_context, func_800EE92C)
MENU_RECORDING_WRAP(_Z13func_800EE730PhP13guest_context, func_800EE730)
MENU_RECORDING_WRAP(_Z13func_800EEA14PhP13guest_context, func_800EEA14)
MENU_RECORDING_WRAP(_Z13func_800EB27CPhP13guest_context, func_800EB27C)
MENU_RECORDING_WRAP(_Z13func_8015E0D4PhP13guest_context, func_8015E0D4)
MENU_RECORDING_WRAP(_Z13func_8015E114PhP13guest_context, func_8015E114)
MENU_RECORDING_WRAP(_Z13func_8015E4C4PhP13guest_context, func_8015E4C4)

// The main logic calls neighbours not written yet: the frame and drawing
// tests take this stand-in in its place at the link.
extern "C" void __wrap__Z13func_801255E4PhP13guest_context(u8* rdram, guest_context* ctx) {
    // Without a callback the call is only logged and the guest state stays as it is. The callback
    // runs after the call is recorded, so it already finds it in the log.
    record("func_801255E4", rdram, ctx);
    if (neighbours().main_logic != nullptr) {
        neighbours().main_logic(rdram, ctx);
    }
}

// The menu reset is written: recorded at the link, then run.
MENU_RECORDING_WRAP(_Z13func_80140FA0PhP13guest_context, func_80140FA0)
// The entry screen's opener, input step and cursor character are written:
// recorded at the link, answering what a case set (or 0 in a world without
// panel 23's items), else run.
constexpr u32 entry_items = game::menu_panel::at(23) + game::menu_panel::items;
// An answer set by the test wins even when panel 23 has items. Without one, a zero item pointer
// gives 0 and keeps the real code from working on items that don't exist. An empty answer list
// counts as no answer here, whereas MENU_ANSWERING_WRAP takes any entry in the map as one.
#define MENU_ENTRY_SCREEN_WRAP(mangled, fn)                                                                          \
    extern "C" void __real_##mangled(u8* rdram, guest_context* ctx);                                                 \
    extern "C" void __wrap_##mangled(u8* rdram, guest_context* ctx) {                                                \
        record(#fn, rdram, ctx);                                                                                     \
        auto it = neighbours().answers.find(#fn);                                                                    \
        if ((it != neighbours().answers.end() && !it->second.empty()) || guest::read_u32(rdram, entry_items) == 0) { \
            answer(#fn, ctx);                                                                                        \
            return;                                                                                                  \
        }                                                                                                            \
        __real_##mangled(rdram, ctx);                                                                                \
    }
MENU_ENTRY_SCREEN_WRAP(_Z13func_80159764PhP13guest_context, func_80159764)
MENU_ENTRY_SCREEN_WRAP(_Z13func_8015733CPhP13guest_context, func_8015733C)
// The character under the text window's cursor: a zero byte in the fixture's
// memory while panel 23 has no items, unless a test answers one.
extern "C" void __real__Z13func_801564A0PhP13guest_context(u8* rdram, guest_context* ctx);
// Tries three sources in order: the test's answer, the fixed zero byte when panel 23 has no items,
// then the real function. The result is an address, so even the empty case must give one that can
// be read.
extern "C" void __wrap__Z13func_801564A0PhP13guest_context(u8* rdram, guest_context* ctx) {
    record("func_801564A0", rdram, ctx);
    answer("func_801564A0", ctx);
    // A 0 can't be told from a missing answer, so a test that sets 0 falls through to the cases
    // below.
    if (guest::reg_u32(ctx, guest::v0) != 0) {
        return;
    }
    if (guest::read_u32(rdram, entry_items) == 0) {
        guest::set_reg(ctx, guest::v0, no_character_at);
        return;
    }
    // answer changed only v0, so the real function still finds its arguments in the registers as
    // the caller left them.
    __real__Z13func_801564A0PhP13guest_context(rdram, ctx);
}

// A drawer whose output the dispatch tests control (its mark, then as many
// commands and vertices as a test asks): the slot name card's drawer, taken in
// its place at the link by the tests that wrap it.
#define MENU_MARK_DRAWER(mangled, fn)                                 \
    extern "C" void __wrap_##mangled(u8* rdram, guest_context* ctx) { \
        draw(#fn, rdram, ctx);                                        \
    }
// No __real_ symbol is declared, so the wrapped drawer's own code doesn't run. The answers map
// isn't consulted either; the output is set through drawer_fill and drawer_vertices.
MENU_MARK_DRAWER(_Z13func_8013E0D8PhP13guest_context, func_8013E0D8)
