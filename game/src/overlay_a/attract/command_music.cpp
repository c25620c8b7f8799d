// The music asked for while a menu command is pending: the attract screens'
// character music after a silent start, with their looping sound, and a track
// or silence by command for the rest.
#include "game/functions.hpp"
#include "game/overlay_a/attract/attract_screens.hpp"
#include "game/overlay_a/attract/character_menu_record.hpp"
#include "game/overlay_a/menu_commands.hpp"
#include "game/overlay_a/pak/message_box.hpp"
#include "game/overlay_b/overlay_b_setup_words.hpp"
#include "zarn/guest.hpp"

using namespace guest;
using namespace game::attract_screens;
namespace row = game::character_menu_record;

namespace {

constexpr s32 no_request = -1;
constexpr s32 silence = 0;
constexpr s32 last_command = 103;
constexpr s32 last_attract_screen = 17;
constexpr s32 late_music_frames = 512;
constexpr s32 music_frames = 30;
constexpr s32 loop_sound_delay = 30;
constexpr s32 first_scene_script = 2;
constexpr s32 first_demo_script = 128;
constexpr s32 title_track = 19;
constexpr s32 setup_track = 18;

GUEST_INLINE void request(u8* rdram, guest_context* ctx, u32 fade) {
    call(rdram, ctx, func_80016248, {0, fade, 0});
}

// The character table row's track; 0 for a row without music.
GUEST_INLINE s32 row_music(const u8* rdram, u32 r) {
    const s32 music = read_s16(rdram, row::at(r) + row::music);
    return music < 0 ? silence : music + row::first_music_track;
}

// Returns silence during the start of a kind A screen, then the track of the group character's
// row. It also looks after the looping sound.
s32 attract_music(u8* rdram, guest_context* ctx, s32 p, s32 c) {
    // The later kinds count as 512 frames further on. With c = 0 they are already at 512, which
    // passes either limit, so their music is not held back.
    const s32 t = rem_s32(p - first_screen, 4) == kind_a ? c : c + late_music_frames;
    const s32 g = read_s32(rdram, group_index);
    const u32 character = read_u32(rdram, word_at(game::overlay_b_setup_words::slot_ids, static_cast<u32>(g)));
    const u32 r = call(rdram, ctx, func_80009B7C, {character});
    const s32 limit = (read_u32(rdram, config_word) & config_late_music) != 0 ? late_music_frames : music_frames;
    if (t < limit) {
        // The sound is stopped and its handle set to -1, so that the test below can start it again
        // later.
        const s32 handle = read_s32(rdram, loop_sound);
        if (handle >= 0) {
            call(rdram, ctx, func_80015CB8, {static_cast<u32>(handle)});
            write_u32(rdram, loop_sound, static_cast<u32>(-1));
        }
        request(rdram, ctx, 0);
        return silence;
    }
    // The sound comes 30 frames after the music, at frame 60 of a kind A screen with the normal
    // limit, or 542 with the late one. Checking for a negative handle keeps it from being started
    // each frame.
    if (t >= limit + loop_sound_delay && read_s32(rdram, loop_sound) < 0) {
        write_u32(rdram, loop_sound, call(rdram, ctx, func_80015C24, {loop_sound_effect}));
    }
    return row_music(rdram, r);
}

// Ids below 2 take the title track, 2 to 127 the track of the scene, and from 128 on the word the
// demo script itself writes while it runs.
s32 script_music_track(const u8* rdram) {
    const s32 id = read_s32(rdram, game::menu_commands::argument_word);
    if (id < first_scene_script) {
        return title_track;
    }
    if (id < first_demo_script) {
        return read_u8(rdram, scene_tracks + read_u8(rdram, game::overlay_b_setup_words::option_copy));
    }
    return read_s32(rdram, script_music);
}

} // namespace

// v0 = the track to request for the pending command, -1 for none this frame.
void func_800FCF38(u8* rdram, guest_context* ctx) {
    // Two answers must be kept apart: 0 is a request for silence, while -1 asks for nothing. Where
    // request is called, track stays at -1.
    const s32 p = read_s32(rdram, game::message_box::pending_command);
    const s32 c = read_s32(rdram, frame_counter);
    s32 track = no_request;
    if (p < first_screen || p > last_command) {
        request(rdram, ctx, 0);
    } else if (p <= last_attract_screen) {
        track = attract_music(rdram, ctx, p, c);
    } else {
        switch (p) {
        case 18:
        case 19:
        case 20:
        case 21:
        case 57:
        case 59:
        case 62:
        case 87:
        case 88:
        case 89: track = silence; break;
        case 29:
        case 30:
        case 31:
        case 32:
        case 33: track = title_track; break;
        case 36:
        case 37:
        case 38:
        case 39:
        case 40: track = setup_track; break;
        case 66:
        case 67:
        case 69:
        // For these commands the state word is itself the table row.
        case 70: track = row_music(rdram, read_u32(rdram, state_word)); break;
        case 68: request(rdram, ctx, 8); break;
        case 82: request(rdram, ctx, 16); break;
        case 72:
        case 73:
        case 74:
        case 75:
        case 83:
        case 84:
        case 85:
        // These commands neither call request nor choose a track, so v0 is -1.
        case 86: break;
        case 98:
        case 99:
        case 103: track = script_music_track(rdram); break;
        default: request(rdram, ctx, 0); break;
        }
    }
    // -1 is returned as 0xFFFFFFFF, so a caller has to read v0 as signed.
    set_reg(ctx, v0, static_cast<u32>(track));
}
