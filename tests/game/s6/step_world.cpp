/*
 * Builds the guest memory in which the step sequence runs, and wraps the calls that start it. The
 * constructor clears the tables and puts the sequence at its start; the table writers then fill
 * single entries, and frame() or effects_at() runs guest code on them. Everything is passed
 * through guest memory at fixed addresses, so tables must be written before the frame that reads
 * them.
 */
#include "step_world.hpp"

#include "game/functions.hpp"
#include "game/kernel/graphics/graphics.hpp"
#include "game/overlay_a/main_loop.hpp"
#include "game/overlay_a/menu_commands.hpp"
#include "game/overlay_a/background/screen_layouts.hpp"
#include "game/overlay_b/overlay_b_setup_words.hpp"
#include "game/s6/cast_slots.hpp"
#include "game/s6/s6_backdrop_entry.hpp"
#include "game/s6/s6_picture_node.hpp"
#include "game/s6/s6_scene_entry.hpp"
#include "game/s6/s6_step_record.hpp"
#include "game/s6/step_machine.hpp"
#include "zarn/guest.hpp"

namespace step_test {

namespace st = game::s6_steps;
namespace rec = game::s6_step_record;
namespace se = game::s6_scene_entry;
namespace bd = game::s6_backdrop_entry;
namespace cp = game::s6_caption_pair;

// The order matters at the end: making the nodes runs guest code that may write words and record
// calls, so the start values are written after it and the call log is emptied last.
StepWorld::StepWorld() {
    put_u32(game::graphics::draw_node_pool, node_pool_at);
    fill_bytes(game::s6_cast::step_records, 0, rec::size * 16);
    fill_bytes(st::scene_entries, 0, se::size * 32);
    fill_bytes(st::backdrops, 0, bd::size * 8);
    // Clearing one entry is enough, because its key of 0 ends the table.
    fill_bytes(st::caption_pairs, 0, cp::size);
    // What S6's init leaves: the nodes made, the sequence at its start.
    call(func_80001740, {game::main_loop::second_chain, 0, 0, 0, 0});
    call(func_8011F4C0, {game::main_loop::second_chain, 0});
    for (u32 a : {st::current_step, st::once_flag, st::skip_flag, st::selection, st::music_start, st::frames,
                  st::cast_step, st::start_time, st::end_time, st::sequence_clock, st::scene_entry_index,
                  game::overlay_b_setup_words::match_option, st::scene_state, st::entry_cleared_c, st::music_selector,
                  st::step_fade, game::menu_commands::exit_request}) {
        put_u32(a, 0);
    }
    // -1 matches no step index, so the first frame sees a difference from current step 0 and
    // enters it.
    put_u32(st::entered_step, static_cast<u32>(-1));
    put_u32(st::current_record, game::s6_cast::step_records);
    put_u32(game::s6_cast::scene_id, static_cast<u32>(-1));
    put_u32(st::fade_speed, 32);
    put_u32(game::menu_commands::fade, 255);
    put_u32(game::s6_cast::current_backdrop, st::backdrops);
    calls().clear();
}

// Fills one 28-byte record: two bytes, five halfwords from flags onwards and four cast words. Keep
// i below 16, the span that the constructor clears. The signed indices are cast because a braced
// list of u16 does not accept an s16 variable; -1 is stored as 0xFFFF.
void StepWorld::step(u32 i, const Step& s) {
    const u32 r = game::s6_cast::step_records + rec::size * i;
    put_u8(r + rec::kind, s.kind);
    put_u8(r + rec::parameter, s.parameter);
    put_halves(r + rec::flags,
               {s.flags, s.duration, s.camera, static_cast<u16>(s.entry), static_cast<u16>(s.backdrop)});
    for (u32 k = 0; k < 4; k++) {
        put_u32(r + rec::cast_words + 4 * k, s.cast[k]);
    }
}

// Picture words are 4 bytes apart and delays 2 bytes apart, both indexed by the same k. Entries
// below 32 start out zeroed.
void StepWorld::scene_entry(u32 i, const SceneEntry& e) {
    const u32 a = st::scene_entries + se::size * i;
    for (u32 k = 0; k < 4; k++) {
        put_u32(a + se::pictures + 4 * k, e.pictures[k]);
        put_u16(a + se::delays + 2 * k, e.delays[k]);
    }
    put_u16(a + se::image, e.image);
    put_u16(a + se::bound, e.bound);
}

void StepWorld::backdrop(u32 i, const Backdrop& b) {
    const u32 a = st::backdrops + bd::size * i;
    put_u16(a + bd::scene, static_cast<u16>(b.scene));
    put_u16(a + bd::layer_set, static_cast<u16>(b.layer_set));
    put_u32(a + bd::flags, b.flags);
}

void StepWorld::caption_pairs(std::initializer_list<std::pair<u16, std::vector<u16>>> pairs) {
    u32 e = st::caption_pairs;
    u32 list = lists_at;
    for (const auto& [key, halves] : pairs) {
        put_u16(e + cp::key, key);
        put_u16(e + cp::count, static_cast<u16>(halves.size()));
        // The address is stored before the loop below moves list past the halfwords.
        put_u32(e + cp::list, list);
        for (u16 h : halves) {
            put_u16(list, h);
            list += 2;
        }
        // Rounds up to a multiple of 4 and leaves at least 4 bytes between lists: after three
        // halfwords the offset goes from 6 to 12, after two from 4 to 8.
        list = (list + 7) & ~3u;
        e += cp::size;
    }
    // The closing key also cuts off entries left by an earlier, longer call.
    put_u16(e + cp::key, 0);
}

void StepWorld::frame(s32 ticks, s32 command) {
    put_u32(game::main_loop::ticks, static_cast<u32>(ticks));
    call(func_8011EC20, {static_cast<u32>(command)});
}

// Calls the effects directly with scene entry 0, without the dispatcher. Only the distance from
// the start time carries t: t = 3 gives clock 1006 against a start of 1000.
void StepWorld::effects_at(s32 t, s32 n) {
    put_u32(st::start_time, 1000);
    put_u32(st::sequence_clock, static_cast<u32>(1000 + 2 * t));
    put_u32(st::frames, static_cast<u32>(n));
    call(func_8011D178, {st::scene_entries});
}

u32 StepWorld::picture(u32 i) const {
    return st::picture_nodes + game::s6_picture_node::size * i;
}

// Gives an empty list when the service was not called, so one comparison checks the number of
// calls, their order and their arguments.
std::vector<std::vector<u32>> args_of(const std::string& name) {
    std::vector<std::vector<u32>> out;
    for (const Call& c : calls_named(name)) {
        out.push_back(c.args);
    }
    return out;
}

std::vector<u32> sounds() {
    std::vector<u32> out;
    for (const Call& c : calls_named("sound")) {
        out.push_back(c.args[0]);
    }
    return out;
}

} // namespace step_test

// The sound driver, music player, 3D scene loader, figure blend, camera paths
// ropes, the sprite pool's pre-run and the keyed draw requests need worlds
// of their own: recorded only.
STEP_SPY(80015C24, "sound", 1, 0)
STEP_SPY(80016248, "music", 3, 0)
STEP_SPY(8001C2DC, "load_scene", 1, 0)
STEP_SPY(800143DC, "blend", 3, 0)
STEP_SPY(800EE92C, "camera", 2, 0)
STEP_SPY(8001E7F0, "rope", 3, 0)
STEP_SPY(800E6354, "sprites", 0, 0)
STEP_SPY(800E4D5C, "text", 4, 1)
STEP_PASS(800EAC24, "colour", 4, 0)
STEP_PASS(800E9D80, "state_step", 1, 0)
STEP_PASS(800F5350, "slot_light", 4, 2)
STEP_PASS(800EBF2C, "image", 2, 0)
STEP_PASS(8001D7AC, "show_scene", 1, 0)
STEP_PASS(8001D8B0, "scene_shown", 0, 0)
