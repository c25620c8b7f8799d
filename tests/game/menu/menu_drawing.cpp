/*
 * Starts a menu, runs one frame and lets a test read back what a single drawing call added to the
 * display list and the vertex pool. The constructor and mark() store the two write pointers;
 * draw() runs a guest routine on the list, and the reading helpers decode from the stored
 * positions up to the present ones. Mark and reading belong in the same frame, because the list
 * and pool alternate between two halves.
 */
#include "menu_drawing.hpp"

#include "game/menu/frame/draw_words.hpp"
#include "game/menu/frame/item_model.hpp"
#include "game/menu/frame/life_cycle.hpp"
#include "game/menu/menu_item.hpp"
#include "game/menu/frame/texture_image.hpp"
#include "game/overlay_a/images/image_emitters.hpp"

namespace menu_test {

namespace draw = game::menu_draw;
namespace mi = game::menu_item;
namespace image = game::texture_image;

// The table goes in before the first frame runs, and the mark comes last so that the frame's own
// drawing is not counted.
MenuDrawing::MenuDrawing() {
    for (u32 i = 0; i < 16; i++) {
        w.put_u32(game::image_emitters::coordinate_table + 4 * i, static_cast<u32>(pulse(static_cast<s32>(i))));
    }
    w.describe(0, std::vector<ItemSpec>(4, ItemSpec{}));
    w.put_u16(game::menu::entry_mode, 0);
    w.init();
    w.frame();
    mark();
}

void MenuDrawing::mark() {
    list_from = w.u32_at(draw::list_write);
    pool_from = w.u32_at(draw::vertex_write);
}

u32 MenuDrawing::draw(zarn::GuestFunction* f, std::initializer_list<u32> rest) {
    // The first argument is the address of the word holding the write pointer, not the pointer
    // itself, so the routine can advance it. The rest may hold up to five words.
    std::vector<u32> args{draw::list_write};
    args.insert(args.end(), rest.begin(), rest.end());
    switch (args.size()) {
    case 1: return w.call(f, {args[0]});
    case 2: return w.call(f, {args[0], args[1]});
    case 3: return w.call(f, {args[0], args[1], args[2]});
    case 4: return w.call(f, {args[0], args[1], args[2], args[3]});
    case 5: return w.call(f, {args[0], args[1], args[2], args[3], args[4]});
    default: return w.call(f, {args[0], args[1], args[2], args[3], args[4], args[5]});
    }
}

std::vector<Command> MenuDrawing::appended() const {
    return d.commands(list_from, w.u32_at(draw::list_write));
}

u32 MenuDrawing::vertices_taken() const {
    // A vertex takes 16 bytes, so a pointer 48 bytes further on means three vertices.
    return (w.u32_at(draw::vertex_write) - pool_from) / 16;
}

std::vector<Vertex> MenuDrawing::pool() const {
    return d.vertices(pool_from, vertices_taken());
}

std::vector<Corner> MenuDrawing::pool_corners() const {
    return d.corners(pool_from, vertices_taken());
}

u32 MenuDrawing::texture_image(u32 at, s16 row_width, s16 height, s16 drawn_width, u16 flags, u32 texels) {
    w.put_u32(at + image::texels, texels);
    w.put_u16(at + image::row_width, static_cast<u16>(row_width));
    w.put_u16(at + image::height, static_cast<u16>(height));
    w.put_u16(at + image::drawn_width, static_cast<u16>(drawn_width));
    w.put_u16(at + image::flags, flags);
    return at;
}

u32 MenuDrawing::pair(u32 at, s32 first, s32 second) {
    w.put_u32(at, static_cast<u32>(first));
    w.put_u32(at + 4, static_cast<u32>(second));
    return at;
}

std::pair<s32, s32> MenuDrawing::pair_at(u32 at) const {
    return {static_cast<s32>(w.u32_at(at)), static_cast<s32>(w.u32_at(at + 4))};
}

u32 MenuDrawing::item(u16 kind, u8 model) {
    // The same item is used each time, so a second call changes the item returned by the first.
    const u32 it = w.item(0, 0);
    w.put_u16(it + mi::kind, kind);
    w.put_u32(it + mi::model, game::item_model::at(model));
    w.put_u8(it + mi::alpha, 255);
    w.put_u8(it + mi::shade, 0);
    w.put_u16(it + mi::highlight, 0);
    return it;
}

void MenuDrawing::put_template(u32 model, u32 k, s16 x, s16 y, s16 s, s16 t) {
    // Position is at offsets 0 and 2, texture coordinates at 8 and 10; the vertex's other bytes
    // keep their values.
    const u32 v = model_vertices(model) + 16 * k;
    w.put_u16(v + 0, static_cast<u16>(x));
    w.put_u16(v + 2, static_cast<u16>(y));
    w.put_u16(v + 8, static_cast<u16>(s));
    w.put_u16(v + 10, static_cast<u16>(t));
}

u32 MenuDrawing::cached_file(u32 id, u32 width, u32 height) {
    w.put_file(id, indexed_image(width, height, 4, 16));
    // The first request comes before the frame's end, and the header is taken from the second
    // request after it.
    w.image(static_cast<s32>(id));
    w.end_frame();
    const u32 header = w.image(static_cast<s32>(id));
    EXPECT_NE(header, 0u) << "file " << id;
    return header;
}

u32 MenuDrawing::list_half() const {
    // Only the lowest parity bit counts: parity 3 selects the second half.
    return w.u32_at(draw::list_area) + (w.u32_at(draw::parity) & 1) * draw::list_half;
}

u32 MenuDrawing::vertex_half() const {
    return w.u32_at(draw::vertex_pool) + (w.u32_at(draw::parity) & 1) * draw::vertex_half;
}

} // namespace menu_test
