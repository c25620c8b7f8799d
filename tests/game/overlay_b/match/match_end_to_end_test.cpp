// The match overlay end to end, on written routines only: the menus hand
// over (their own set-up routines fill the words); on the game thread, a
// guest thread, the sound driver starts, the game thread's loader brings the
// overlay in by its descriptor and its runner calls the entry through the
// function lookup; the pads hold what a script gives.
// The overlay's own data, which comes from the cartridge, is the test
// world's: tables that let a match run, not the game's.
#include "../display_list_check.hpp"
#include "../match_world.hpp"

#include "game_cartridge.hpp"
#include "heap_view.hpp"
#include "save_game.hpp"
#include "scratch_files.hpp"

#include "animation_data.hpp"

#include "game/display_list_writer.hpp"
#include "game/functions.hpp"
#include "game/kernel/animation/animation.hpp"
#include "game/kernel/assets.hpp"
#include "game/kernel/characters/character_definition.hpp"
#include "game/kernel/characters/characters.hpp"
#include "game/kernel/draw_node.hpp"
#include "game/kernel/graphics/frame_request.hpp"
#include "game/kernel/graphics/graphics.hpp"
#include "game/kernel/graphics/os_task.hpp"
#include "game/kernel/rom_dma/rom_dma.hpp"
#include "game/kernel/graphics/rsp_task_request.hpp"
#include "game/kernel/sound.hpp"
#include "game/kernel/textures/textures.hpp"
#include "game/menu/item_description.hpp"
#include "game/menu/frame/life_cycle.hpp"
#include "game/menu/match_character_list.hpp"
#include "game/menu/match/match_setup.hpp"
#include "game/menu/menu_selection_state.hpp"
#include "game/menu/match/option_panels.hpp"
#include "game/menu/frame/panel_description.hpp"
#include "game/overlay_a/main_loop.hpp"
#include "game/overlay_a/menu_commands.hpp"
#include "game/overlay_a/pak/message_box.hpp"
#include "game/overlay_a/save/save_image.hpp"
#include "game/overlay_a/save/save_memory.hpp"
#include "game/overlay_a/save/settings_record.hpp"
#include "game/overlay_b/computer/actor_control_record.hpp"
#include "game/overlay_b/computer/handlers/actor_input_record.hpp"
#include "game/overlay_b/actor_record.hpp"
#include "game/overlay_b/computer/control_context.hpp"
#include "game/overlay_b/computer/decision_choosers.hpp"
#include "game/overlay_b/overlay_b_setup_words.hpp"
#include "game/overlay_b/actors/state_table.hpp"
#include "game/overlay_loop/overlay_loop.hpp"
#include "game/sdk/math.hpp"
#include "game/sdk/pad_buttons.hpp"
#include "game/sound/audio_manager.hpp"
#include "game/sound/driver.hpp"
#include "game/sound/events.hpp"
#include "vetrin/input.hpp"
#include "vetrin/threads.hpp"
#include "zarn/core/game.hpp"
#include "zarn/overlays.hpp"
#include "zarn/core/save.hpp"
#include "zarn/sections.hpp"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <chrono>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <map>
#include <semaphore>
#include <string>
#include <thread>
#include <vector>

#include <sys/wait.h>
#include <unistd.h>

namespace match_end_to_end_cases {

// The game thread's calls of the overlay loader ('L') and the runner ('R'),
// handed at the link to a test that watches them (the wrappers at the end of
// this file): the hook runs the routine given to it.
using LoopCallHook =
    std::function<void(char kind, std::uint8_t* rdram, guest_context* ctx, zarn::GuestFunction* routine)>;
LoopCallHook& loop_call_hook() {
    static LoopCallHook hook;
    return hook;
}

namespace {

using namespace match_world;
namespace words = game::overlay_b_setup_words;
namespace selection = game::menu_selection_state;
namespace chars = game::characters;

constexpr u16 start = game::pad_start;

// The four actor records the match steps.
constexpr u32 actor_records = 0x801671E0, actor_record_size = 0x494;

// The character definitions the menus' lookup reads: index i has id 0x100 + i.
constexpr u32 definitions_at = 0x80C00000;
// An empty name, index list and sub-definition the menus' character data names.
constexpr u32 character_extras_at = 0x80C50000;
constexpr u16 id_base = 0x100;
// The model vertex arrays the menus' colour fill writes, four of them.
constexpr u32 vertex_arrays = 0x80C10000;
// The save image overlay A's start-up leaves on the heap: all zero here.
constexpr u32 save_image_at = 0x80C20000;
// The state handlers the test world's state table names: the opening pose
// (state 0) and the standing state.
constexpr u32 opening_handler = 0x800EEA8C, standing_handler = 0x800EEB98;
// The role bit of an actor the control step drives.
constexpr u8 computer_role = 0x04;
// Control handler 0, which runs the computer's decisions, and the handler
// the test world gives every other index: a walk toward the target for a
// drawn count of calls.
constexpr u32 control_handler_0 = 0x8010B434, walk_toward_target = 0x80111810;
// The minutes the time limit table gives the setting the menus leave.
constexpr u8 time_limit_minutes = 10;

// The menus' sections as the menus run: overlay A and its sub-overlay with
// the menu logic, both at their load addresses.
constexpr u32 overlay_a_rom = 0x4C160, overlay_a_vram = 0x800E1B90;
constexpr u32 menus_rom = 0x809D0, menus_vram = 0x8011C900;

// The game thread, as the boot creates it (its record, stack and priority),
// runs here a guest entry of the test's that runs one descriptor as the
// game thread's loop does and then tells the test. assumed: a guest address
// clear of the game's code.
constexpr u32 game_thread_entry = 0x80F00000u;

std::function<void(u8*, guest_context*)>& game_thread_body() {
    static std::function<void(u8*, guest_context*)> body;
    return body;
}

void run_game_thread_body(u8* rdram, guest_context* ctx) {
    game_thread_body()(rdram, ctx);
}

// The audio thread's hooks (the game's table of them, placed here): its
// client's set-up, the wait for a retrace and the task's submission.
constexpr u32 audio_hooks_at = 0x80C40000;
constexpr u32 audio_init_hook = 0x80026C3C, audio_wait_hook = 0x80026CA0, audio_submit_hook = 0x80026D00;

// What each pad holds from a frame on: buttons and the stick.
struct PadInput {
    u16 buttons = 0;
    s8 x = 0, y = 0;
};
using Pads = std::array<PadInput, 4>;
using Script = std::map<u32, Pads>;

Pads& pad_input() {
    static Pads pads{};
    return pads;
}

const vetrin::InputCallbacks& scripted_pads() {
    static const vetrin::InputCallbacks callbacks{
        [] {},
        [](int controller, std::uint16_t* buttons, float* x, float* y) {
            const PadInput& p = pad_input()[static_cast<std::size_t>(controller)];
            *buttons = p.buttons;
            *x = static_cast<float>(p.x) / 127.0f;
            *y = static_cast<float>(p.y) / 127.0f;
            return true;
        },
        [](int, bool) {},
        [](int) {
            return std::pair<std::uint32_t, std::uint32_t>{1, 0};
        },
    };
    return callbacks;
}

// A 64-bit FNV-1a digest of guest bytes.
u64 digest(const zarn::test::GuestMachine& m, u32 address, u32 size) {
    u64 h = 0xCBF29CE484222325ull;
    for (u32 n = 0; n < size; n++) {
        h = (h ^ m.u8_at(address + n)) * 0x100000001B3ull;
    }
    return h;
}

// The menus' random pick, from its rules: (counter & 7) + 1 generator values
// summed, the frame counter added when the counter is odd and taken away when
// it is even, the sum modulo m; the counter then counts the pick.
struct MenuPicks {
    u32 seed, counter;
    s32 frame;
    u32 pick(u32 m) {
        u32 sum = 0;
        for (u32 n = 0; n < (counter & 7u) + 1u; n++) {
            seed = ((4u * seed + 2u) * (4u * seed + 3u)) >> 2;
            sum += seed;
        }
        sum += (counter & 1u) != 0 ? static_cast<u32>(frame) : 0u - static_cast<u32>(frame);
        counter++;
        return sum % m;
    }
};

// The attract set-up's first draw, the kind of match (out of 3): 0 draws
// pairs and 1 many entries (four actors), 2 single entries (two).
constexpr u32 single_entries_draw = 2;
u32 attract_draw(u32 seed, u32 counter, s32 frame) {
    return MenuPicks{seed, counter, frame}.pick(3);
}

// The whole match the attract set-up draws from the picks' state: the kind,
// then per entry a character index 1..75 (index i of the world's definitions
// has id 0x100 + i, never 0) and after it a colour out of 4; and the mode word
// the kind stands for.
struct AttractDraw {
    u32 kind = 0;
    std::array<u32, 4> ids{}, colours{};
    u16 mode() const { return kind == 0 ? 0x22 : kind == 1 ? 0x42 : 0x12; }
};
AttractDraw attract_match(u32 seed, u32 counter, s32 frame) {
    MenuPicks picks{seed, counter, frame};
    AttractDraw d;
    d.kind = picks.pick(3);
    for (u32 k = 0; k < 4; k++) {
        d.ids[k] = id_base + picks.pick(75) + 1;
        d.colours[k] = picks.pick(4);
    }
    return d;
}

// Ends a child process that ran a match: its failures reach the parent only
// through what it prints, so they are printed, and then `passed` when there
// were none (status 0), else "the match failed" (status 1).
[[noreturn]] void end_child(const char* passed) {
    const ::testing::TestResult* result = ::testing::UnitTest::GetInstance()->current_test_info()->result();
    for (int n = 0; n < result->total_part_count(); n++) {
        const ::testing::TestPartResult& part = result->GetTestPartResult(n);
        std::fprintf(stderr, "%s:%d: %s\n", part.file_name() ? part.file_name() : "?", part.line_number(),
                     part.message());
    }
    const bool failed = ::testing::Test::HasFailure();
    std::fprintf(stderr, "%s\n", failed ? "the match failed" : passed);
    // The guest threads are left where they stand: no exit handlers run.
    std::fflush(nullptr);
    std::_Exit(failed ? 1 : 0);
}

// The words the menus hand over and the overlay reads at its start.
struct HandOver {
    std::array<u32, 4> ids, controllers, colours;
    std::array<u16, 4> id_copies;
    u32 option, rules, kind;
    u8 style;
    bool operator==(const HandOver&) const = default;
};

class MatchEndToEnd : public MatchFrame {
    u32 parity_ = 0;

protected:
    MatchEndToEnd() {
        pad_input() = {};
        vetrin::set_input_callbacks(&scripted_pads());
        start_heap();
        for (u32 i = 0; i < chars::definition_count; i++) {
            const u32 d = definitions_at + 64 * i;
            w.put_u32(chars::definition_table + 4 * i, d);
            w.put_u16(d + game::character_definition::id, static_cast<u16>(i == 0 ? 0 : id_base + i));
        }
        for (u32 k = 0; k < 4; k++) {
            w.put_u32(0x8007CEACu + 220 * k, vertex_arrays + 0x600 * k);
        }
        put_overlay_tables();
        put_animations();
        put_clock_glyphs();
        // The sound driver's data lies past the synthetic image: the cartridge
        // reaches to its last block, which is all zero. The audio thread's
        // hooks are the game's own.
        w.rom().extend(game::sound::rom_data_e + game::sound::data_e_size);
        w.put_words(audio_hooks_at, {audio_init_hook, audio_wait_hook, audio_submit_hook});
        w.put_u32(game::sound::audio_task_hooks, audio_hooks_at);
        // The overlay's tables the match world placed go into the cartridge's
        // image of the overlay, so that each load by the game's loader brings them.
        const RomSegment overlay = w.rom().overlay();
        std::vector<u8> image(overlay.size());
        for (u32 n = 0; n < overlay.size(); n++) {
            image[n] = w.u8_at(overlay.vram() + n);
        }
        w.rom().overlay().put_bytes(overlay.vram(), image);
    }

    // The overlay's own tables a whole match reads, which come with its data
    // from the cartridge: the state table sends state 0 to the opening pose
    // handler and every other state to the standing state's handler; the
    // control table sends handler index 0 to the decision driver and every
    // other index to a walk toward the target; option bit i makes actor i
    // computer-controlled; every placement table puts the four actors on
    // the corners of a 120 x 90 rectangle, and each faces its neighbour; the
    // button slots' bits are those of the buttons the configuration below
    // feeds them from, so an actor takes its pad's buttons as they are.
    // With them, the button configuration the menus leave for each actor:
    // A, B, Z, R and the four C buttons, each in a slot of its own.
    void put_overlay_tables() {
        namespace st = game::state_table;
        namespace cc = game::control_context;
        namespace rules = game::match_rules;
        namespace in = game::actor_input_record;
        constexpr u8 configuration[in::button_map_slots] = {0, 1, 8, 3, 4, 5, 6, 7};
        for (u32 k = 0; k < in::button_map_slots; k++) {
            w.put_u16(in::button_map_bits + 2 * k, in::physical_bits[configuration[k]]);
            for (u32 i = 0; i < 4; i++) {
                w.put_u8(game::menu_options::layout_records + in::button_map_row_size * i + k, configuration[k]);
            }
        }
        w.put_u16(in::button_map_bits + 2 * in::other_buttons_slot, 0);
        for (s32 n = 0; n < cc::control_table_length; n++) {
            w.put_u32(cc::control_handler(static_cast<u32>(n)), n == 0 ? control_handler_0 : walk_toward_target);
        }
        for (u32 i = 0; i < 4; i++) {
            w.put_u32(rules::computer_masks + 4 * i, 1u << i);
            w.put_u8(rules::many_links + i, static_cast<u8>(i ^ 1));
        }
        for (const u32 table : {rules::rules_places, rules::many_places, rules::ring_places, rules::even_places,
                                rules::odd_places, rules::partner_places}) {
            for (u32 i = 0; i < 4; i++) {
                w.put_f32(table + 8 * i, i < 2 ? -60.0f : 60.0f);
                w.put_f32(table + 8 * i + 4, i % 2 == 0 ? -45.0f : 45.0f);
            }
        }
        for (s32 k = 0; k < st::state_count; k++) {
            w.put_u32(st::handlers + 4 * static_cast<u32>(k), k == 0 ? opening_handler : standing_handler);
        }
        // Every weighted table the decisions draw a handler from: one entry
        // that any draw (0..999) takes, naming the walk with no flags, then
        // the end; a table of zeros would run on into the data behind it.
        namespace dc = game::decision_choosers;
        for (const u32 table :
             {dc::primary_draw_close, dc::primary_draw_far, dc::primary_draw_facing, dc::secondary_draw_close,
              dc::secondary_draw_far, dc::secondary_draw_facing, dc::follow_draw, dc::guard_draw_close,
              dc::guard_draw_weak, dc::guard_draw_far, dc::range_draw_far, dc::range_draw_close, dc::state_draw,
              dc::draw_15_close, dc::draw_d7d4, dc::draw_d7ec, dc::draw_d844, dc::draw_d860}) {
            w.put_halves(table, {999, 1, 0, 0xFFFF});
        }
    }

    // The game's animations as its start-up leaves them: the kernel tests'
    // pose data, a descriptor file that describes no animation, and the
    // game's own animation set-up over them.
    void put_animations() {
        namespace anim = game::animation;
        animation_test::place_pose_data(w);
        put_file(anim::descriptor_file,
                 std::vector<u8>(animation_test::descriptor_count * animation_test::descriptor_size, 0));
        animation_test::run_animation_set_up(w);
    }

    // The clock's glyphs: a 16 x 16 image of 4-bit texels each, over a
    // palette of 16 colours they share, so that a clock node's list holds
    // what the clock draws whatever the heap held before the match.
    void put_clock_glyphs() {
        namespace hud = game::hud;
        constexpr u32 side = 16;
        put_file(hud::glyph_palette_file, std::vector<u8>(2 * 16, 0xFF));
        for (u32 g = 0; g < hud::glyph_count; g++) {
            std::vector<u8> image(8 + side * side / 2, static_cast<u8>(0x11 * (g % 15 + 1)));
            image[0] = side - 1;
            image[1] = side - 1;
            image[2] = 0; // 4-bit texels
            std::fill(image.begin() + 3, image.begin() + 8, 0);
            put_file(hud::first_glyph_file + g, image);
        }
    }

    // The menus' sections come in as the game thread's earlier descriptors bring them.
    void load_menus() {
        ASSERT_TRUE(zarn::load_overlay_section(overlay_a_rom, overlay_a_vram));
        ASSERT_TRUE(zarn::load_overlay_section(menus_rom, menus_vram));
        w.put_u32(game::save_memory::image, save_image_at);
        // Every kind of settings record packs no field: each list is only its end.
        for (u32 k = 0; k < game::settings_record::kind_count; k++) {
            w.put_u32(game::save_image::settings_field_lists + 4 * k, save_image_at + game::save_memory::image_size);
        }
    }

    HandOver hand_over() const {
        HandOver h{};
        for (u32 i = 0; i < 4; i++) {
            h.ids[i] = w.u32_at(words::slot(words::slot_ids, i));
            h.controllers[i] = w.u32_at(words::slot(words::slot_controllers, i));
            h.colours[i] = w.u32_at(words::slot(words::slot_colours, i));
            h.id_copies[i] = w.u16_at(game::match_character_list::ids + 2 * i);
        }
        h.option = w.u32_at(words::match_option);
        h.rules = w.u32_at(words::rule_flags);
        h.kind = w.u32_at(words::setup_kind);
        h.style = w.u8_at(words::match_style);
        return h;
    }

    // The attract sequence's hand-over: the menus draw a match of
    // computer-controlled actors over the option word an earlier match of
    // many entrants left. Returns the kind of match drawn.
    u32 attract_hand_over(u32 seed) {
        load_menus();
        return attract_set_up(seed);
    }
    // The menus' attract set-up itself, the menus' sections in place.
    u32 attract_set_up(u32 seed) {
        w.put_u32(words::match_option, words::option_many);
        w.put_u32(game::sdk::random_seed, seed);
        const u32 drawn = attract_draw(seed, w.u32_at(game::menu_match::pick_counter),
                                       static_cast<s32>(w.u32_at(game::main_loop::frame_counter)));
        w.call(func_80146F48, {0xFFFFFFFFu});
        return drawn;
    }

    // A player's one-on-one: entry 0 on pad 1, entry 1 the computer's, as the
    // entry screens leave them; the menus fill the slots and derive the words.
    void one_on_one_hand_over(u16 first_id, u16 second_id) {
        load_menus();
        w.put_u16(selection::mode, static_cast<u16>(1 | selection::sub_single));
        w.put_u16(selection::entry_count, 2);
        const u16 ids[4] = {first_id, second_id, 0xFFFF, 0xFFFF};
        for (u32 n = 0; n < 4; n++) {
            const u32 e = selection::entry(n);
            w.put_u16(e + selection::entry_id, ids[n]);
            w.put_u8(e + selection::entry_colour, static_cast<u8>(n));
            w.put_u8(e + selection::entry_control, n == 0 ? 1 : 0);
        }
        w.call(func_80146F48, {0});
    }

    // The cartridge's time limit for the setting the menus left, from the
    // next load of the overlay on.
    void put_time_limit() {
        namespace rules = game::match_rules;
        const s8 setting = static_cast<s8>(w.u8_at(words::rule_value));
        if (setting > 0) {
            w.rom().overlay().put_bytes(rules::time_limits + 2 * static_cast<u32>(setting), {0, limit_minutes});
        }
        w.rom().install();
    }

    // The minutes of the cartridge's time limit for the menus' setting.
    u8 limit_minutes = time_limit_minutes;

    // The game thread's load and run of the overlay's descriptor: the loader
    // with its nine words, then the runner, which calls the entry through the
    // function lookup. Each frame's controller read takes the script's pads
    // and then hands the frame to `each`, which may change them. Returns the
    // frames run.
    u32 play(const Script& script, u32 limit, const std::function<void(u32 frame)>& each = {}) {
        put_time_limit();
        u32 count = 0;
        neighbours().calls.clear();
        neighbours().watchers["func_80004628"] = [&](const u8*, const guest_context*) {
            const auto it = script.upper_bound(count);
            pad_input() = it == script.begin() ? Pads{} : std::prev(it)->second;
            // The frame's hook sees the frame's start and may press for this read.
            if (each) {
                each(count);
            }
            // A match that will not end fails its run there and then: nothing
            // the harness did to end it could pass for the match's own end.
            if (count >= limit) {
                ADD_FAILURE() << "the match was still running after " << limit << " frames";
                end_child("the match ended");
            }
            count++;
        };
        // On the game thread: its start-up of the sound driver (the graphics
        // and controller start-ups stand done, the archive's tables are the
        // world's), then the overlay's descriptor as its loop runs it: the
        // loader and the runner, each with the descriptor's nine words; the
        // runner calls the entry through the function lookup.
        namespace gt = game::overlay_loop;
        const std::array<u32, 9> nine = w.overlay_descriptor();
        std::binary_semaphore returned{0};
        game_thread_body() = [&](u8* rdram, guest_context* ctx) {
            guest::call(rdram, ctx, func_80003720);
            for (zarn::GuestFunction* step : {func_80000744, func_80000870}) {
                guest::call(rdram, ctx, step,
                            {nine[0], nine[1], nine[2], nine[3], nine[4], nine[5], nine[6], nine[7], nine[8]});
            }
            returned.release();
            // The game thread's loop would go on to its next descriptor: here it
            // keeps the processor, the only guest thread there is, until the
            // test's process ends.
            for (;;) {
                std::this_thread::sleep_for(std::chrono::hours(1));
            }
        };
        zarn::set_function(game_thread_entry, run_game_thread_body);
        vetrin::osCreateThread(w.rdram(), gt::thread_record, gt::thread_id, game_thread_entry, 0, gt::thread_stack_top,
                               gt::thread_priority);
        vetrin::start_thread(w.rdram(), gt::thread_record);
        returned.acquire();
        neighbours().watchers.erase("func_80004628");
        return count;
    }

    // Pad 1's player leaving through the pause menu once it is open, from
    // frame `from` on: down to the third item, taken, the question turned to
    // yes and confirmed (end code 4). Each press is one frame held, then one
    // frame free, so that it counts as newly pressed. Run from a frame's hook.
    struct PauseLeave {
        u32 from;
        bool pressed_last = false;
        s32 confirmed_at = -1;
    };
    void leave_step(PauseLeave& leave, u32 f) {
        namespace pm = game::pause_menu;
        if (leave.confirmed_at >= 0) {
            return;
        }
        if (f < leave.from || leave.pressed_last || w.u8_at(pm::slide_step) != pm::open_step) {
            leave.pressed_last = false;
            return;
        }
        const s16 question = static_cast<s16>(w.u16_at(pm::question));
        u16 press = 0;
        if (question == 0) {
            press = static_cast<s16>(w.u16_at(pm::cursor)) == 2 ? game::pad_a : game::pad_down;
        } else if (question == 2) {
            press = game::pad_down;
        } else {
            press = game::pad_a;
            leave.confirmed_at = static_cast<s32>(f);
        }
        pad_input()[0].buttons = press;
        leave.pressed_last = true;
    }

    // The graphics thread draws each requested frame: its draw list from the
    // scene, then a list per run of entries, each handed over as a task; the
    // task thread checks every list as the microcode would read it. The
    // thread's waits for retraces and tasks in flight are left out.
    void draw_frames() {
        namespace gfx = game::graphics;
        lists_checked = 0;
        list_faults.clear();
        // The two list buffers the graphics start-up takes from the game heap.
        for (u32 i = 0; i < 2; i++) {
            w.put_u32(gfx::display_list_buffers + 4 * i, w.call(func_80000898, {gfx::display_list_buffer_size}));
        }
        w.put_u16(gfx::buffer_index, 0);
        // The static block the start-up brings from the cartridge; every frame's
        // list calls the list at its offset 0x10 (segment 1). Its contents are
        // the cartridge's: here a pipe sync and the end.
        const u32 statics = w.call(func_80000898, {gfx::static_block_size});
        w.put_u32(gfx::static_block, statics);
        w.put_u32(statics + 0x10, game::display_list::cmd_pipe_sync);
        w.put_u32(statics + 0x14, 0);
        w.put_u32(statics + 0x18, game::display_list::cmd_end);
        w.put_u32(statics + 0x1C, 0);
        match_world::frame_drawing() = [this](u8* rdram, guest_context* ctx, u32 request) {
            if (request == 0) {
                return;
            }
            guest::write_u32(rdram, request + game::frame_request::frame_buffer,
                             parity_ == 0 ? gfx::frame_buffer_a : gfx::frame_buffer_b);
            guest::call(rdram, ctx, func_80002A00, {parity_});
            guest::call(rdram, ctx, func_8002F630);
            const guest::Frame frame(ctx, 8);
            const u32 cursor = frame.address();
            const auto entries = [&] { return static_cast<s32>(guest::read_s16(rdram, gfx::draw_count)); };
            for (s32 j = 0; j < entries();) {
                guest::write_u32(rdram, cursor, guest::call(rdram, ctx, func_80002E40, {request, j == 0 ? 1u : 0u}));
                const u32 entry = guest::read_u32(rdram, gfx::draw_list + 4 * static_cast<u32>(j));
                const u32 key = guest::read_u32(rdram, entry + game::draw_node::type);
                const auto next =
                    static_cast<s32>(guest::call(rdram, ctx, func_80002B84, {cursor, parity_, static_cast<u32>(j)}));
                guest::call(rdram, ctx, func_80003120,
                            {request, guest::read_u32(rdram, cursor), next >= entries() ? 1u : 0u, key & 0xFFFFu});
                j = next;
            }
            parity_ ^= 1u;
        };
        match_world::task_taken() = [this](u8* rdram, u32 task_request) {
            const u32 list =
                guest::read_u32(rdram, task_request + game::rsp_task_request::task + game::os_task::data_ptr);
            const display_list_check::Result r = display_list_check::check(w, list);
            lists_checked++;
            if (!r.fault.empty() && list_faults.size() < 10) {
                list_faults.push_back(r.fault);
            }
        };
    }
    u32 lists_checked = 0;
    std::vector<std::string> list_faults;

    // The digests of the four actor records, one per frame.
    // Each run starts from the world as the fixture left it: it runs in a
    // child process of its own, which hands its digests back through a pipe.
    // `reseed`, when not 0, is the random seed the match starts from once
    // the menus have handed over.
    std::vector<u64> digests(u32 seed, const Script& script, u32 count, u32 reseed = 0) {
        int fds[2];
        if (pipe(fds) != 0) {
            ADD_FAILURE() << "no pipe";
            return {};
        }
        std::fflush(nullptr);
        const pid_t child = fork();
        if (child == 0) {
            close(fds[0]);
            std::vector<u64> out;
            attract_hand_over(seed);
            if (reseed != 0) {
                w.put_u32(game::sdk::random_seed, reseed);
            }
            play(script, count + 200, [&](u32 f) {
                if (f < count) {
                    out.push_back(digest(w, actor_records, 4 * actor_record_size));
                }
            });
            const auto bytes = static_cast<ssize_t>(out.size() * sizeof(u64));
            const bool written = write(fds[1], out.data(), static_cast<size_t>(bytes)) == bytes;
            _exit(written && !::testing::Test::HasFailure() ? 0 : 1);
        }
        close(fds[1]);
        std::vector<u64> out;
        u64 d = 0;
        while (read(fds[0], &d, sizeof d) == static_cast<ssize_t>(sizeof d)) {
            out.push_back(d);
        }
        close(fds[0]);
        int status = 0;
        waitpid(child, &status, 0);
        EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << "the run of seed " << std::hex << seed;
        return out;
    }
};

// Runs a whole match in a child process: a trap (a routine not written, the
// switch or break trap) or a fault ends only the child, and the test fails
// with what the child printed, its failures included.
template <class Body>
void in_child(Body body) {
    EXPECT_EXIT(
        {
            dup2(2, 1);
            body();
            end_child("the match passed");
        },
        ::testing::ExitedWithCode(0), "the match passed");
}

Pads pad(u32 i, u16 buttons, s8 x = 0, s8 y = 0) {
    Pads p{};
    p[i] = {buttons, x, y};
    return p;
}

// The menus' words reach the overlay as they left them: the overlay's load
// (its transfers and the cleared BSS) leaves the main segment's hand-over
// alone, and the lookup's entry is the overlay's once it is in.
TEST_F(MatchEndToEnd, TheMenusWordsSurviveTheOverlaysLoad) {
    const u32 drawn = attract_hand_over(0x1234568);
    ASSERT_NE(drawn, single_entries_draw) << "this seed draws a match of four";
    const HandOver attract = hand_over();
    EXPECT_NE(attract.option & 0x8000, 0u) << "the attract bit";
    for (u32 i = 0; i < 4; i++) {
        // The drawn characters are the slots' and the character list's.
        EXPECT_GT(attract.id_copies[i], id_base) << i;
        EXPECT_LT(attract.id_copies[i], id_base + chars::definition_count) << i;
        EXPECT_EQ(attract.ids[i], attract.id_copies[i]) << "slot " << i;
        EXPECT_EQ(attract.controllers[i], static_cast<u32>(words::slot_reset)) << "computer-controlled " << i;
    }
    EXPECT_EQ(zarn::find_function(0x8011C900), &func_8011C900_s7) << "the menus' sub-overlay ran the hand-over";
    w.load_overlay();
    EXPECT_EQ(hand_over(), attract);
    EXPECT_EQ(zarn::find_function(game::rom_dma::overlay_entry), &func_800E1B90_s9);
    EXPECT_EQ(zarn::find_function(0x8011C900), nullptr) << "the sub-overlay lies inside the match overlay";

    one_on_one_hand_over(id_base + 5, id_base + 9);
    const HandOver player = hand_over();
    EXPECT_EQ(player.option & 0x8000, 0u);
    EXPECT_EQ(player.ids[0], id_base + 5u);
    EXPECT_EQ(player.ids[1], id_base + 9u);
    EXPECT_EQ(static_cast<s32>(player.ids[2]), words::slot_reset);
    EXPECT_EQ(player.controllers[0], 1u) << "pad 1's player";
    EXPECT_EQ(player.controllers[1], 0u) << "the computer";
    w.load_overlay();
    EXPECT_EQ(hand_over(), player);
}

// The attract match runs 3,600 frames on the real top loop, phase machine,
// control step and state bodies, every frame drawn into lists the microcode
// can run, and leaves on A through the attract countdown.
TEST_F(MatchEndToEnd, TheAttractMatchRunsAMinuteOnTheComputersControl) {
    in_child([&] {
        ASSERT_NE(attract_hand_over(0x2468ACD), single_entries_draw) << "this seed draws a match of four";
        draw_frames();
        constexpr u32 minute = 3600;
        std::vector<u32> requests_by_frame;
        u32 in_play = 0, by_computer = 0, deciding = 0, handed_on = 0;
        u32 off_the_game_thread = 0;
        const u32 ran = play({{minute, pad(0, game::pad_a)}, {minute + 1, Pads{}}}, minute + 400, [&](u32 f) {
            off_the_game_thread += vetrin::get_current_thread() == game::overlay_loop::thread_record ? 0 : 1;
            requests_by_frame.push_back(static_cast<u32>(frame_requests().size()));
            // Frames in which a computer's decisions are enabled by the
            // actors' postures, and in which one runs a handler they chose.
            bool enabled = false, chosen = false;
            for (u32 i = 0; i < 4; i++) {
                const u32 c = game::actor_control_record::at(i);
                enabled = enabled || (w.u16_at(c + game::actor_control_record::control_flags) & 0xFFF0) != 0;
                chosen = chosen || w.u16_at(c + game::actor_control_record::handler) != 0;
            }
            deciding += enabled ? 1 : 0;
            handed_on += chosen ? 1 : 0;
            if (f == minute / 2) {
                for (u32 i = 0; i < 4; i++) {
                    const u32 a = actor_records + actor_record_size * i;
                    if (static_cast<s16>(w.u16_at(a + game::actor_record::pad_index)) != game::actor_record::no_pad) {
                        in_play++;
                        by_computer += (w.u8_at(a + game::actor_record::actor_flags) & computer_role) != 0 ? 1 : 0;
                    }
                }
            }
        });
        EXPECT_GE(ran, minute);
        EXPECT_EQ(off_the_game_thread, 0u) << "the match's frames run on the game thread";
        // The menus' attract words put four actors in play, each driven by the control step.
        EXPECT_EQ(in_play, 4u);
        EXPECT_EQ(by_computer, 4u);
        // The decision driver ran its decisions, and they handed the actors on.
        EXPECT_GT(deciding, minute / 2);
        EXPECT_GT(handed_on, 0u);
        // Every drawn frame's lists decode to commands the microcode runs.
        EXPECT_GE(lists_checked, minute);
        EXPECT_EQ(list_faults, std::vector<std::string>{});
        // Every frame asked the graphics thread for a frame of its own.
        for (u32 f = 1; f < requests_by_frame.size(); f++) {
            EXPECT_GT(requests_by_frame[f], requests_by_frame[f - 1]) << f;
        }
        for (u32 i = 0; i < 4; i++) {
            EXPECT_EQ(w.u8_at(0x80097490u + i), 0u) << "the teardown's slot byte " << i;
        }
        EXPECT_EQ(w.u16_at(0x800413A0u), 0u);
    });
}

// Pad 1's player moves the stick, presses A, B
// and Z and pauses with START; once the pause menu is open it goes down to
// the third item, takes it, turns the question to yes and confirms (end code
// 4): the result word is cleared then, the closing fade runs and the entry
// returns with the teardown's bytes zero.
TEST_F(MatchEndToEnd, APlayerLeavesAOneOnOneThroughThePauseMenu) {
    namespace pm = game::pause_menu;
    in_child([&] {
        one_on_one_hand_over(id_base + 3, id_base + 7);
        w.put_u32(words::result_word, 0xF);
        const Script script = {
            {100, pad(0, 0, 80, 0)},    {130, pad(0, 0, 0, -80)},
            {160, pad(0, game::pad_a)}, {162, Pads{}},
            {190, pad(0, game::pad_b)}, {192, Pads{}},
            {220, pad(0, game::pad_z)}, {222, Pads{}},
            {300, pad(0, start)},       {302, Pads{}},
        };
        PauseLeave leave{304};
        u32 cleared_after_confirm = 0;
        // The sound driver's music volume: the sound start-up's level (its
        // start level, clamped to the highest) before the pause, muted while
        // the menu is open, the level the pause saved once it is left.
        const auto music_volume = [&] { return w.u16_at(game::sound::sound_music_volume); };
        constexpr u16 start_up_volume =
            static_cast<u16>((std::min(game::sound::start_level, game::sound::max_level) << 8) | 0xFF);
        u16 before_pause = 0, while_open = 0xFFFF;
        // What pad 1's player's actor took in from the pads, by frame.
        namespace in = game::actor_input_record;
        std::map<u32, std::array<s16, 3>> taken; // held buttons, stick x, stick y
        const u32 player_input = in::at(0);
        const auto pressed_in = [&](u32 from, u32 to, u16 button) {
            bool seen = false;
            for (u32 f = from; f < to; f++) {
                seen = seen || (static_cast<u16>(taken[f][0]) & button) != 0;
            }
            return seen;
        };
        const u32 ran = play(script, 1500, [&](u32 f) {
            taken[f] = {static_cast<s16>(w.u16_at(player_input + in::buttons_a)),
                        static_cast<s16>(w.u16_at(player_input + in::stick_x)),
                        static_cast<s16>(w.u16_at(player_input + in::stick_y))};
            if (f == 299) {
                before_pause = music_volume();
            }
            if (w.u8_at(pm::slide_step) == pm::open_step && while_open == 0xFFFF) {
                while_open = music_volume();
            }
            if (leave.confirmed_at >= 0) {
                if (static_cast<u32>(leave.confirmed_at) + 2 == f) {
                    cleared_after_confirm = w.u32_at(words::result_word) == 0 ? 1 : 2;
                }
                return;
            }
            leave_step(leave, f);
        });
        const s32 confirmed_at = leave.confirmed_at;
        ASSERT_GE(confirmed_at, 0) << "the pause menu never reached the question";
        // The player's stick and buttons reached the actor (its record is
        // filled from the pads after the frame's read).
        EXPECT_GT(taken[120][1], 40) << "stick right";
        EXPECT_EQ(taken[120][2], 0);
        EXPECT_EQ(taken[150][1], 0);
        EXPECT_NE(taken[150][2], 0) << "stick down";
        EXPECT_TRUE(pressed_in(160, 166, game::pad_a));
        EXPECT_TRUE(pressed_in(190, 196, game::pad_b));
        EXPECT_TRUE(pressed_in(220, 226, game::pad_z));
        EXPECT_FALSE(pressed_in(230, 300, game::pad_a | game::pad_b | game::pad_z)) << "each press was let go";
        EXPECT_EQ(cleared_after_confirm, 1u) << "the confirmed leave clears the result word";
        // The leave's 60-frame countdown, then the closing fade: 0 up to 255 by 8 a frame
        // (32 frames); a frame either side for where the press and the last read fall.
        const u32 after_confirm = ran - static_cast<u32>(confirmed_at);
        EXPECT_GE(after_confirm, 60u + 32u - 1u) << "the countdown's and the closing fade's frames";
        EXPECT_LE(after_confirm, 60u + 32u + 1u) << "the countdown's and the closing fade's frames";
        EXPECT_EQ(before_pause, start_up_volume) << "the music sounds before the pause";
        EXPECT_EQ(while_open, 0u) << "the pause mutes the music";
        EXPECT_EQ(music_volume(), before_pause) << "the leave restores it";
        // The sound driver the game thread started: its audio thread stands in
        // a message queue, waiting for a retrace.
        const u32 audio = game::sound::audio_thread_record;
        EXPECT_EQ(w.u16_at(audio + vetrin::guest_thread::state), 1u);
        const u32 waits_in = w.u32_at(audio + vetrin::guest_thread::queue);
        EXPECT_TRUE(waits_in != 0 && waits_in != 0xFFFFFFFFu) << std::hex << waits_in;
        for (u32 i = 0; i < 4; i++) {
            EXPECT_EQ(w.u8_at(0x80097490u + i), 0u) << i;
        }
        EXPECT_EQ(w.u16_at(0x800413A0u), 0u);
    });
}

// The same hand-over and pads give the same actor records frame by frame.
TEST_F(MatchEndToEnd, TheSameWordsAndPadsGiveTheSameMatch) {
    in_child([&] {
        // The D-pad does nothing in the attract match; A after the 600 frames leaves it.
        const Script script = {{200, pad(0, game::pad_up)}, {202, Pads{}}, {600, pad(0, game::pad_a)}, {602, Pads{}}};
        const std::vector<u64> first = digests(0x13579BD, script, 600);
        const std::vector<u64> again = digests(0x13579BD, script, 600);
        ASSERT_EQ(first.size(), 600u);
        EXPECT_EQ(first, again);
    });
}

// The same words, handed over from the same seed, then a match that draws
// from another seed: the actor records differ within 600 frames.
TEST_F(MatchEndToEnd, AnotherSeedGivesAnotherMatch) {
    in_child([&] {
        const Script script = {{600, pad(0, game::pad_a)}, {602, Pads{}}};
        const std::vector<u64> first = digests(0x13579BD, script, 600);
        const std::vector<u64> other = digests(0x13579BD, script, 600, 0x2468ACE);
        ASSERT_EQ(first.size(), 600u);
        ASSERT_EQ(other.size(), 600u);
        EXPECT_NE(other, first);
    });
}

// A character id past the definitions and a
// mode the menus never write either let the match end (pad 1's player pauses
// and leaves through the pause menu) or stop the program with the message of
// the runtime's switch or break trap; the match neither hangs, nor reaches a
// routine left to its trap, nor faults.
TEST_F(MatchEndToEnd, AWordOutOfItsRangeDoesNotHangTheMatch) {
    const std::pair<u32, u32> bad_words[] = {
        {words::slot(words::slot_ids, 1), 0x7FFF},
        {words::setup_kind, 0x7F},
    };
    for (const auto& [address, value] : bad_words) {
        one_on_one_hand_over(id_base + 3, id_base + 7);
        w.put_u32(address, value);
        EXPECT_EXIT(
            {
                // The traps report on standard output: let the check read it.
                dup2(2, 1);
                PauseLeave leave{104};
                play({{100, pad(0, start)}, {102, Pads{}}}, 2000, [&](u32 f) { leave_step(leave, f); });
                end_child("the match ended");
            },
            [](int status) { return WIFEXITED(status); }, "the match ended|Switch-case out of bounds|Encountered break")
            << std::hex << address;
    }
}

// The harness itself: a match still running at the frame limit is a failure
// of the run, which the parent sees, not an end.
TEST_F(MatchEndToEnd, AMatchStillRunningAtTheFrameLimitFailsTheRun) {
    one_on_one_hand_over(id_base + 3, id_base + 7);
    EXPECT_EXIT(
        {
            dup2(2, 1);
            play({}, 50);
            end_child("the match ended");
        },
        ::testing::ExitedWithCode(1), "the match was still running after 50 frames.*the match failed");
}

// ---- The game thread's own loop: the menus, an attract match, the menus again ----

// Overlay A and the menus' sub-overlay as the synthetic cartridge carries them.
namespace cart = game_cartridge;

// What the game thread's loop did at one call: the loader ('L') or the
// runner ('R'), the descriptor its nine words are, and as it returned: what
// is mapped at the mode overlays' and the sub-overlays' load address, what
// breaks the heap's block chain, and the hand-over words.
struct LoopCall {
    char kind = 0;
    std::array<u32, 9> words{};
    u32 descriptor = 0; // 0: none of the table's
    zarn::GuestFunction* entry = nullptr;
    zarn::GuestFunction* sub_entry = nullptr;
    bool image_loaded = false; // the segment's bytes at its address and its BSS clear (loads only)
    std::vector<std::string> heap_faults;
    u32 loop_flags = 0;
    HandOver hand_over{};
    // The rest of the hand-over: the result records, the slot halves and the rule byte.
    std::array<u8, 4 * 8> results{};
    std::array<u16, 4> slot_halves{};
    u8 rule_value = 0;
    // The words a match's teardown leaves: the slot bytes, the grey half and the result word.
    std::array<u8, 4> slot_bytes{};
    u16 grey_mode = 0;
    u32 result_word = 0;
    // The menus' mode word.
    u16 selection_mode = 0;
    // The match character list's first four colours, and whether each of
    // their records holds anything.
    std::array<u8, 4> list_colours{};
    std::array<bool, 4> records_filled{};
    std::string name() const { return std::string(1, kind) + std::to_string(descriptor); }
};

u32 rom_word(const std::vector<u8>& rom, u32 at) {
    return static_cast<u32>(rom[at]) << 24 | static_cast<u32>(rom[at + 1]) << 16 | static_cast<u32>(rom[at + 2]) << 8 |
           rom[at + 3];
}

class GameThreadLoop : public MatchEndToEnd {
protected:
    // The menus' frames before they hand an attract match over, the match's
    // frame on which pad 1 presses a button, and the menus' frames after the match.
    static constexpr u32 menu_frames = 40, press_at = 300, last_menu_frames = 40;
    // More frames than any part of the path runs.
    u32 part_limit = 3000;
    zarn::test::ScratchDir data_;
    // The frames the runs of the loop took, by the call they ran in.
    std::vector<u32> frames_run;
    // The screen the attract sequence starts from.
    static constexpr u16 attract_screen = 34;
    // The shared panel, its items, and room for their descriptions at the
    // top of the range the cartridge's S7 data is handed out from.
    static constexpr u16 shared_panel = 33;
    static constexpr u32 shared_items = 14;
    static constexpr u32 shared_items_at = 0x8015FC00;
    // The option bit that skips the intro's screens, and the intro's last
    // command, which hands over.
    static constexpr u16 skip_intro = 0x2000;
    static constexpr u32 intro_end = 18;
    // The menus' screen and pending command, each time either changes, up to
    // the frame they leave with a match to play.
    std::vector<std::pair<u16, u32>> menu_path;
    // The match the picks' state draws at the hand-over, as the test reckons it.
    AttractDraw expected_draw;
    // Every hand-over's draw, one per attract cycle.
    std::vector<AttractDraw> expected_draws;
    // The frames of each menus' run from the intro's start (its first
    // command) to the hand-over.
    std::vector<u32> intro_frames;
    // The attract cycles the loop runs (the menus' runs that hand a match
    // over), and whether pad 1 leaves each match (else it runs to its own end).
    u32 cycles = 1;
    bool leave_matches = true;
    // Actors in play and those the control step drives, halfway to the press.
    u32 in_play = 0, by_computer = 0;

    // The synthetic cartridge, built once before any world of the suite: its
    // build works in guest memory, which every machine of the process shares.
    static std::vector<u8>& cartridge() {
        static std::vector<u8> image;
        return image;
    }
    static void SetUpTestSuite() {
        if (cartridge().empty()) {
            cart::GameCartridge game;
            cartridge() = game.image();
        }
    }

    GameThreadLoop() {
        // The game as a game start registers it: its save memory (SRAM) lives
        // in a data folder of the test's own.
        save_game::register_sram_game(data_.path(), "test.game_thread_loop", "Game thread loop test");
        // The cartridge's images of overlay A and of the menus' sub-overlay,
        // the files they name that the world has none of, and their
        // descriptors (1 and 3) in the main segment's table as the boot copy
        // leaves it; descriptor 4 stays the world's match overlay.
        const std::vector<u8>& rom = cartridge();
        for (const cart::SegmentRange& r : {cart::overlay_a, cart::s7}) {
            w.rom().put_rom(r.rom, std::vector<u8>(rom.begin() + r.rom, rom.begin() + r.rom_end));
        }
        put_attract_way(rom);
        namespace assets = game::assets;
        for (u32 id = 1; id <= assets::file_count; id++) {
            const u32 from = rom_word(rom, assets::rom_offset_table + 4 * (id - 1));
            const u32 to = rom_word(rom, assets::rom_offset_table + 4 * id) & ~assets::compressed_bit;
            if (to > from && (from & assets::compressed_bit) == 0 && !w.has_asset(id)) {
                put_file(id, std::vector<u8>(rom.begin() + assets::rom_archive_base + from,
                                             rom.begin() + assets::rom_archive_base + to));
            }
        }
        // The kernel's start-up on the game thread reads the offset table from the cartridge.
        w.lay_out_archive();
        w.rom().install();
        namespace gt = game::overlay_loop;
        for (const u32 n : {1u, 3u}) {
            for (u32 k = 0; k < 9; k++) {
                const u32 at = gt::descriptor(n) + 4 * k;
                w.put_u32(at, rom_word(rom, OverlayBRom::boot_rom + (at - OverlayBRom::boot_vram)));
            }
        }
        // The character data the menus' start-up reads beyond the ids: every
        // definition without a name and with empty sub-definitions, and the
        // eleven groups of the game's data, each empty.
        namespace def = game::character_definition;
        w.put_u32(character_extras_at, 0);
        for (u32 i = 0; i < chars::definition_count; i++) {
            const u32 d = definitions_at + 64 * i;
            w.put_u32(d + def::name, character_extras_at);
            for (u32 sub = 0; sub < 4; sub++) {
                w.put_u32(d + def::sub_definitions + 4 * sub, character_extras_at + 0x40);
            }
        }
        for (u32 r = 0; r < chars::group_count; r++) {
            const u32 entry = chars::group_source_table + chars::group_source_size * r;
            w.put_u32(entry + chars::group_source_indices, character_extras_at);
            w.put_u8(entry + chars::group_source_count, 0);
            w.put_u32(entry + chars::group_source_name, character_extras_at + 0x10);
        }
        // The loop flags the main segment starts with (assumed: the
        // cartridge's own value is not known): the intro's sub-overlay
        // (descriptor 2) and the match (descriptor 4) left out, so a pass runs
        // the match only when the menus write the flags that let it run.
        w.put_u32(gt::overlay_loop_flags, gt::skip_descriptor_2 | gt::skip_descriptor_4);
    }

    ~GameThreadLoop() override { zarn::clear_current_game(); }

    // The menus' way to the attract sequence in the cartridge's S7 data: the
    // first screen's item (whose action the cartridge leaves at screen 0)
    // leads to screen 34, whose panel shows the same item. Panel 33, the
    // shared panel the menus hide at their start, gets its fourteen items of
    // no kind (the cartridge gives it none), so that hiding them leaves
    // panel 34's item alone.
    void put_attract_way(const std::vector<u8>& rom) {
        namespace pdesc = game::panel_description;
        namespace desc = game::item_description;
        const auto s7_rom = [](u32 at) { return cart::s7.rom + (at - cart::s7.vram); };
        const auto word = [](u32 v) {
            return std::vector<u8>{static_cast<u8>(v >> 24), static_cast<u8>(v >> 16), static_cast<u8>(v >> 8),
                                   static_cast<u8>(v)};
        };
        const u32 item = rom_word(rom, s7_rom(pdesc::at(0) + pdesc::items));
        w.rom().put_rom(s7_rom(item + desc::action), {0, static_cast<u8>(attract_screen)});
        w.rom().put_rom(s7_rom(pdesc::at(attract_screen) + pdesc::items), word(item));
        w.rom().put_rom(s7_rom(pdesc::at(attract_screen) + pdesc::item_count), {1});
        std::vector<u8> shared(desc::size * shared_items, 0);
        for (u32 j = 0; j < shared_items; j++) {
            shared[desc::size * j + desc::linked] = 0xFF;
            shared[desc::size * j + desc::linked + 1] = 0xFF;
        }
        const auto room = rom.begin() + s7_rom(shared_items_at);
        ASSERT_TRUE(std::all_of(room, room + static_cast<std::ptrdiff_t>(shared.size()), [](u8 b) { return b == 0; }))
            << "the room for the shared panel's items is taken";
        w.rom().put_rom(s7_rom(shared_items_at), shared);
        w.rom().put_rom(s7_rom(pdesc::at(shared_panel) + pdesc::items), word(shared_items_at));
        w.rom().put_rom(s7_rom(pdesc::at(shared_panel) + pdesc::item_count), {static_cast<u8>(shared_items)});
    }

    std::array<u32, 9> descriptor_words(u32 n) const {
        std::array<u32, 9> d{};
        for (u32 k = 0; k < 9; k++) {
            d[k] = w.u32_at(game::overlay_loop::descriptor(n) + 4 * k);
        }
        return d;
    }

    // Whether guest memory holds the segment a descriptor names, as the
    // cartridge has it, with its BSS clear.
    bool image_in_place(const std::array<u32, 9>& d) {
        const std::vector<u8>& rom = w.rom().bytes();
        for (u32 n = 0; n < d[1] - d[0]; n++) {
            if (w.u8_at(d[2] + n) != rom[d[0] + n]) {
                return false;
            }
        }
        for (u32 a = d[7]; a < d[8]; a++) {
            if (w.u8_at(a) != 0) {
                return false;
            }
        }
        return true;
    }

    // The game thread's own body on its guest thread, from its start-up
    // through its loop: the menus run until they hand an attract match over
    // by their own way (pad 1's A on the first screen leads to screen 34,
    // whose stay starts the intro; with the option that skips its screens set,
    // the intro's last command leaves with the exit word -2, which the menus'
    // frame step turns into the attract set-up and the loop flags that run
    // descriptor 4 next); the match runs until pad 1 presses `button`; the
    // menus run again for a while, and the thread is held there. Returns the
    // loop's calls.
    std::vector<LoopCall> run_loop(u16 button) {
        namespace gt = game::overlay_loop;
        std::vector<LoopCall> calls;
        const std::array<std::array<u32, 9>, 4> table = {descriptor_words(1), descriptor_words(2), descriptor_words(3),
                                                         descriptor_words(4)};
        std::binary_semaphore held{0};
        // The runner's call in progress (its index in calls), and its frames.
        s32 running = -1;
        u32 frame = 0;
        // The menus' runs so far (the one in progress counts), and whether
        // the current one has been seeded and has started the intro.
        u32 menu_runs = 0;
        bool seeded = false;
        s32 intro_start = -1;
        const auto hold_thread = [&] {
            held.release();
            for (;;) {
                std::this_thread::sleep_for(std::chrono::hours(1));
            }
        };
        loop_call_hook() = [&](char kind, u8* rdram, guest_context* ctx, zarn::GuestFunction* routine) {
            LoopCall c;
            c.kind = kind;
            const u32 stack = guest::reg_u32(ctx, guest::sp);
            for (u32 k = 0; k < 4; k++) {
                c.words[k] = guest::reg_u32(ctx, guest::a0 + k);
            }
            for (u32 k = 4; k < 9; k++) {
                c.words[k] = guest::read_u32(rdram, stack + 0x10 + 4 * (k - 4));
            }
            for (u32 n = 0; n < 4; n++) {
                c.descriptor = table[n] == c.words ? n + 1 : c.descriptor;
            }
            calls.push_back(c);
            const std::size_t index = calls.size() - 1;
            if (kind == 'R') {
                running = static_cast<s32>(index);
                frame = 0;
                if (c.descriptor == 3) {
                    menu_runs++;
                    seeded = false;
                    intro_start = -1;
                }
            }
            routine(rdram, ctx);
            LoopCall& done = calls[index];
            if (kind == 'R') {
                frames_run.push_back(frame);
                running = -1;
                if (done.descriptor == 3) {
                    put_time_limit();
                }
            }
            done.entry = zarn::find_function(game::rom_dma::overlay_entry);
            done.sub_entry = zarn::find_function(game::menu::init_stub);
            done.image_loaded = kind == 'L' && image_in_place(done.words);
            done.heap_faults = heap_view::chain_faults(w);
            done.loop_flags = w.u32_at(gt::overlay_loop_flags);
            done.hand_over = hand_over();
            for (u32 n = 0; n < done.results.size(); n++) {
                done.results[n] = w.u8_at(words::results + n);
            }
            for (u32 i = 0; i < 4; i++) {
                done.slot_halves[i] = w.u16_at(words::slot_halfwords + 2 * i);
            }
            done.rule_value = w.u8_at(words::rule_value);
            for (u32 i = 0; i < 4; i++) {
                done.slot_bytes[i] = w.u8_at(game::sound_events::rumble_boost_flags + i);
            }
            done.grey_mode = w.u16_at(game::textures::grey_mode);
            done.result_word = w.u32_at(words::result_word);
            done.selection_mode = w.u16_at(selection::mode);
            namespace list = game::match_character_list;
            for (u32 i = 0; i < 4; i++) {
                done.list_colours[i] = w.u8_at(list::colour_at(i));
                bool filled = false;
                for (u32 n = 0; n < list::record_size && !filled; n++) {
                    filled = w.u8_at(list::record_at(i) + n) != 0;
                }
                done.records_filled[i] = filled;
            }
        };
        neighbours().watchers["func_80004628"] = [&](const u8*, const guest_context*) {
            if (running < 0) {
                return;
            }
            const u32 f = frame++;
            const LoopCall& run = calls[static_cast<std::size_t>(running)];
            pad_input() = {};
            if (run.descriptor == 3 && menu_runs <= cycles) {
                const u16 screen = w.u16_at(game::menu::screen_id);
                const u32 command = w.u32_at(game::message_box::pending_command);
                if (menu_runs == 1 && (menu_path.empty() || menu_path.back() != std::pair<u16, u32>{screen, command})) {
                    menu_path.emplace_back(screen, command);
                }
                if (command != 0 && intro_start < 0) {
                    intro_start = static_cast<s32>(f);
                }
                if (menu_runs > 1 && f == 0) {
                    // The cartridge carries none of the intro's screens: each
                    // attract cycle skips them, as the first does.
                    w.put_u16(game::menu_selection_state::mode,
                              static_cast<u16>(w.u16_at(game::menu_selection_state::mode) | skip_intro));
                }
                if (menu_runs == 1 && f == menu_frames) {
                    // Pad 1's A on the first screen's item, with the option
                    // that skips the intro's screens set.
                    w.put_u16(game::menu_selection_state::mode,
                              static_cast<u16>(w.u16_at(game::menu_selection_state::mode) | skip_intro));
                    pad_input()[0].buttons = game::pad_a;
                }
                if (command == intro_end && !seeded) {
                    // The frame the intro's last command runs in, which ends
                    // with the hand-over: the generator's seed is one whose
                    // draw, with the counters the menus have run to, is a match
                    // of four, and the test reckons that match.
                    const u32 counter = w.u32_at(game::menu_match::pick_counter);
                    const s32 frame_count = static_cast<s32>(w.u32_at(game::main_loop::frame_counter));
                    u32 seed = 0x2468ACD;
                    while (attract_draw(seed, counter, frame_count) == single_entries_draw) {
                        seed++;
                    }
                    w.put_u32(game::sdk::random_seed, seed);
                    expected_draw = attract_match(seed, counter, frame_count);
                    expected_draws.push_back(expected_draw);
                    intro_frames.push_back(f - static_cast<u32>(intro_start));
                    // The match's result word, which a match left through its countdown clears.
                    w.put_u32(words::result_word, 0xF);
                    seeded = true;
                }
            } else if (run.descriptor == 3) {
                if (f == last_menu_frames) {
                    hold_thread();
                }
            }
            if (run.descriptor == 4 && f == press_at / 2) {
                for (u32 i = 0; i < 4; i++) {
                    const u32 a = actor_records + actor_record_size * i;
                    if (static_cast<s16>(w.u16_at(a + game::actor_record::pad_index)) != game::actor_record::no_pad) {
                        in_play++;
                        by_computer += (w.u8_at(a + game::actor_record::actor_flags) & computer_role) != 0 ? 1 : 0;
                    }
                }
            }
            if (run.descriptor == 4 && f == press_at && leave_matches) {
                pad_input()[0].buttons = button;
            }
            if (f == part_limit) {
                ADD_FAILURE() << run.name() << " was still running after " << part_limit << " frames";
                hold_thread();
            }
        };
        // The words the match's teardown clears, set as it begins (the
        // match's frames rewrite the slot bytes): every slot's byte and the
        // grey half.
        neighbours().watchers["func_800EB098"] = [&](const u8*, const guest_context*) {
            for (u32 i = 0; i < 4; i++) {
                w.put_u8(game::sound_events::rumble_boost_flags + i, static_cast<u8>(i + 1));
            }
            w.put_u16(game::textures::grey_mode, 1);
        };
        // The save memory's service, as a game start begins it.
        zarn::init_saving(w.rdram());
        vetrin::osCreateThread(w.rdram(), gt::thread_record, gt::thread_id, gt::thread_entry, 0, gt::thread_stack_top,
                               gt::thread_priority);
        vetrin::start_thread(w.rdram(), gt::thread_record);
        if (!held.try_acquire_for(std::chrono::minutes(5))) {
            ADD_FAILURE() << "the game thread did not come back to the menus";
        }
        neighbours().watchers.erase("func_80004628");
        neighbours().watchers.erase("func_800EB098");
        loop_call_hook() = {};
        return calls;
    }

    // One run of the loop with the match left by `button`, and what it shows.
    void run_and_check(u16 button) {
        // What the program says on standard error meanwhile, kept aside.
        std::FILE* kept = std::tmpfile();
        ASSERT_NE(kept, nullptr);
        std::fflush(stderr);
        const int err = dup(2);
        dup2(fileno(kept), 2);
        const std::vector<LoopCall> calls = run_loop(button);
        std::fflush(stderr);
        dup2(err, 2);
        close(err);
        std::string said;
        std::rewind(kept);
        for (int c = std::fgetc(kept); c != EOF; c = std::fgetc(kept)) {
            said.push_back(static_cast<char>(c));
        }
        std::fclose(kept);
        // Every picture's list held what it draws, the clock's glyphs too.
        const std::size_t refused = said.find("[vosk][trap] func_8000EF44");
        EXPECT_EQ(refused, std::string::npos) << said.substr(refused == std::string::npos ? 0 : refused, 200);
        // After every call of the loop its probes found the stack pointer and
        // the four descriptor bases as they were: no drift or register line.
        const std::size_t probe = said.find("[vosk][sreg]");
        EXPECT_EQ(probe, std::string::npos) << said.substr(probe == std::string::npos ? 0 : probe, 200);
        std::vector<std::string> names;
        for (const LoopCall& c : calls) {
            names.push_back(c.name());
        }
        // Flags 1 leave descriptor 2 out; the menus leave them at 1, so the
        // pass goes on to the match, and the next pass to the menus.
        ASSERT_EQ(names, (std::vector<std::string>{"L1", "L3", "R3", "L4", "R4", "L1", "L3", "R3"}));
        for (const LoopCall& c : calls) {
            EXPECT_EQ(c.words, descriptor_words(c.descriptor)) << c.name() << ": the descriptor's nine words in order";
        }
        EXPECT_EQ(calls[2].loop_flags, 1u) << "the menus' exit with a match to play";
        EXPECT_EQ(calls[4].loop_flags, 1u) << "the match leaves the flags alone";
        const std::array<u32, 9> a = descriptor_words(1), menus = descriptor_words(3), b = descriptor_words(4);
        EXPECT_EQ(a[0], cart::overlay_a.rom);
        EXPECT_EQ(a[2], cart::overlay_a.vram);
        EXPECT_EQ(menus[0], cart::s7.rom);
        EXPECT_EQ(menus[2], cart::s7.vram);
        EXPECT_EQ(b[0], OverlayBRom::overlay_rom);
        // What each load mapped, and what stayed: overlay A at the entry with
        // no sub-overlay, then the menus' beside it; the match overlay over both.
        const struct {
            zarn::GuestFunction* entry;
            zarn::GuestFunction* sub_entry;
        } mapped[] = {{&func_800E1B90_s4, nullptr},           {&func_800E1B90_s4, &func_8011C900_s7},
                      {&func_800E1B90_s4, &func_8011C900_s7}, {&func_800E1B90_s9, nullptr},
                      {&func_800E1B90_s9, nullptr},           {&func_800E1B90_s4, nullptr},
                      {&func_800E1B90_s4, &func_8011C900_s7}};
        for (std::size_t n = 0; n + 1 < calls.size(); n++) {
            const LoopCall& c = calls[n];
            EXPECT_EQ(c.entry, mapped[n].entry) << "after " << c.name() << " (call " << n << ")";
            EXPECT_EQ(c.sub_entry, mapped[n].sub_entry) << "after " << c.name() << " (call " << n << ")";
            if (c.kind == 'L') {
                EXPECT_TRUE(c.image_loaded) << c.name() << ": the cartridge's bytes at the load address, the BSS clear";
            }
            EXPECT_EQ(c.heap_faults, std::vector<std::string>{}) << "after " << c.name() << " (call " << n << ")";
        }
        // The menus' way: screen 0, A to screen 34, whose stay starts the
        // intro (command 1), which goes straight to its last command (18).
        EXPECT_EQ(menu_path, (std::vector<std::pair<u16, u32>>{
                                 {0, 0}, {attract_screen, 0}, {attract_screen, 1}, {attract_screen, intro_end}}));
        // The runs took their frames: the menus up to A, screen 34's slide
        // into place (16 frames), the intro's two commands and the hand-over
        // frame, the match up to the press, its countdown and the closing fade
        // (the last run, the menus again, is held).
        ASSERT_EQ(frames_run.size(), 2u);
        EXPECT_GE(frames_run[0], menu_frames + 16);
        EXPECT_LT(frames_run[0], menu_frames + 30);
        EXPECT_GE(frames_run[1], press_at + 60);
        EXPECT_LT(frames_run[1], press_at + 200);

        // The hand-over the menus left, their own attract set-up: the match the
        // picks drew (its kind in the mode word, each entry's character and
        // colour in the slots and the character list), every slot
        // computer-controlled, the attract bits in the option word, the slot
        // halves and the rule byte, the result records reset.
        const HandOver handed = calls[2].hand_over;
        EXPECT_EQ(handed.option & words::option_attract, words::option_attract);
        EXPECT_EQ(calls[2].selection_mode, expected_draw.mode());
        for (u32 i = 0; i < 4; i++) {
            EXPECT_EQ(static_cast<s32>(handed.controllers[i]), words::slot_reset) << "computer-controlled " << i;
            EXPECT_EQ(handed.ids[i], expected_draw.ids[i]) << "slot " << i;
            EXPECT_EQ(handed.id_copies[i], expected_draw.ids[i]) << "list entry " << i;
            EXPECT_EQ(handed.colours[i], expected_draw.colours[i]) << "slot " << i;
        }
        const std::array<u8, 8> reset_result = {0xFF, 50, 50, 50, 50, 50, 0, 0};
        for (u32 i = 0; i < 4; i++) {
            EXPECT_TRUE(std::equal(reset_result.begin(), reset_result.end(), calls[2].results.begin() + 8 * i))
                << "result record " << i;
            EXPECT_EQ(calls[2].slot_halves[i], 2u) << i;
        }
        EXPECT_EQ(calls[2].rule_value, 12u);
        // The match overlay's load leaves the words as the menus left them.
        EXPECT_EQ(calls[3].hand_over, handed);
        EXPECT_EQ(calls[3].results, calls[2].results);
        // The match's teardown: the slot bytes and the grey half cleared, the
        // result word cleared as a match left through its countdown leaves it.
        EXPECT_EQ(calls[3].result_word, 0xFu);
        EXPECT_EQ(calls[4].slot_bytes, (std::array<u8, 4>{}));
        EXPECT_EQ(calls[4].grey_mode, 0u);
        EXPECT_EQ(calls[4].result_word, 0u);
        // The four actors played, each driven by the control step.
        EXPECT_EQ(in_play, 4u);
        EXPECT_EQ(by_computer, 4u);
    }
};

// The game thread's own body goes from its start-up through the menus (overlay
// A with the menus' sub-overlay), which take their own way to the intro's
// hand-over and set the attract match up themselves, to that match (overlay
// B) of four computer-driven actors, left with A or with START, and back to
// the menus: each overlay brought in by the loader's cartridge transfers and
// entered by the runner with its descriptor's nine words; the loop flags the
// menus write let the match run; the menus' words reach the match, the
// match's teardown clears the bytes set as it begins, and the heap holds
// together after every call.
TEST_F(GameThreadLoop, TheMenusHandAnAttractMatchOverAndComeBack) {
    for (const u16 button : {game::pad_a, start}) {
        SCOPED_TRACE(button == game::pad_a ? "left with A" : "left with START");
        in_child([&] { run_and_check(button); });
    }
}

// The attract sequence comes round again and again for a player who leaves
// the title alone: from the first screen's way in (A on its item), screen 34
// starts the intro, whose end hands an attract match over; the match ends by
// its own time limit and the menus go back to screen 34, three times over.
// Each hand-over leaves the characters it drew in the slots, every slot
// computer-controlled, the attract option, and the match character list and
// its records built for the drawn characters; every cycle's intro and match
// take the same frames.
TEST_F(GameThreadLoop, LeftAloneTheAttractSequenceComesRoundAgain) {
    in_child([&] {
        cycles = 3;
        leave_matches = false;
        // A time limit of one minute, which each match runs to.
        limit_minutes = 1;
        part_limit = 6000;
        std::FILE* kept = std::tmpfile();
        ASSERT_NE(kept, nullptr);
        std::fflush(stderr);
        const int err = dup(2);
        dup2(fileno(kept), 2);
        const std::vector<LoopCall> calls = run_loop(0);
        std::fflush(stderr);
        dup2(err, 2);
        close(err);
        std::fclose(kept);

        std::vector<std::string> names;
        for (const LoopCall& c : calls) {
            names.push_back(c.name());
        }
        ASSERT_EQ(names, (std::vector<std::string>{"L1", "L3", "R3", "L4", "R4", "L1", "L3", "R3", "L4", "R4", "L1",
                                                   "L3", "R3", "L4", "R4", "L1", "L3", "R3"}));
        ASSERT_EQ(expected_draws.size(), 3u);
        ASSERT_EQ(frames_run.size(), 6u);
        for (u32 k = 0; k < 3; k++) {
            SCOPED_TRACE("cycle " + std::to_string(k + 1));
            const LoopCall& menus = calls[2 + 5 * k];
            const AttractDraw& drawn = expected_draws[k];
            EXPECT_EQ(menus.loop_flags, 1u) << "the menus' exit with a match to play";
            EXPECT_EQ(menus.hand_over.option & words::option_attract, words::option_attract);
            EXPECT_EQ(menus.selection_mode, drawn.mode());
            for (u32 i = 0; i < 4; i++) {
                EXPECT_EQ(static_cast<s32>(menus.hand_over.controllers[i]), words::slot_reset) << "slot " << i;
                EXPECT_EQ(menus.hand_over.ids[i], drawn.ids[i]) << "slot " << i;
                EXPECT_EQ(menus.hand_over.colours[i], drawn.colours[i]) << "slot " << i;
                EXPECT_EQ(menus.hand_over.id_copies[i], drawn.ids[i]) << "list entry " << i;
                EXPECT_EQ(menus.list_colours[i], drawn.colours[i]) << "list entry " << i;
                EXPECT_TRUE(menus.records_filled[i]) << "the record of list entry " << i;
                EXPECT_EQ(menus.slot_halves[i], 2u) << "slot " << i;
            }
            EXPECT_EQ(menus.rule_value, 12u);
        }
        // The same frames every cycle: the intro from its first command to
        // the hand-over, and the match to its own end.
        ASSERT_EQ(intro_frames.size(), 3u);
        EXPECT_EQ(intro_frames[1], intro_frames[0]);
        EXPECT_EQ(intro_frames[2], intro_frames[0]);
        EXPECT_EQ(frames_run[3], frames_run[1]);
        EXPECT_EQ(frames_run[5], frames_run[1]);
        EXPECT_EQ(frames_run[4], frames_run[2]) << "the menus of the second and third cycles";
        EXPECT_GT(frames_run[1], press_at) << "the match ran to its own end";
    });
}

} // namespace
} // namespace match_end_to_end_cases

// The game thread's loop calls, watched by a test while it has a hook set.
extern "C" {
void __real__Z13func_80000744PhP13guest_context(std::uint8_t* rdram, guest_context* ctx);
void __real__Z13func_80000870PhP13guest_context(std::uint8_t* rdram, guest_context* ctx);

void __wrap__Z13func_80000744PhP13guest_context(std::uint8_t* rdram, guest_context* ctx) {
    if (const auto& hook = match_end_to_end_cases::loop_call_hook()) {
        hook('L', rdram, ctx, __real__Z13func_80000744PhP13guest_context);
        return;
    }
    __real__Z13func_80000744PhP13guest_context(rdram, ctx);
}

void __wrap__Z13func_80000870PhP13guest_context(std::uint8_t* rdram, guest_context* ctx) {
    if (const auto& hook = match_end_to_end_cases::loop_call_hook()) {
        hook('R', rdram, ctx, __real__Z13func_80000870PhP13guest_context);
        return;
    }
    __real__Z13func_80000870PhP13guest_context(rdram, ctx);
}
} // extern "C"
