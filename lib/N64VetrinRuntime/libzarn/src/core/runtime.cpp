#include "zarn/core/runtime.hpp"

#include "platform/threads.hpp"
#include "vetrin/rsp_tasks.hpp"
#include "vetrin/threads.hpp"
#include "vetrin/timers.hpp"
#include "zarn/errors.hpp"
#include "zarn/guest.hpp"
#include "zarn/guest_memory.hpp"
#include "zarn/core/heap.hpp"
#include "zarn/mods/mod_exports.hpp"
#include "zarn/mods/mod_hooks.hpp"
#include "zarn/mods/mods.hpp"
#include "zarn/overlays.hpp"
#include "zarn/core/pi.hpp"
#include "zarn/core/rom.hpp"
#include "zarn/core/rsp_run_task.hpp"
#include "zarn/core/save.hpp"
#include "zarn/sections.hpp"

#include <concurrentqueue/blockingconcurrentqueue.h>

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <memory>
#include <mutex>
#include <optional>
#include <thread>

namespace zarn {

namespace {

enum GameStatus : std::uint32_t {
    status_waiting = 0,
    status_start_requested = 1,
    status_quit = 2,
};

struct RuntimeState {
    std::atomic<std::uint32_t> game_status{status_waiting};
    // The Game Start Thread waits on these for a start or a quit. Not the atomic's own
    // wait: the Windows build's library can miss a notification that comes between its
    // check of the value and its sleep, and the start would then never be seen.
    std::mutex status_mutex;
    std::condition_variable status_changed;
    std::atomic<bool> exit_flag{false};
    moodycamel::LightweightSemaphore shutdown{0, 10000};
    ProjectVersion version;
    std::atomic<SaveType> save_type{SaveType::None};
};

// Never destroyed: guest threads and the OS layer's threads may read it while
// the process ends.
RuntimeState& state() {
    static RuntimeState* instance = new RuntimeState;
    return *instance;
}

struct StartRecord {
    std::uint8_t* rdram;
    vetrin::NativeWindow window;
};

// Wakes the Game Start Thread after game_status changed. Taking the mutex orders the
// change before its check or after its sleep began, so the wake cannot be lost.
void announce_status(RuntimeState& s) {
    { std::lock_guard lock(s.status_mutex); }
    s.status_changed.notify_all();
}

// Back to waiting after a failed start, unless a quit came meanwhile: then the
// thread ends. quit only moves 0 to 2, so it must see the 0 or we must see its
// flag.
bool give_up_start() {
    RuntimeState& s = state();
    std::uint32_t expected = status_start_requested;
    s.game_status.compare_exchange_strong(expected, status_waiting);
    return s.exit_flag.load();
}

void write_low_memory(std::uint8_t* rdram) {
    guest::write_u32(rdram, low_memory::tv_type, low_memory::tv_type_ntsc);
    guest::write_u32(rdram, low_memory::rom_base, low_memory::rom_base_value);
    guest::write_u32(rdram, low_memory::reset_type, low_memory::cold_reset);
    guest::write_u32(rdram, low_memory::memory_size, low_memory::memory_size_value);
}

// Loads the game's enabled mods under the mod mutex; the message for the user
// when that failed, else empty.
std::string load_game_mods(const GameDescriptor& game, const std::string& game_mode_id, std::uint8_t* rdram,
                           std::uint32_t& bytes_used) {
    std::lock_guard lock(mods::mod_mutex());
    mods::ModContext& context = mods::mod_context();
    const std::vector<mods::ModLoadErrorDetails> errors =
        context.load_mods(game, game_mode_id, rdram, mod_area_start, bytes_used);
    if (errors.empty()) {
        return {};
    }
    std::string message = "Error loading mods:\n\n";
    for (const mods::ModLoadErrorDetails& error : errors) {
        const std::optional<mods::ModDetails> details = context.get_details_for_mod(error.mod_id);
        message += details ? details->display_name : error.mod_id;
        message += ": " + mods::load_error_to_string(error.error);
        if (!error.details.empty()) {
            message += " (" + error.details + ")";
        }
        message += "\n";
    }
    return message;
}

void game_start_thread_entry(std::unique_ptr<StartRecord> record) {
    vetrin::set_native_thread_name("Game Start Thread");
    vetrin::preinit(record->rdram, record->window);
    guest_context ctx{};
    while (!game_thread(record->rdram, &ctx)) {
    }
}

} // namespace

bool game_thread(std::uint8_t* rdram, guest_context* ctx) {
    RuntimeState& s = state();
    std::uint32_t status = status_waiting;
    {
        std::unique_lock lock(s.status_mutex);
        s.status_changed.wait(lock, [&] {
            status = s.game_status.load();
            return status != status_waiting;
        });
    }
    // A start requested together with a quit is not begun: the runtime is
    // already shutting down around it.
    if (status != status_start_requested || s.exit_flag.load()) {
        return true;
    }
    const GameDescriptor* game = current_game();
    if (game == nullptr && s.exit_flag.load()) {
        return true; // quit cleared the request
    }
    // A game id nobody registered has no stored ROM either.
    if (game == nullptr || !open_stored_rom(game->game_id)) {
        // Running the entry on memory without the boot code would only crash.
        show_error_message("Error opening stored ROM! Please restart this program.");
        return give_up_start();
    }
    const auto entry = static_cast<std::uint32_t>(game->entry_vram);

    init_function_map();
    load_overlays(boot_rom_offset, entry, boot_copy_size);
    register_boot_resident_overlays(boot_rom_offset, entry, boot_copy_size);
    read_rom(rdram, entry, pi_rom_base + boot_rom_offset, boot_copy_size);
    copy_patch_image(rdram, patch_image_vram);
    set_fr_view(ctx, false);
    write_low_memory(rdram);
    if (game->on_init_hook != nullptr) {
        game->on_init_hook(rdram, ctx);
    }
    std::uint32_t mod_bytes = 0;
    if (!game->mod_game_id.empty()) {
        std::string failure;
        try {
            failure = load_game_mods(*game, get_current_game_mode_id(), rdram, mod_bytes);
        } catch (const std::bad_optional_access&) {
            return true; // quit cleared the current game during the start
        }
        if (!failure.empty()) {
            show_error_message(failure);
            return give_up_start();
        }
    }
    // The guest heap starts where the mods' code ends.
    init_heap(rdram, mod_area_start + mod_bytes);
    set_save_type(game->save_type);
    try {
        init_saving(rdram);
    } catch (const std::bad_optional_access&) {
        return true; // quit cleared the current game during the start
    }
    GuestFunction* entry_func = game->entry_func != nullptr ? game->entry_func : get_function_for(entry);
    try {
        entry_func(rdram, ctx);
    } catch (const vetrin::thread_terminated&) {
    }
    return true;
}

void start(const ProjectVersion& version, vetrin::NativeWindow& window, const HostRspCallbacks& rsp,
           const vetrin::RendererCallbacks& renderer, const vetrin::AudioCallbacks& audio,
           const vetrin::InputCallbacks& input, const vetrin::GfxCallbacks& gfx, const vetrin::EventCallbacks& events,
           const vetrin::ErrorCallbacks& error, const vetrin::ThreadCallbacks& threads) {
    RuntimeState& s = state();
    s.version = version;
    check_all_stored_roms();

    set_rsp_callbacks(&rsp);
    const vetrin::RspCallbacks runtime_rsp{&rsp_init, &rsp_run_task};
    vetrin::set_callbacks(&runtime_rsp, &renderer, &audio, &input, &gfx, &events, &error, &threads);
    vetrin::set_runtime_hooks(vetrin::RuntimeHooks{&is_game_started, &exit_requested, &wait_for_shutdown});

    void* gfx_data = gfx.create_gfx != nullptr ? gfx.create_gfx() : nullptr;
    const vetrin::NativeWindow none{};
    if (window.window == none.window && window.thread_id == none.thread_id && gfx.create_window != nullptr) {
        window = gfx.create_window(gfx_data);
    }
    mods::init_mod_folders();
    scan_mods();

    std::uint8_t* rdram = allocate_guest_memory();
    if (rdram == nullptr) {
        show_error_message("Failed to allocate memory!");
        return;
    }
    register_heap_exports();
    mods::register_config_exports();
    mods::register_hook_exports();

    std::thread game_start =
        platform::start_thread(game_start_thread_entry, std::make_unique<StartRecord>(StartRecord{rdram, window}));

    while (!s.exit_flag.load()) {
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
        if (gfx.update_gfx != nullptr) {
            gfx.update_gfx(gfx_data);
        }
    }
    s.shutdown.signal();
    game_start.join();

    vetrin::join_event_threads();
    vetrin::stop_timer_thread();
    vetrin::join_cleanup_thread();
    join_save_thread();
    // Guest memory is not released: guest threads may still run guest code
    // until the process ends.
}

void start_game(const std::string& game_id, const std::string& game_mode_id) {
    set_current_game(game_id, game_mode_id);
    mods::set_latest_game_mode(game_mode_id);
    RuntimeState& s = state();
    s.game_status.store(status_start_requested);
    announce_status(s);
}

bool is_game_started() {
    return state().game_status.load() != status_waiting;
}

void quit() {
    RuntimeState& s = state();
    s.exit_flag.store(true);
    std::uint32_t expected = status_waiting;
    s.game_status.compare_exchange_strong(expected, status_quit);
    announce_status(s);
    clear_current_game();
}

bool exit_requested() {
    return state().exit_flag.load();
}

void wait_for_shutdown() {
    state().shutdown.wait();
}

SaveType get_save_type() {
    return state().save_type.load();
}

void set_save_type(SaveType type) {
    state().save_type.store(type);
}

bool sram_allowed() {
    const SaveType type = get_save_type();
    return type == SaveType::Sram || type == SaveType::AllowAll;
}

const ProjectVersion& get_project_version() {
    return state().version;
}

void set_project_version(const ProjectVersion& version) {
    state().version = version;
}

} // namespace zarn
