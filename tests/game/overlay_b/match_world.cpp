#include "match_world.hpp"

#include "camera_tuning.hpp"
#include "ordinary_figure_tables.hpp"

#include "game/figures/figure_slots.hpp"
#include "game/figures/figures.hpp"
#include "game/functions.hpp"
#include "game/kernel/assets.hpp"
#include "game/kernel/boot/boot.hpp"
#include "game/overlay_b/overlay_b_setup_words.hpp"
#include "game/scene/scene.hpp"
#include "game/kernel/controllers.hpp"
#include "game/kernel/graphics/graphics.hpp"
#include "game/overlay_b/cameras/camera_state.hpp"
#include "vetrin/events.hpp"
#include "vetrin/input.hpp"
#include "vetrin/input_testing.hpp"
#include "vetrin/message_queue.hpp"
#include "zarn/core/controllers.hpp"
#include "zarn/core/controllers_testing.hpp"

#include <array>

#include <gtest/gtest.h>

// The HUD frame clears the HUD program's record of the landed routines it
// wraps; this program records them with the neighbours' calls instead.
namespace hud_pieces_cases {
std::vector<std::pair<std::string, std::vector<std::uint32_t>>>& landed_calls() {
    static std::vector<std::pair<std::string, std::vector<std::uint32_t>>> calls;
    return calls;
}
} // namespace hud_pieces_cases

namespace match_world {

namespace gfx = game::graphics;
namespace match = game::match_state;

std::vector<u32>& frame_requests() {
    static std::vector<u32> requests;
    return requests;
}

std::function<void(u8*, guest_context*, u32)>& frame_drawing() {
    static std::function<void(u8*, guest_context*, u32)> drawing;
    return drawing;
}

std::function<void(u8*, u32)>& task_taken() {
    static std::function<void(u8*, u32)> taken;
    return taken;
}

std::array<u16, 4>& held_buttons() {
    static std::array<u16, 4> held{};
    return held;
}

namespace {

const vetrin::InputCallbacks& scripted_pads() {
    static const vetrin::InputCallbacks callbacks{
        [] {},
        [](int controller, std::uint16_t* buttons, float* x, float* y) {
            *buttons = held_buttons()[static_cast<std::size_t>(controller)];
            *x = 0.0f;
            *y = 0.0f;
            return true;
        },
        [](int, bool) {},
        [](int) {
            return std::pair<std::uint32_t, std::uint32_t>{1, 0};
        },
    };
    return callbacks;
}

// Where the game data of the scene and the figures goes: clear of the HUD
// world's tables and of the overlay.
constexpr u32 blank_block = 0x80700000; // zeros
constexpr u32 body_meshes = 0x80704000; // mesh ids
constexpr u32 tables = 0x80706000;
constexpr u32 mesh_id = 900;
constexpr u32 palette_id = 910;
constexpr u32 palette_bytes = 512, texture_bytes = 64;
// The builder's tables of body model lists and of fixed head part rows, and
// the head parts' palettes by variant.
constexpr u32 body_models = 0x80044020, fixed_part_rows = 0x80046510, head_palettes = 0x80046544;
// The scene extras' mesh and palette id lists.
constexpr u32 extras_ids = 0x80047CD8, extras_ids_end = 0x80047DE0;
// The textures the figure builder gives the two parts of the head itself.
constexpr u32 head_texture_a = 0x112F, head_texture_b = 0x1130;

std::vector<u8> patterned(u32 size, u8 seed) {
    std::vector<u8> bytes(size);
    for (u32 n = 0; n < size; n++) {
        bytes[n] = static_cast<u8>(seed + n);
    }
    return bytes;
}

// More frames than any scripted match runs.
constexpr u32 frame_limit = 2000;

} // namespace

void MatchFrame::put_file(u32 id, const std::vector<u8>& bytes) {
    w.put_asset(id, bytes);
}

// The main segment's tables the scene and figure builders read and the
// files they name: one mesh of a triangle for every model, one palette and
// small textures, every list that may be empty empty.
void MatchFrame::put_game_data() {
    std::vector<u8> mesh(40, 0);
    mesh[1] = 3;
    mesh[2] = 1;
    mesh[32] = 0, mesh[33] = 1, mesh[34] = 2;
    put_file(mesh_id, mesh);
    put_file(palette_id, patterned(palette_bytes, 1));
    for (const u32 id : {palette_id + 1, head_texture_a, head_texture_b}) {
        put_file(id, patterned(texture_bytes, 2));
    }
    const u32 ids = tables;
    for (u32 i = 0; i < 16; i++) {
        w.put_u16(ids + 2 * i, mesh_id);
        w.put_u16(ids + 0x40 + 2 * i, palette_id);
    }
    for (u32 g = 0; g < 2; g++) {
        w.put_u32(game::screen_assets::screen_model_lists + 4 * g, ids);
        w.put_u32(game::screen_assets::screen_group_lists + 4 * g, tables + 0x80);
    }
    for (u32 r = 0; r < 3; r++) {
        w.put_u32(tables + 0x80 + 4 * r, ids);
    }
    for (u32 n = 0; n < 4; n++) {
        w.put_u16(game::screen_assets::screen_image_ids + 2 * n, palette_id);
        w.put_u16(game::screen_assets::screen_shared_image_ids + 2 * n, palette_id);
    }
    put_venue_tables();
    namespace sx = game::scene_extras;
    for (u32 k = 0; k < sx::held_item_asset_count; k++) {
        put_file(sx::held_item_first_asset + k, mesh);
    }
    for (u32 k = 0; k < sx::held_item_image_count; k++) {
        put_file(sx::held_item_first_palette + 2 * k, patterned(palette_bytes, 1));
        put_file(sx::held_item_first_texture + 2 * k, patterned(texture_bytes, 2));
    }
    for (u32 id = sx::flipbook_first_palette; id <= sx::flipbook_shared_palette; id++) {
        put_file(id, patterned(palette_bytes, 1));
    }
    for (u32 k = 0; k < sx::flipbook_image_count; k++) {
        put_file(sx::flipbook_first_texture + k, patterned(texture_bytes, 2));
    }
    for (u32 a = extras_ids; a < extras_ids_end; a += 2) {
        w.put_u16(a, mesh_id);
    }
    // Every body takes the mesh for each of its main parts but the head's two.
    figure_tables::put(w, {blank_block, blank_block + 0x1000, blank_block + 0x2000});
    for (u32 j = 0; j < game::figures::part_map_main_count; j++) {
        w.put_u8(game::figures::part_map_main + j, static_cast<u8>(j < 3 ? j + 1 : j + 3));
        w.put_u16(body_meshes + 2 * j, mesh_id);
    }
    w.put_u8(game::figures::part_map_main + game::figures::part_map_main_count, 0);
    for (u32 a = 0; a < 8; a++) {
        w.put_u32(body_models + 4 * a, body_meshes);
    }
    w.put_u32(fixed_part_rows, body_meshes + 0x40);
    w.put_u32(body_meshes + 0x40, body_meshes + 0x50);
    w.put_u32(body_meshes + 0x50, body_meshes);
    // The figure's blobs hang in one chain under the first.
    for (u32 i = 0; i < game::figure_slots::blob_count; i++) {
        w.put_u8(game::figure_slots::blob_links + i, static_cast<u8>(i + 1));
    }
    w.put_u16(head_palettes, palette_id);
    w.put_u16(head_palettes + 0xC, palette_id);
    w.put_bytes(game::screen_assets::overlay_parts, {4, 5, 4, 5});
    for (u32 n = 0; n < 4; n++) {
        w.put_u32(game::screen_assets::overlay_choice_tables + 4 * n, blank_block);
    }
}

// The venue's lists: every model list the mesh, every texture list empty.
void MatchFrame::put_venue_tables() {
    namespace vn = game::venue;
    const u32 model_list = body_meshes, empty_list = blank_block, large_lists = blank_block + 0x3000;
    for (u32 v = 0; v < 8; v++) {
        for (const u32 t : {vn::centre_models, vn::side_a_models, vn::side_b_models, vn::large2_models}) {
            w.put_u32(t + 4 * v, model_list);
        }
        for (const u32 t :
             {vn::centre_textures, vn::side_0_textures, vn::side_a_textures, vn::side_b_textures, vn::large2_textures,
              vn::large2_alt_textures, vn::large_counts, vn::large_textures, vn::large_alt_textures}) {
            w.put_u32(t + 4 * v, empty_list);
        }
        w.put_u32(vn::large_models + 4 * v, large_lists);
    }
    for (u32 i = 0; i < 8; i++) {
        w.put_u32(large_lists + 4 * i, model_list);
    }
    const std::pair<u32, u32> inline_lists[] = {{vn::side_part_models[0], vn::side_part_textures[0]},
                                                {vn::side_part_models[1], vn::side_part_textures[1]},
                                                {vn::turned_models, vn::turned_textures},
                                                {vn::turned_models_7, vn::turned_textures_7},
                                                {vn::light_rig_models, vn::light_rig_textures},
                                                {vn::venue4_models, vn::venue4_textures}};
    for (const auto& [from, to] : inline_lists) {
        for (u32 a = from; a < to; a += 2) {
            w.put_u16(a, mesh_id);
        }
    }
}

MatchFrame::MatchFrame() {
    frame_requests().clear();
    frame_drawing() = {};
    task_taken() = {};
    held_buttons() = {};
    // The boot's graphics start-up has run: its queues stand, later calls only reset counts.
    w.put_u8(gfx::setup_flag, 0);
    vetrin::osCreateMesgQueue(w.rdram(), gfx::request_queue, gfx::request_queue_slot, 1);
    vetrin::osCreateMesgQueue(w.rdram(), gfx::reply_queue, gfx::reply_queue_slot, 1);
    // The game thread's controller start-up over four pads that hold what a test gives.
    vetrin::reset_input_state();
    zarn::reset_controller_emulation();
    vetrin::set_input_callbacks(&scripted_pads());
    w.call(func_800044D0);
    // The action data the start-up's profile loaders read.
    w.put_empty_action_data();
    // The pause menu's images, each of its own size, and its tables.
    for (u32 k = 0; k < pm::image_count; k++) {
        const u32 width = 8 * (1 + k % 3), height = 4 + k % 5;
        std::vector<u8> image(8 + width * height / 2, static_cast<u8>(k));
        image[0] = static_cast<u8>(width - 1);
        image[1] = static_cast<u8>(height - 1);
        put_file(pm::first_image + k, image);
    }
    for (u32 k = 0; k < 38; k++) {
        w.put_u16(pm::image_x + 2 * k, static_cast<u16>(image_x(k)));
        w.put_u16(pm::image_y + 2 * k, static_cast<u16>(image_y(k)));
    }
    for (u32 n = 0; n < pm::item_count; n++) {
        w.put_u16(pm::highlights + 2 * n, static_cast<u16>(1357 - n));
        w.put_u16(pm::arrow_marks + 2 * n, static_cast<u16>(1333 + n));
    }
    for (u32 c = 0; c < 7; c++) {
        w.put_u8(pm::opening_offsets + c, static_cast<u8>(opening_offsets[c]));
    }
    w.put_u8(pm::close_unpaused, 1);
    // The cameras' tuning, shots of radius 100 + shot and height 40 + shot.
    namespace cam = game::camera_state;
    for (const camera_tuning::Tuning& t : camera_tuning::tuning) {
        w.put_f64(t.address, t.value);
    }
    for (const u32 rates : {camera_tuning::group_rates, camera_tuning::pair_rates, camera_tuning::close_up_rates}) {
        for (u32 n = 0; n < 6; n++) {
            w.put_f64(rates + 8 * n, 1.0);
        }
    }
    for (u16 shot = 20; shot <= 36; shot++) {
        w.put_u16(cam::shot_radii + 2 * shot, static_cast<u16>(100 + shot));
        w.put_u16(cam::shot_heights + 2 * shot, static_cast<u16>(40 + shot));
    }
    put_game_data();
}

MatchFrame::~MatchFrame() {
    vetrin::osSetEventMesg(w.rdram(), vetrin::os_event::si, 0, 0);
    vetrin::reset_input_state();
}

void MatchFrame::put_model(u32 i, s16 id, u32 variant) {
    w.put_u32(game::overlay_b_setup_words::slot_ids + 4 * i, static_cast<u32>(static_cast<s32>(id)));
    w.put_u16(match::model_id(i), static_cast<u16>(id));
    w.put_u32(game::overlay_b_setup_words::slot_colours + 4 * i, variant);
}

void MatchFrame::press(u32 i, u16 buttons) {
    held_buttons()[i] = buttons;
}

void MatchFrame::start_heap() {
    w.call(func_800009A0, {w.call(func_80000898, {0})});
}

void MatchFrame::run_match(const PadScript& pads, const PhaseScript& phase) {
    neighbours().calls.clear();
    frame_ = 0;
    u32 reads = 0;
    neighbours().watchers["func_80004628"] = [this, &pads, &reads](const u8*, const guest_context*) {
        frame_ = reads++;
        // A read takes what the pads held when the last one started the next.
        const auto it = pads.find(frame_ + 1);
        held_buttons() = it != pads.end() ? it->second : std::array<u16, 4>{};
        if (frame_ >= frame_limit) {
            // A match that will not end fails, resumed and ended from here.
            if (frame_ == frame_limit) {
                ADD_FAILURE() << "the match was still running after " << frame_limit << " frames";
            }
            held_buttons().fill(frame_ % 2 == 0 ? u16{0x5000} : u16{0});
            w.put_u8(match::match_status, match::match_ending);
        }
    };
    neighbours().effects["func_801226A0"] = [this, &phase](u8* rdram, guest_context*) { phase(frame_, rdram); };
    w.call(func_800E1B90_s9);
    neighbours().watchers.erase("func_80004628");
    neighbours().effects.erase("func_801226A0");
}

std::vector<std::vector<Call>> MatchFrame::frames() const {
    std::vector<std::vector<Call>> out;
    for (const Call& c : neighbours().calls) {
        if (c.name == "func_80004628") {
            out.emplace_back();
        } else if (!out.empty()) {
            out.back().push_back(c);
        }
    }
    return out;
}

std::vector<heap_view::Block> MatchFrame::allocated() const {
    return heap_view::allocated(w);
}

} // namespace match_world

// The graphics thread: takes each request at once and records its word.
extern "C" {

void __real__Z16send_message_ctxPhP13guest_context(std::uint8_t* rdram, guest_context* ctx);

void __wrap__Z16send_message_ctxPhP13guest_context(std::uint8_t* rdram, guest_context* ctx) {
    namespace gfx = game::graphics;
    const std::uint32_t queue = guest::reg_u32(ctx, guest::a0);
    if (queue == game::boot::graphics_requests && match_world::task_taken()) {
        match_world::task_taken()(rdram, guest::reg_u32(ctx, guest::a1));
        guest::set_reg(ctx, guest::v0, 0);
        return;
    }
    if (queue != gfx::request_queue) {
        __real__Z16send_message_ctxPhP13guest_context(rdram, ctx);
        return;
    }
    const std::uint32_t request = guest::read_u32(rdram, gfx::request_word);
    match_world::frame_requests().push_back(request);
    vetrin::send_message(rdram, gfx::reply_queue, 0, 1);
    guest::set_reg(ctx, guest::v0, 0);
    if (match_world::frame_drawing()) {
        match_world::frame_drawing()(rdram, ctx, request);
    }
}

} // extern "C"
