// Runtime start, the "Game Start Thread", start requests and shutdown. Each
// start runs in its own child process with fake host tables; the child checks
// what it saw and exits 0 when all of it held.

#include "zarn/core/runtime.hpp"

#include "vetrin/threads.hpp"
#include "zarn/guest.hpp"
#include "zarn/core/rom.hpp"
#include "zarn/core/save.hpp"
#include "zarn/core/save_testing.hpp"
#include "zarn/sections.hpp"

#include "platform/threads.hpp"

#include "eventually.hpp"
#include "guest_machine.hpp"
#include "scratch_files.hpp"
#include "stub_render_context.hpp"

#include <gtest/gtest.h>

#ifndef _WIN32
#include <sys/resource.h>
#endif

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <functional>
#include <mutex>
#include <random>
#include <string>
#include <thread>
#include <vector>

namespace {

namespace fs = std::filesystem;
using namespace std::chrono_literals;
using zarn::test::eventually;

constexpr const char* game_id = "test.runtime.game";
// Sits above the low-memory words the checks read, which end at 0x8000031C, so the boot copy that
// starts here does not overwrite them.
constexpr std::uint32_t entry_vram = 0x80000400u;
constexpr std::uint32_t worker_vram = 0x80000500u;
// The worker's record, counter and stack lie beyond the boot copy, which covers one MiB from
// 0x80000400 and so ends at 0x80100400.
constexpr std::uint32_t worker_record = 0x80200000u;
constexpr std::uint32_t worker_counter = 0x80200100u;
constexpr std::uint32_t worker_stack = 0x80300000u;
// Has to reach past boot_rom_offset plus boot_copy_size, because boot_copy_matches reads the ROM
// up to there: 0x1000 + 0x100000 = 0x101000, which leaves 0x1000 bytes to spare.
constexpr std::uint32_t rom_size = 0x102000u;
const vetrin::NativeWindow created_window{reinterpret_cast<void*>(0x5150), 77};

// ---- What the child saw; written by the runtime's threads ----

std::mutex seen_mutex;
// Guarded by seen_mutex, since notes come from several threads. Lines are only appended, so a
// position in the list tells which of two lines was noted first.
std::vector<std::string> events;
// Null until fake_render_context runs. The scenarios read guest memory through it, during the run
// and after it.
std::atomic<std::uint8_t*> guest_rdram{nullptr};
// Atomic because the frame pump polls it on the main thread while the game's thread raises it.
std::atomic<int> entry_calls{0};
std::string entry_thread_name;
std::atomic<std::uint64_t> worker_steps{0};
bool start_worker = false;
int failures = 0;
fs::path child_folder;

void note(std::string line) {
    std::lock_guard lock(seen_mutex);
    events.push_back(std::move(line));
}
bool saw(const std::string& line) {
    std::lock_guard lock(seen_mutex);
    return std::find(events.begin(), events.end(), line) != events.end();
}
// A line that was never noted gives events.size(), which is greater than the index of every noted
// line.
std::size_t index_of(const std::string& line) {
    std::lock_guard lock(seen_mutex);
    return static_cast<std::size_t>(std::find(events.begin(), events.end(), line) - events.begin());
}

// Counts a failure and carries on, so one child reports every check that does not hold; finish
// turns the count into the exit code.
void check(bool ok, const char* what) {
    if (!ok) {
        std::fprintf(stderr, "CHECK FAILED: %s\n", what);
        failures++;
    }
}

// Ends each scenario. The printed line and exit code 0 are what EXPECT_EXIT in the tests below
// looks for, and a scenario that returned instead would fail there.
[[noreturn]] void finish() {
    if (failures == 0) {
        std::fprintf(stderr, "all checks held\n");
    }
    // std::exit does not unwind the stack, so the ScratchDir inside the scenario's Child is not
    // destroyed and the folder has to be removed by hand. The error_code overload reports a failed
    // removal without throwing.
    std::error_code ignored;
    fs::remove_all(child_folder, ignored);
    // A normal exit, with static destructors, as the program's main returns.
    std::exit(failures == 0 ? 0 : 1);
}

// ---- Fake host tables ----

class FakeContext : public zarn::test::StubRenderContext {
public:
    ~FakeContext() override { note("renderer destroyed"); }
    void shutdown() override { note("renderer shutdown"); }
};

std::unique_ptr<vetrin::renderer::RendererContext> fake_render_context(std::uint8_t* rdram, vetrin::NativeWindow window,
                                                                       bool) {
    guest_rdram = rdram;
    note("render context for window " + std::to_string(window.thread_id));
    return std::make_unique<FakeContext>();
}

void fake_set_frequency(std::uint32_t rate) {
    note("rate " + std::to_string(rate));
}
void fake_message_box(const char* text) {
    note(std::string("box: ") + text);
}
std::string fake_thread_name(std::uint32_t) {
    return "game";
}

void* fake_create_gfx() {
    note("create_gfx");
    // A made-up data pointer: fake_create_window and fake_update_gfx compare against it to prove
    // that the runtime hands this result on to them.
    return reinterpret_cast<void*>(0xDA7A);
}
vetrin::NativeWindow fake_create_window(void* data) {
    note(data == reinterpret_cast<void*>(0xDA7A) ? "create_window with gfx data" : "create_window");
    return created_window;
}

// The frame pump drives the child's scenario from the main thread.
std::function<void(int frame)> pump;
int frames = 0;
// Counted from the start of the child process, as the statics are initialised there, so the 20
// seconds include building the ROM and registering the game.
std::chrono::steady_clock::time_point pump_deadline = std::chrono::steady_clock::now() + 20s;
void fake_update_gfx(void* data) {
    check(data == reinterpret_cast<void*>(0xDA7A), "update_gfx gets the gfx data");
    frames++;
    if (std::chrono::steady_clock::now() > pump_deadline) {
        // A scenario that never got where it waited: fail instead of hanging.
        static bool reported = false;
        if (!reported) {
            check(false, "the scenario finished in time");
            reported = true;
        }
        // Repeated on each frame after the deadline, while the static flag keeps the failure
        // counted once. Quitting lets run() return, so the scenario still reaches its own checks
        // and finish.
        zarn::quit();
        return;
    }
    if (pump) {
        pump(frames);
    }
}

// ---- The game ----

std::vector<std::uint8_t> synthetic_rom() {
    std::vector<std::uint8_t> rom(rom_size);
    std::mt19937 random(9);
    for (auto& byte : rom) {
        byte = static_cast<std::uint8_t>(random());
    }
    const std::uint8_t header[] = {0x80, 0x37, 0x12, 0x40};
    std::copy(std::begin(header), std::end(header), rom.begin());
    return rom;
}

void game_entry(std::uint8_t* rdram, guest_context* ctx) {
    entry_calls++;
    note(vetrin::is_game_thread() ? "entry on a game thread" : "entry on another thread");
    entry_thread_name = platform::get_current_thread_name();
    // With the FR=0 view an odd single register is the other half of its even neighbour, so f_odd
    // has to point four bytes into fpr, inside the first register's storage.
    note(ctx->f_odd == reinterpret_cast<std::uint8_t*>(ctx) + offsetof(guest_context, fpr) + 4 ? "entry fr0" : "");
    if (start_worker) {
        vetrin::osCreateThread(rdram, worker_record, 5, worker_vram, 0, worker_stack, 10);
        vetrin::start_thread(rdram, worker_record);
    }
}

// A guest thread that never blocks: it keeps writing guest memory.
void worker_thread(std::uint8_t* rdram, guest_context*) {
    for (;;) {
        // The guest write comes before the host-side step count, so once worker_steps is above 0
        // at least one write has reached guest memory.
        guest::write_u32(rdram, worker_counter, guest::read_u32(rdram, worker_counter) + 1);
        worker_steps++;
        std::this_thread::sleep_for(50us);
    }
}

// Records the order of two start steps from the inside: the hook can see these two values only if
// the boot words were written before it was called.
void init_hook(std::uint8_t* rdram, guest_context*) {
    const bool written = guest::read_u32(rdram, zarn::low_memory::tv_type) == 1 &&
                         guest::read_u32(rdram, zarn::low_memory::memory_size) == 0x00800000u;
    note(written ? "init hook after the low-memory words" : "init hook before the low-memory words");
}

// One child's world: data folder, stored ROM, registered game and sections.
class Child {
public:
    // The data folder is set before the ROM is stored, because stored_rom_path is given only the
    // game id. With store_rom false the game is registered but its ROM is absent until
    // write_stored_rom is called.
    explicit Child(bool store_rom = true, const std::string& mod_game_id = "") : rom_(synthetic_rom()) {
        child_folder = dir_.path();
        zarn::set_data_folder(dir_.path());
        if (store_rom) {
            write_stored_rom();
        }
        zarn::GameDescriptor game;
        game.rom_hash = zarn::rom_digest(rom_);
        game.internal_name = "RUNTIME TEST";
        game.display_name = "Runtime test";
        game.game_id = game_id;
        game.save_type = zarn::SaveType::Eep4k;
        // Guest addresses from 0x80000000 up turn negative in a signed 32-bit field: 0x80000400
        // becomes -2147482624.
        game.entry_vram = static_cast<std::int32_t>(entry_vram);
        game.entry_func = game_entry;
        game.on_init_hook = init_hook;
        game.mod_game_id = mod_game_id;
        zarn::register_game(game);
        sections_.install();
    }

    void write_stored_rom() { zarn::write_rom_file(zarn::stored_rom_path(game_id), rom_); }
    const std::vector<std::uint8_t>& rom() const { return rom_; }
    const fs::path& folder() const { return dir_.path(); }

    // Blocks until the runtime stops, while the runtime calls the frame pump. The window goes in
    // empty, and window_after keeps what the runtime left in it.
    void run() {
        vetrin::NativeWindow window{};
        const zarn::HostRspCallbacks rsp{nullptr};
        const vetrin::RendererCallbacks renderer{&fake_render_context, nullptr};
        const vetrin::AudioCallbacks audio{nullptr, nullptr, &fake_set_frequency};
        const vetrin::InputCallbacks input{};
        const vetrin::GfxCallbacks gfx{&fake_create_gfx, &fake_create_window, &fake_update_gfx};
        const vetrin::EventCallbacks events_table{};
        const vetrin::ErrorCallbacks error{&fake_message_box};
        const vetrin::ThreadCallbacks threads{&fake_thread_name};
        zarn::start(zarn::ProjectVersion{0, 1, 0, ""}, window, rsp, renderer, audio, input, gfx, events_table, error,
                    threads);
        window_after = window;
    }

    vetrin::NativeWindow window_after{};

private:
    zarn::test::ScratchDir dir_;
    std::vector<std::uint8_t> rom_;
    // One section of 0x200 bytes at entry_vram holds two functions of 0x100 bytes each: game_entry
    // at 0x80000400 and worker_thread at 0x80000500, which must stay equal to worker_vram. These
    // host functions stand in for guest code, so the random ROM bytes copied there need not be
    // code.
    zarn::test::TestSections sections_{
        {{zarn::boot_rom_offset, entry_vram, 0x200u, {{game_entry, 0, 0x100u}, {worker_thread, 0x100u, 0x100u}}}}};
};

// Addresses and values are spelled out instead of taken from zarn::low_memory, so a change to
// those constants is noticed here.
bool low_memory_written(const std::uint8_t* rdram) {
    return guest::read_u32(rdram, 0x80000300u) == 1 && guest::read_u32(rdram, 0x80000308u) == 0xB0000000u &&
           guest::read_u32(rdram, 0x8000030Cu) == 0 && guest::read_u32(rdram, 0x80000318u) == 0x00800000u;
}

bool boot_copy_matches(const std::uint8_t* rdram, const std::vector<std::uint8_t>& rom) {
    for (std::uint32_t i = 0; i < zarn::boot_copy_size; i++) {
        if (guest::read_u8(rdram, entry_vram + i) != rom[zarn::boot_rom_offset + i]) {
            return false;
        }
    }
    return true;
}

// ---- The scenarios, each run in a child ----

void start_then_quit() {
    Child child;
    pump = [](int frame) {
        if (frame == 1) {
            check(!zarn::is_game_started(), "no game before the start request");
            zarn::start_game(game_id, "mode");
        }
        if (entry_calls > 0) {
            zarn::quit();
        }
    };
    child.run();

    std::uint8_t* rdram = guest_rdram;
    check(rdram != nullptr, "the renderer got guest memory");
    check(entry_calls == 1, "the entry ran once");
    check(low_memory_written(rdram), "low-memory words 1, 0xB0000000, 0, 0x800000");
    check(boot_copy_matches(rdram, child.rom()), "the first MiB at 0x80000400 is ROM 0x1000 on");
    check(saw("entry on a game thread"), "the entry runs on a thread that runs guest code");
    // Some systems keep 15 characters of a thread's name.
    check(entry_thread_name.rfind("Game Start Thre", 0) == 0, "the entry runs on the Game Start Thread");
    if (entry_thread_name.rfind("Game Start Thre", 0) != 0) {
        std::fprintf(stderr, "entry thread name: '%s'\n", entry_thread_name.c_str());
    }
    check(saw("entry fr0"), "the entry's context has the FR=0 view");
    check(saw("init hook after the low-memory words"), "the on-init hook runs after the words");
    check(saw("create_gfx") && saw("create_window with gfx data"), "the window is made through the gfx table");
    check(child.window_after.window == created_window.window && child.window_after.thread_id == 77,
          "the caller's window record is updated");
    check(saw("render context for window 77"), "the OS layer gets the created window");
    check(saw("rate 48000"), "the default audio rate goes to the host");
    check(index_of("renderer shutdown") < index_of("renderer destroyed"), "the renderer is shut down, then freed");
    check(zarn::is_game_started(), "still started after quit");
    check(zarn::get_save_type() == zarn::SaveType::Eep4k, "the save type is the game's");
    check(zarn::get_save_file_path() == child.folder() / "saves" / "test.runtime.game.bin", "saving was set up");
    check(!zarn::save_thread_running(), "the save thread is joined");
    check(zarn::find_mod_export("zarn_alloc") != nullptr, "the heap exports are registered");
    check(zarn::get_project_version().minor == 1, "the version is kept");
    check(zarn::is_rom_valid(game_id), "the stored ROM passed its check");
    finish();
}

// is_game_started is true after a quit as well, so it cannot tell a real start from a quit. The
// entry count and the untouched boot words show that no game ran.
void quit_before_start() {
    Child child;
    pump = [](int frame) {
        if (frame == 1) {
            zarn::quit();
        }
    };
    child.run();
    check(entry_calls == 0, "no entry without a start");
    check(zarn::is_game_started(), "a quit counts as started");
    check(guest_rdram != nullptr && !low_memory_written(guest_rdram), "guest memory untouched");
    check(saw("renderer shutdown"), "the OS layer's threads were started and stopped");
    finish();
}

std::size_t count_of(const std::string& line) {
    std::lock_guard lock(seen_mutex);
    return static_cast<std::size_t>(std::count(events.begin(), events.end(), line));
}

// An unknown game id, then a game whose ROM is not stored, then the same game
// once its ROM is there.
void stored_rom_cannot_be_opened() {
    Child child(false);
    static Child* world = &child;
    static int phase = 0;
    static const std::string box = "box: Error opening stored ROM! Please restart this program.";
    pump = [](int) {
        // The thread shows the box, then goes back to waiting.
        const bool failed_and_waiting = !zarn::is_game_started() && count_of(box) == static_cast<std::size_t>(phase);
        if (phase == 0) {
            zarn::start_game("test.runtime.unregistered", "mode");
            phase = 1;
        } else if (phase == 1 && failed_and_waiting) {
            zarn::start_game(game_id, "mode");
            phase = 2;
        } else if (phase == 2 && failed_and_waiting) {
            check(entry_calls == 0, "no entry after the failed opens");
            check(!low_memory_written(guest_rdram), "no boot words after the failed opens");
            world->write_stored_rom();
            zarn::start_game(game_id, "mode");
            phase = 3;
        } else if (phase == 3 && entry_calls > 0) {
            zarn::quit();
        }
    };
    child.run();
    check(count_of(box) == 2, "each failed open is shown");
    check(phase == 3, "each failed start went back to waiting and a new start was accepted");
    check(entry_calls == 1, "the last start ran the entry");
    check(low_memory_written(guest_rdram), "the last start wrote the words");
    finish();
}

void quit_while_a_guest_thread_runs() {
    Child child;
    start_worker = true;
    pump = [](int) {
        if (!zarn::is_game_started()) {
            zarn::start_game(game_id, "mode");
        } else if (worker_steps > 0) {
            zarn::quit();
        }
    };
    child.run();
    // The guest thread goes on writing guest memory after the runtime stopped.
    const std::uint64_t at_return = worker_steps;
    check(eventually([&] { return worker_steps > at_return + 20; }), "the guest thread keeps running");
    check(guest::read_u32(guest_rdram, worker_counter) > 0, "its writes land in guest memory");
    finish();
}

// An enabled mod that needs a newer project: the start shows why and the
// game's entry never runs.
void mod_that_fails_to_load() {
    // The same id as game_id in mod.json below, which ties the mod to this game. The mod asks for
    // 9.9.9 while run() passes project version 0.1.0.
    Child child(true, "runtime_test_game");
    const fs::path mod = child.folder() / "mods" / "newer";
    fs::create_directories(mod);
    zarn::test::write_text(mod / "mod.json", R"({"game_id": "runtime_test_game", "id": "newer",
        "display_name": "Newer mod", "version": "1.0.0", "authors": ["me"], "minimum_zarn_version": "9.9.9"})");
    zarn::test::write_text(child.folder() / "mods.json",
                           R"({"enabled_mods": ["newer"], "mod_order": ["newer"], "latest_game_mode": ""})");
    static const std::string box =
        "box: Error loading mods:\n\nNewer mod: Mod requires a newer version of this project (9.9.9)\n";
    pump = [](int frame) {
        if (frame == 1) {
            zarn::start_game(game_id, "");
        } else if (!zarn::is_game_started() && count_of(box) == 1) {
            zarn::quit();
        }
    };
    child.run();
    check(count_of(box) == 1, "the load failure is shown once");
    check(entry_calls == 0, "the game does not start");
    finish();
}

#ifndef _WIN32
void guest_memory_cannot_be_reserved() {
    Child child;
    // Leave far less address space than the 4 GiB reservation needs.
    std::ifstream statm("/proc/self/statm");
    std::uint64_t pages = 0;
    statm >> pages;
    // The first number in statm is the process's total size in pages. The limit is that size plus
    // 1 GiB: at 50000 pages, 204800000 + 1073741824 = 1278541824 bytes, so ordinary allocations
    // still fit while a 4 GiB reservation fails.
    const rlim_t limit = pages * 4096 + (rlim_t{1} << 30);
    const rlimit rl{limit, limit};
    check(setrlimit(RLIMIT_AS, &rl) == 0, "the address-space limit is set");
    // No pump is set and nothing calls quit, so run() has to return by itself once the reservation
    // has failed.
    child.run();
    check(saw("box: Failed to allocate memory!"), "the failure is shown");
    check(frames == 0, "no frame loop without guest memory");
    check(!saw("rate 48000"), "the OS layer was not started");
    finish();
}
#endif

class RuntimeStart : public testing::Test {
protected:
    // In this style the child starts the test binary anew and runs only the one test, instead of
    // carrying on from a fork of a process that may already have threads. Each scenario therefore
    // begins with fresh globals such as events, entry_calls and pump_deadline.
    void SetUp() override { GTEST_FLAG_SET(death_test_style, "threadsafe"); }
};

TEST_F(RuntimeStart, StartThenQuitBootsTheGameAndShutsDown) {
    EXPECT_EXIT(start_then_quit(), testing::ExitedWithCode(0), "all checks held");
}

TEST_F(RuntimeStart, QuitBeforeAnyStartEndsCleanly) {
    EXPECT_EXIT(quit_before_start(), testing::ExitedWithCode(0), "all checks held");
}

TEST_F(RuntimeStart, StoredRomThatCannotBeOpenedIsShownAndTheStartWaitsAgain) {
    EXPECT_EXIT(stored_rom_cannot_be_opened(), testing::ExitedWithCode(0), "all checks held");
}

TEST_F(RuntimeStart, GuestMemoryStaysMappedForGuestThreadsAfterShutdown) {
    EXPECT_EXIT(quit_while_a_guest_thread_runs(), testing::ExitedWithCode(0), "all checks held");
}

TEST_F(RuntimeStart, AModLoadFailureIsShownAndTheGameDoesNotStart) {
    EXPECT_EXIT(mod_that_fails_to_load(), testing::ExitedWithCode(0), "all checks held");
}

#ifndef _WIN32
// An address-space limit makes the reservation fail.
TEST_F(RuntimeStart, NoGuestMemoryShowsTheFailureAndReturns) {
    EXPECT_EXIT(guest_memory_cannot_be_reserved(), testing::ExitedWithCode(0), "all checks held");
}
#endif

} // namespace
