#pragma once

// The runtime's one entry from the host, and the small functions through which
// the rest of the program starts a game, asks whether one runs, and quits.
//
// zarn::start hands the host's tables to the OS layer, maps guest memory,
// starts the "Game Start Thread" and then pumps the host's frame update on the
// calling thread until quit. The "Game Start Thread" starts the OS layer's
// threads, waits for a start request and turns the stored ROM into a running
// guest: boot code copied and registered, low-memory words written, the mods'
// heap and saving set up, the game's entry function called.

#include "vetrin/callbacks.hpp"
#include "zarn/core/game.hpp"
#include "zarn/guest_context.hpp"
#include "zarn/core/low_memory.hpp"

#include <cstdint>
#include <string>
#include <string_view>

namespace zarn {

struct ProjectVersion {
    std::int32_t major = 0;
    std::int32_t minor = 0;
    std::int32_t patch = 0;
    std::string suffix;

    // "major.minor.patch", each one or more decimal digits up to 65535, then
    // optionally a suffix from a "-" or "+" to the end, kept with that sign.
    // False for anything else, leaving out unchanged.
    static bool from_string(std::string_view text, ProjectVersion& out);
};

// The boot copy: this ROM range lands at the game's entry address.
inline constexpr std::uint32_t boot_rom_offset = 0x1000u;
inline constexpr std::uint32_t boot_copy_size = 0x100000u;
inline constexpr std::uint32_t patch_image_vram = 0x80801000u;
// Mods load from here; the mods' heap follows them.
inline constexpr std::uint32_t mod_area_start = 0x81000000u;

// Runs the program: returns once quit was called and the runtime's threads are
// stopped. window is updated when the runtime creates the window. Guest memory
// stays mapped until the process ends, so guest threads that are still running
// never touch freed memory.
void start(const ProjectVersion& version, vetrin::NativeWindow& window, const HostRspCallbacks& rsp,
           const vetrin::RendererCallbacks& renderer, const vetrin::AudioCallbacks& audio,
           const vetrin::InputCallbacks& input, const vetrin::GfxCallbacks& gfx, const vetrin::EventCallbacks& events,
           const vetrin::ErrorCallbacks& error, const vetrin::ThreadCallbacks& threads);

// Asks the "Game Start Thread" to start the game.
void start_game(const std::string& game_id, const std::string& game_mode_id);

// True once a start or a quit was requested.
bool is_game_started();

// Ends the program: the main loop stops and shuts the runtime down. A waiting
// "Game Start Thread" ends without starting a game.
void quit();
bool exit_requested();

// Blocks until the main thread has seen the exit flag.
void wait_for_shutdown();

// The running game's save type, set from its registration as the game starts
// (None before). Everything that depends on the save type asks here.
SaveType get_save_type();
void set_save_type(SaveType type);
// Whether the running game's save type accepts the cartridge's SRAM accesses:
// SRAM (3) and all kinds (5).
bool sram_allowed();

const ProjectVersion& get_project_version();
// What start stores, for tools and tests that never call it.
void set_project_version(const ProjectVersion& version);

// One pass of the "Game Start Thread": waits for a request, then starts the
// game. False when the start failed and the thread should wait again.
bool game_thread(std::uint8_t* rdram, guest_context* ctx);

} // namespace zarn
