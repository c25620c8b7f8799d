/*
 * Prepares guest memory for tests of the menu's models, drives the per-slot update and records
 * what it calls. The constructor writes a neutral state; a test then sets the mode, the wanted
 * character words and any paths, and runs the update for a slot. Functions wrapped at the link
 * note their registers in shared records before passing control to the real ones, so a test can
 * compare both guest memory and calls. The constructor also empties those records, since they
 * outlive a single test.
 */
#include "model_world.hpp"

#include "game/functions.hpp"
#include "game/menu/match/setup_steps.hpp"
#include "game/overlay_a/attract/attract_screens.hpp"
#include "game/overlay_a/main_loop.hpp"
#include "game/overlay_a/menu_commands.hpp"
#include "game/overlay_a/characters/model_slots.hpp"
#include "game/overlay_a/background/screen_layouts.hpp"
#include "zarn/guest.hpp"

namespace model_test {

namespace overlay = game::model_slots;

FragmentSeen& fragment() {
    static FragmentSeen seen;
    return seen;
}

ModelWorld::ModelWorld() {
    fragment() = FragmentSeen{};
    slot_test::place_slot_block(*this);
    calls().clear();
    put_f64(models::heading_degrees, k_heading);
    put_f64(models::turn_degrees, k_turn);
    put_f64(models::zoom_rate, k_zoom);
    put_f64(models::orbit_degrees, k_orbit);
    for (u32 n = 0; n < 4; n++) {
        wants(n, -1);
        put_word(game::attract_screens::model_phases, n, 0);
        put_word(game::attract_screens::screen_words, n, 0x80000000u);
        put_word(models::next_paths, n, 0);
        put_word(game::attract_screens::animation_ids, n, 0);
        put_word(game::attract_screens::chosen_seconds, n, 0);
        put_word(game::attract_screens::chosen_words, n, 0xFFFFFFFFu);
        put_word(game::attract_screens::chosen_styles, n, 0);
    }
    // Each path gets its own 0x100 bytes: path 3 starts at 0x80AC0300. The area is zeroed below,
    // so a path that was not put reads as zeros.
    for (u32 p = 0; p < 16; p++) {
        put_u32(models::slot_word(models::path_table, p), paths_at + path_stride * p);
    }
    fill_bytes(paths_at, 0, path_stride * 16);
    for (u32 i = 0; i < game::screen_layouts::channel_count; i++) {
        put_u32(game::screen_layouts::channel_direction + 4 * i, 0);
    }
    put_u32(game::attract_screens::phase_word, 0);
    put_u32(game::menu_commands::effect_flag, 0);
    put_u32(game::attract_screens::variant_word, 0);
    put_u16(game::menu_setup::pad_pressed, 0);
    put_u16(game::menu_commands::buttons_held, 0);
    put_u32(game::attract_screens::config_word, 0);
    put_u32(game::attract_screens::second_config, 0);
    put_u32(game::main_loop::setup_word_c, 0);
    // Writes both the mode and its copy, so a test starts without a mode change.
    set_mode(-11);
}

void ModelWorld::set_mode(s32 mode) {
    set_mode(mode, mode);
}

void ModelWorld::set_mode(s32 mode, s32 previous) {
    put_u32(overlay::menu_mode, static_cast<u32>(mode));
    put_u32(overlay::mode_copy, static_cast<u32>(previous));
}

void ModelWorld::wants(u32 n, s32 id, u32 variant) {
    put_word(overlay::driver_ids, n, static_cast<u32>(id));
    put_word(overlay::driver_variants, n, variant);
}

// Sets the wanted words to the id and variant of the loaded slot, so wanted and loaded agree until
// a test calls wants again.
void ModelWorld::shown(u32 n, s16 id, u16 variant) {
    slot_test::put_loaded(*this, n, id, variant);
    wants(n, id, variant);
}

void ModelWorld::update(u32 n) {
    call(func_8012DB64, {n, word(overlay::driver_ids, n), word(overlay::driver_variants, n)});
}

void ModelWorld::put_path(u32 number, const std::vector<PathPoint>& points) {
    const u32 at = paths_at + path_stride * number;
    // A point takes 8 bytes, of which the last two are left as they were, so 32 points fit before
    // the next path begins. Points left over from a longer path are not cleared.
    for (u32 i = 0; i < points.size(); i++) {
        put_u16(at + 8 * i, static_cast<u16>(points[i].x));
        put_u16(at + 8 * i + 2, static_cast<u16>(points[i].z));
        put_u16(at + 8 * i + 4, points[i].flags);
    }
}

void ModelWorld::put_position(u32 n, float x, float y, float z) {
    put_f32(slot(n) + ms::position, x);
    put_f32(slot(n) + ms::position + 4, y);
    put_f32(slot(n) + ms::position + 8, z);
}

std::vector<std::string> ModelWorld::builder_names() const {
    std::vector<std::string> out;
    for (const Call& c : calls()) {
        // Leaves out the loader and display calls, so the rest can be compared as a plain list in
        // call order.
        if (c.name != "load_step" && c.name != "display") {
            out.push_back(c.name);
        }
    }
    return out;
}

Vec3 ModelWorld::placed(float ry, Vec3 t, Vec3 p) {
    // Scratch memory above the sixteen paths, which end at 0x80AC1000: 64 bytes for the matrix,
    // then three words for the result. Floats are passed as raw bits because the arguments are
    // integer words.
    constexpr u32 m = 0x80AD0000;
    constexpr u32 out = m + 64;
    const auto bits = [](float f) { return std::bit_cast<u32>(f); };
    call(func_80030EC0, {m, 0, bits(ry), 0, bits(1.0f), bits(t.x), bits(t.y), bits(t.z)});
    call(func_80033800, {m, bits(p.x), bits(p.y), bits(p.z), out, out + 4, out + 8});
    return {f32_at(out), f32_at(out + 4), f32_at(out + 8)};
}

} // namespace model_test

// The dispatch, as the section-2 fragment continues into it through the lookup.
extern "C" void __real__Z16func_8012DC3C_s7PhP13guest_context(std::uint8_t* rdram, guest_context* ctx);
extern "C" void __wrap__Z16func_8012DC3C_s7PhP13guest_context(std::uint8_t* rdram, guest_context* ctx) {
    // The registers are copied before the real dispatch runs, since it may change them.
    auto& seen = model_test::fragment();
    seen.entries++;
    seen.sp = guest::reg_u32(ctx, guest::sp);
    seen.s0 = guest::reg_u32(ctx, guest::s0);
    // A death test enters with no machine behind it.
    for (guest::u32 i = 0; rdram != nullptr && i < seen.saved.size(); i++) {
        seen.saved[i] = guest::read_u32(rdram, seen.sp + 0x18 + 4 * i);
    }
    seen.v0 = guest::reg_u32(ctx, guest::v0);
    seen.k = guest::reg_u32(ctx, guest::v1);
    seen.cases.push_back(seen.k);
    seen.t0 = guest::reg_u32(ctx, guest::t0);
    __real__Z16func_8012DC3C_s7PhP13guest_context(rdram, ctx);
}

extern "C" void __real__Z13func_8001A8ECPhP13guest_context(std::uint8_t* rdram, guest_context* ctx);
extern "C" void __wrap__Z13func_8001A8ECPhP13guest_context(std::uint8_t* rdram, guest_context* ctx) {
    // Noted first and then run for real, so the copy still takes place in guest memory.
    slot_test::record_call("object_record", rdram, ctx, 2, 0);
    __real__Z13func_8001A8ECPhP13guest_context(rdram, ctx);
}
extern "C" void __real__Z13func_800F5704PhP13guest_context(std::uint8_t* rdram, guest_context* ctx);
extern "C" void __wrap__Z13func_800F5704PhP13guest_context(std::uint8_t* rdram, guest_context* ctx) {
    slot_test::record_call("load_step", rdram, ctx, 1, 0);
    __real__Z13func_800F5704PhP13guest_context(rdram, ctx);
}
