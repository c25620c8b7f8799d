// S6's data: the intro as one step that never ends by itself, showing one
// still picture from the archive over the cleared screen while the music
// plays; its picture program lets A or START end it once the step has run two
// seconds. The camera path, the backdrop and the fixed display lists S6 calls.
#include "game_cartridge_parts.hpp"

#include "image_files.hpp"

#include "game/overlay_a/background/screen_layout_table.hpp"
#include "game/s6/cast_slots.hpp"
#include "game/s6/entry.hpp"
#include "game/s6/s6_backdrop_entry.hpp"
#include "game/s6/s6_picture_def.hpp"
#include "game/s6/s6_scene_entry.hpp"
#include "game/s6/s6_step_record.hpp"
#include "game/s6/step_machine.hpp"

namespace game_cartridge {

namespace {

namespace steps = game::s6_steps;
namespace record = game::s6_step_record;
namespace scene = game::s6_scene_entry;
namespace picture = game::s6_picture_def;
namespace layout = game::screen_layout_table;
namespace path = game::layout_path;

// The scene entry of the intro's step: its index is also its picture
// program, and program 1 sets the skip flag from selection 60 on; the bound
// holds the selection there, where node 0 shows at full level.
constexpr u32 intro_entry = 1;
constexpr u16 intro_bound = 60;

} // namespace

void put_layout_table(GuestMachine& m, Pool& pool, u32 table, const CameraKeys& values) {
    static_assert(std::tuple_size_v<CameraKeys> == path::channel_count);
    const u32 p = pool.take(path::key_counts + path::channel_count, 4);
    for (u32 i = 0; i < path::channel_count; i++) {
        const u32 keys = pool.take(path::key_size, 4);
        m.put_u32(p + path::keys + 4 * i, keys);
        m.put_u8(p + path::key_counts + i, 1);
        m.put_u16(keys + path::key_value, static_cast<u16>(static_cast<std::int16_t>(values[i])));
        m.put_u16(keys + path::key_time, 0);
    }
    m.put_u32(table + layout::path, p);
    m.put_u16(table + layout::from_screen, 0);
    m.put_u16(table + layout::to_screen, 0);
    m.put_u32(table + layout::entry_size + layout::path, 0);
}

void put_s6(Parts& p, Pool& pool) {
    GuestMachine& m = p.m;
    // The intro draws no 3D scene: a camera at (0, 150, 500) facing down the z axis.
    put_layout_table(m, pool, game::s6_entry::layout_table, {0, 150, 500, 0, 180, 0});

    // The picture: an 8-bit image of the archive, centred, unscaled.
    const u32 def = pool.take(picture::size, 4);
    m.put_u16(def + picture::key, intro_image);
    m.put_u16(def + picture::width, intro_image_width);
    m.put_u16(def + picture::height, intro_image_height);
    m.put_u16(def + picture::offset, (240 - intro_image_height) / 2);
    m.put_u16(def + picture::visible_width, intro_image_width);
    m.put_u16(def + picture::flags, picture::from_cache | picture::unscaled | picture::centred);
    p.rom.put_file(intro_image, overlay_a_test::indexed_image(intro_image_width, intro_image_height, 8, 256));

    const u32 entry = steps::scene_entries + scene::size * intro_entry;
    m.put_u32(entry + scene::pictures, def);
    m.put_u16(entry + scene::bound, intro_bound);

    // Backdrop 0: no 3D scene, no layer set.
    m.put_u16(steps::backdrops + game::s6_backdrop_entry::scene, 0);
    m.put_u16(steps::backdrops + game::s6_backdrop_entry::layer_set, 0xFFFF);

    const u32 step = game::s6_cast::step_records;
    m.put_u8(step + record::kind, 0);
    m.put_u16(step + record::flags, 0);
    m.put_u16(step + record::duration, 0);
    m.put_u16(step + record::scene_entry, intro_entry);
    m.put_u16(step + record::backdrop, 0);

    // The fixed lists of S6's data, each only its end.
    for (u32 list : {steps::picture_vertices, steps::picture_list, 0x80129B48u, 0x80129B70u}) {
        m.put_words(list, {0xDF000000, 0});
    }
}

} // namespace game_cartridge
