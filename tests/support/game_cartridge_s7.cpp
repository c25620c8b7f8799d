// S7's data: the menus' first screen, panel 0, with one item of a default
// kind: the item's image of the archive on a quad of four template vertices,
// drawn by the model's own list. A player walks on from it through screens of
// items of the same kind: A on the first screen's item leads to the walk
// screen, whose two items stand side by side (the D-pad's left and right go
// from one to the other); A on either leads on to a screen of its own, and B
// goes back the way it came. These screens have no enter, stay or idle
// actions. The other panels have no items. The camera path, the layout
// constants and the panel pose as the menu world gives them, and the fixed
// lists the item nodes call.
#include "game_cartridge_parts.hpp"

#include "image_files.hpp"
#include "menu_layout_data.hpp"

#include "game/menu/drawers.hpp"
#include "game/menu/frame/guest_vertex.hpp"
#include "game/menu/item_description.hpp"
#include "game/menu/frame/item_model.hpp"
#include "game/menu/frame/life_cycle.hpp"
#include "game/menu/menu_panel.hpp"
#include "game/menu/frame/panel_description.hpp"
#include "game/menu/frame/panels.hpp"

#include <array>
#include <bit>

namespace game_cartridge {

namespace {

namespace panels = game::menu_panels;
namespace pdesc = game::panel_description;
namespace desc = game::item_description;
namespace model = game::item_model;
namespace vertex = game::guest_vertex;

// The item: a default kind whose entry of the image table names the menu's image.
constexpr u16 item_kind = 0x0003;
constexpr u16 item_size = 64;

// A square of 64 units a side around the item's position, the image's 64 x 32
// texels across it, white. The drawer spans its quad from corner 2 (left, top)
// to corner 3 (right, bottom), top the lower y as in the game's own quads.
void put_quad(GuestMachine& m, u32 at) {
    const std::int16_t corners[4][2] = {{32, -32}, {-32, 32}, {-32, -32}, {32, 32}};
    const std::int16_t texels[4][2] = {{64, 0}, {0, 32}, {0, 0}, {64, 32}};
    for (u32 v = 0; v < 4; v++) {
        const u32 p = at + vertex::size * v;
        m.put_u16(p + vertex::x, static_cast<u16>(corners[v][0]));
        m.put_u16(p + vertex::y, static_cast<u16>(corners[v][1]));
        m.put_u16(p + vertex::z, 0);
        m.put_u16(p + vertex::s, static_cast<u16>(texels[v][0] * vertex::texel));
        m.put_u16(p + vertex::t, static_cast<u16>(texels[v][1] * vertex::texel));
        m.put_bytes(p + vertex::red, {0xFF, 0xFF, 0xFF, 0xFF});
    }
}

// The model's own list: the texel's colour, then the drawer's quad (top
// left, top right, bottom left, bottom right) as two triangles, 0-1-3 and
// 0-3-2, which face the camera: the frame's back-face culling keeps them.
constexpr u32 quad_list_commands = 4;
void put_quad_list(GuestMachine& m, u32 at) {
    m.put_words(at, {0xE7000000, 0,          // pipe sync
                     0xFCFF97FF, 0xFF2CFE7F, // colour from the texel, alpha texel x primitive
                     0x06000206, 0x00000604, // two triangles, indices doubled
                     0xDF000000, 0});
}

// Item `self` of its panel, of the default kind at (x, 120), whose A leads to
// screen `action`; left and right reach item `other` (itself on a panel of
// one item: no move), up and down stay.
void put_item(GuestMachine& m, u32 at, u16 x, u16 action, u8 self, u8 other) {
    m.put_u16(at + desc::x, x);
    m.put_u16(at + desc::y, 120);
    m.put_u16(at + desc::scale, item_size);
    m.put_u16(at + desc::kind, item_kind);
    m.put_u16(at + desc::linked, static_cast<u16>(desc::no_link));
    m.put_u16(at + desc::action, action);
    m.put_u8(at + desc::up, self);
    m.put_u8(at + desc::down, self);
    m.put_u8(at + desc::left, other);
    m.put_u8(at + desc::right, other);
}

} // namespace

void put_s7(Parts& p, Pool& pool) {
    GuestMachine& m = p.m;
    // The camera 487 units in front of the first panel's item (which the
    // panel's pose places near (245, 9, 13)), turned to face it, unrolled.
    put_layout_table(m, pool, game::menu::layout_table, {245, 9, 500, 0, 180, 0});
    for (u32 n = 0; n < menu_test::k_values.size(); n++) {
        m.put_u64(panels::k_constants[n], std::bit_cast<std::uint64_t>(menu_test::k_values[n]));
    }
    for (u32 n = 0; n < menu_test::pose.size(); n++) {
        m.put_u16(panels::panel_pose + 2 * n, static_cast<u16>(menu_test::pose[n]));
    }

    const u32 quad = pool.take(4 * vertex::size);
    put_quad(m, quad);
    const u32 quad_list = pool.take(quad_list_commands * 8);
    put_quad_list(m, quad_list);
    m.put_u32(model::at(0) + model::display_list, quad_list);
    m.put_u32(model::at(0) + model::vertices, quad);
    m.put_u16(model::at(0) + model::vertex_count, 4);
    m.put_u16(model::at(0) + model::depth, 10);

    // The first screen's item, the walk screen's two (the D-pad's left and
    // right go from one to the other), and one item each for the screens A
    // leads to from them, where A keeps the screen.
    const u32 first_item = pool.take(desc::size, 4);
    put_item(m, first_item, 240, walk_screen, 0, 0);
    const u32 walk_items = pool.take(2 * desc::size, 4);
    put_item(m, walk_items, 240, walk_screens[0], 0, 1);
    put_item(m, walk_items + desc::size, 360, walk_screens[1], 1, 0);
    std::array<u32, walk_screens.size()> last_items{};
    for (std::size_t n = 0; n < walk_screens.size(); n++) {
        last_items[n] = pool.take(desc::size, 4);
        put_item(m, last_items[n], 240, walk_screens[n], 0, 0);
    }
    m.put_u16(game::menu_drawers::image_files + 2 * item_kind, menu_image);
    p.rom.put_file(menu_image, overlay_a_test::indexed_image(64, 32, 8, 256));

    const u32 no_items = pool.take(desc::size, 4);
    for (u32 i = 0; i < game::menu_panel::count; i++) {
        const u32 d = pdesc::at(i);
        u32 items = no_items;
        u8 count = 0;
        if (i == 0) {
            items = first_item;
            count = 1;
        } else if (i == walk_screen) {
            items = walk_items;
            count = 2;
        }
        for (std::size_t n = 0; n < walk_screens.size(); n++) {
            if (i == walk_screens[n]) {
                items = last_items[n];
                count = 1;
            }
        }
        m.put_u32(d + pdesc::items, items);
        m.put_u8(d + pdesc::item_count, count);
    }
    m.put_u16(panels::presets + panels::preset_screen, panels::presets_end);
}

} // namespace game_cartridge
