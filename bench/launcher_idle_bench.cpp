// The launcher standing still (virtual X server, lavapipe): the processor time
// the program's threads take per second, against the plainest program that
// keeps a window of the same size showing a cleared picture 60 times a second
// on the same driver, and the main thread's share. Then the idle launcher and
// the idle configuration window, each over half a minute against what an idle
// window may take, with the program free to use 8 processors and 2; the
// launcher left alone until its picture holds still, its focus shown and
// nothing lit, against what a window at rest may cost; and the time from
// choosing the launcher's Exit to the process's end.

#include "program_group.hpp"
#include "program_window.hpp"

#include "support/bench_compare.hpp"

#include "support/bench_compare.hpp"
#include "vulkan/vulkan_interface.hpp"

#include <benchmark/benchmark.h>

#include <X11/Xlib.h>

#include <sched.h>
#include <signal.h>
#include <sys/wait.h>
#include <time.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <memory>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

namespace {

using namespace kestra;

constexpr int width = 1280;
constexpr int height = 960;
constexpr auto settle = std::chrono::seconds(2);
constexpr auto measured = std::chrono::seconds(3);
// A window at rest: measured long enough for whatever it does now and then.
constexpr auto rest_measured = std::chrono::seconds(30);
// The most of one core an idle window may take.
constexpr double idle_budget_cores = 0.25;
// The longest the process may live on after Exit is chosen.
constexpr double exit_budget_seconds = 0.5;

// User and system time of every thread of the process (or of one thread, given
// its id as well), in seconds.
double process_seconds(pid_t pid, pid_t thread = 0) {
    std::ifstream in("/proc/" + std::to_string(pid) + (thread != 0 ? "/task/" + std::to_string(thread) : "") + "/stat");
    std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    const std::size_t end = text.rfind(')');
    if (end == std::string::npos) {
        return 0.0;
    }
    std::istringstream fields(text.substr(end + 2));
    std::string field;
    double ticks = 0.0;
    for (int i = 0; fields >> field; i++) {
        // Fields 14 and 15 of the line: utime, stime; the state is field 3.
        if (i == 11 || i == 12) {
            ticks += std::stod(field);
        }
    }
    return ticks / static_cast<double>(sysconf(_SC_CLK_TCK));
}

struct Cores {
    double process = 0.0;
    double main_thread = 0.0;
};

// Cores taken by the process, and by its main thread, over the time.
Cores cores_of(pid_t pid, std::chrono::seconds time = measured) {
    const double before = process_seconds(pid);
    const double main_before = process_seconds(pid, pid);
    const auto start = std::chrono::steady_clock::now();
    std::this_thread::sleep_for(time);
    const double wall = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    return {(process_seconds(pid) - before) / wall, (process_seconds(pid, pid) - main_before) / wall};
}

// The floor: a window cleared and presented at 60 Hz until the process ends.
[[noreturn]] void present_loop() {
    Display* display = XOpenDisplay(nullptr);
    if (display == nullptr) {
        _exit(2);
    }
    const int screen = DefaultScreen(display);
    const Window window = XCreateSimpleWindow(display, RootWindow(display, screen), 0, 0, width, height, 0,
                                              BlackPixel(display, screen), BlackPixel(display, screen));
    XMapWindow(display, window);
    XSync(display, False);
    std::unique_ptr<RenderInterface> render_interface = CreateVulkanInterface();
    std::unique_ptr<RenderDevice> device = render_interface != nullptr ? render_interface->createDevice("") : nullptr;
    if (device == nullptr) {
        _exit(3);
    }
    auto queue = device->createCommandQueue(RenderCommandListType::DIRECT);
    auto list = queue->createCommandList();
    auto fence = device->createCommandFence();
    auto acquired = device->createCommandSemaphore();
    RenderSwapChainDesc desc;
    desc.window = {display, static_cast<std::uintptr_t>(window)};
    desc.format = RenderFormat::B8G8R8A8_UNORM;
    desc.textureCount = 2;
    auto chain = queue->createSwapChain(desc);
    if (chain == nullptr || !chain->resize()) {
        _exit(4);
    }
    std::vector<std::unique_ptr<RenderCommandSemaphore>> rendered;
    std::vector<std::unique_ptr<RenderFramebuffer>> framebuffers(chain->getTextureCount());
    for (std::uint32_t i = 0; i < chain->getTextureCount(); i++) {
        rendered.push_back(device->createCommandSemaphore());
    }
    auto next = std::chrono::steady_clock::now();
    for (;;) {
        std::uint32_t index = 0;
        if (!chain->acquireTexture(acquired.get(), &index)) {
            _exit(5);
        }
        RenderTexture* texture = chain->getTexture(index);
        if (framebuffers[index] == nullptr) {
            const RenderTexture* attachments[] = {texture};
            RenderFramebufferDesc framebuffer;
            framebuffer.colorAttachments = attachments;
            framebuffer.colorAttachmentsCount = 1;
            framebuffers[index] = device->createFramebuffer(framebuffer);
        }
        list->begin();
        RenderTextureBarrier to_target{texture, RenderTextureLayout::RENDER_TARGET};
        list->barriers(RenderBarrierStage::GRAPHICS, nullptr, 0, &to_target, 1);
        list->setFramebuffer(framebuffers[index].get());
        list->clearColor(0, RenderColor{0.02f, 0.03f, 0.06f, 1.0f}, nullptr, 0);
        RenderTextureBarrier to_present{texture, RenderTextureLayout::PRESENT};
        list->barriers(RenderBarrierStage::NONE, nullptr, 0, &to_present, 1);
        list->end();
        const RenderCommandList* lists[] = {list.get()};
        RenderCommandSemaphore* waits[] = {acquired.get()};
        RenderCommandSemaphore* signals[] = {rendered[index].get()};
        queue->executeCommandLists(lists, 1, waits, 1, signals, 1, fence.get());
        chain->present(index, signals, 1);
        queue->waitForCommandFence(fence.get());
        next += std::chrono::microseconds(16667);
        std::this_thread::sleep_until(next);
    }
}

// The program from the build folder with a fresh data folder, for a row: its
// id, or 0 with the row skipped when it did not start.
pid_t start_idle_program(benchmark::State& state, const std::filesystem::path& data) {
    std::filesystem::remove_all(data);
    const pid_t pid = zarn::test::start_program(std::string(ZARN_BUILD_DIR) + "/VoskZarnmolded", ZARN_BUILD_DIR,
                                                {"XDG_DATA_HOME=" + data.string()}, "/dev/null");
    if (pid <= 0) {
        state.SkipWithError("the program did not start");
        return 0;
    }
    return pid;
}

// The program's window, once the program draws the launcher in it (not the
// picture an earlier run left on the screen); 0 when it did not within a minute.
unsigned long launcher_window(pid_t pid) {
    unsigned long found = 0;
    zarn::test::poll_until(
        [&] {
            for (const unsigned long window : zarn::test::group_windows(pid)) {
                if (zarn::test::window_width(window) == width &&
                    zarn::test::draws_launcher([&] { return zarn::test::screenshot(window); })) {
                    found = window;
                    return true;
                }
            }
            return false;
        },
        60);
    return found;
}

void BM_IdleLauncher(benchmark::State& state) {
    const std::filesystem::path data = std::filesystem::temp_directory_path() / "zarn-bench-idle";
    for (auto _ : state) {
        const pid_t pid = start_idle_program(state, data);
        if (pid == 0) {
            break;
        }
        // Its own window, whatever else the display shows.
        const bool shown = launcher_window(pid) != 0;
        std::this_thread::sleep_for(settle);
        const Cores cores = shown ? cores_of(pid) : Cores{};
        zarn::test::end_group(pid);
        if (!shown) {
            state.SkipWithError("no launcher within 60 s");
            break;
        }

        const pid_t floor = fork();
        if (floor == 0) {
            present_loop();
        }
        std::this_thread::sleep_for(settle);
        const double floor_cores = cores_of(floor).process;
        kill(floor, SIGKILL);
        int status = 0;
        waitpid(floor, &status, 0);
        if (WIFEXITED(status)) {
            state.SkipWithError("the plain present loop did not run");
            break;
        }
        zarn::bench::report_against_floor(state, "cores", cores.process, floor_cores);
        // The thread that pumps the window's events, which waits for them.
        state.counters["main_thread_cores"] = cores.main_thread;
    }
    std::filesystem::remove_all(data);
}
BENCHMARK(BM_IdleLauncher)->Iterations(1)->Unit(benchmark::kSecond);

// The program's cores over the time, once it is ready for them, reported
// against the budget, and the program ended; the row skipped with the reason
// (and false) when it is not ready.
bool measure_idle_row(benchmark::State& state, pid_t pid, bool ready, const char* why_not, std::chrono::seconds time,
                      double budget) {
    const Cores cores = ready ? cores_of(pid, time) : Cores{};
    zarn::test::end_group(pid);
    if (!ready) {
        state.SkipWithError(why_not);
        return false;
    }
    zarn::bench::report_against_budget(state, "cores", cores.process, budget);
    zarn::bench::report_side_figure(state, "main_thread_cores", cores.main_thread);
    return true;
}

// The most of one core the launcher may take once it is left alone, its focus
// shown or nothing lit: what a window at rest costs beyond being there.
constexpr double at_rest_budget_cores = 0.05;

// Whether the window's picture came to hold still (unchanged for two seconds)
// within a minute: the focus pulse resting, or nothing lit at all.
bool holds_still(unsigned long window) {
    const zarn::test::RedirectedWindow view(window);
    zarn::test::Shot last = view.shot();
    auto unchanged_since = std::chrono::steady_clock::now();
    return zarn::test::poll_until(
        [&] {
            const zarn::test::Shot now = view.shot();
            if (now.width != last.width || zarn::test::difference(last, now, 0, 0, now.width, now.height) > 0) {
                last = now;
                unchanged_since = std::chrono::steady_clock::now();
                return false;
            }
            return std::chrono::steady_clock::now() - unchanged_since >= std::chrono::seconds(2);
        },
        60);
}

// The launcher left alone until its picture holds still, the focus shown on
// its first option (argument 0) or nothing lit, the pointer resting in the
// window away from the options (argument 1): the cores it takes then, over ten
// seconds.
void BM_IdleLauncherLeftAlone(benchmark::State& state) {
    const bool nothing_lit = state.range(0) != 0;
    const std::filesystem::path data = std::filesystem::temp_directory_path() / "zarn-bench-alone";
    state.SetLabel(nothing_lit ? "nothing lit" : "focus shown");
    for (auto _ : state) {
        const pid_t pid = start_idle_program(state, data);
        if (pid == 0) {
            break;
        }
        const unsigned long window = launcher_window(pid);
        if (window != 0 && nothing_lit) {
            // The hand on the mouse, in the window below the options: the
            // focus goes, and nothing is under the pointer.
            const std::string move = "mousemove --window " + std::to_string(window) + " ";
            zarn::test::run_command("xdotool " + move + "5 5 sleep 0.3 " + move + "100 " +
                                    std::to_string(height - 100) + " 2>/dev/null");
        }
        const bool still = window != 0 && holds_still(window);
        if (!measure_idle_row(state, pid, still,
                              window == 0 ? "no launcher within 60 s" : "the picture never held still",
                              std::chrono::seconds(10), at_rest_budget_cores)) {
            break;
        }
    }
    std::filesystem::remove_all(data);
}
BENCHMARK(BM_IdleLauncherLeftAlone)->Arg(0)->Arg(1)->Iterations(1)->Unit(benchmark::kSecond);

// A click on the launcher's "Controls" option, the second row, the pointer
// brought there from the window's corner (it may rest on the row already, left
// there by an earlier run): true once the configuration window covers the
// launcher.
bool open_configuration_window(unsigned long window) {
    const zarn::test::RedirectedWindow view(window);
    const zarn::test::Shot launcher = view.shot();
    const std::vector<int> rows = zarn::test::option_rows(launcher);
    if (rows.size() < 2) {
        return false;
    }
    const std::string move = "mousemove --window " + std::to_string(window) + " ";
    zarn::test::run_command("xdotool " + move + "5 5 sleep 0.3 " + move + std::to_string(width / 2) + " " +
                            std::to_string(rows[1]) + " sleep 0.3 click 1 2>/dev/null");
    return zarn::test::poll_until(
        [&] {
            const zarn::test::Shot now = view.shot();
            return now.width == launcher.width && zarn::test::difference(launcher, now, 60, 60, 1220, 900) > 100000;
        },
        30);
}

// The calling process, and what it starts from now on, kept to the first
// processors of those it may use, as many as asked; restored when it goes.
class Processors {
public:
    explicit Processors(int count) {
        if (sched_getaffinity(0, sizeof saved, &saved) != 0) {
            return;
        }
        cpu_set_t some;
        CPU_ZERO(&some);
        int taken = 0;
        for (int cpu = 0; cpu < CPU_SETSIZE && taken < count; cpu++) {
            if (CPU_ISSET(cpu, &saved)) {
                CPU_SET(cpu, &some);
                taken++;
            }
        }
        kept = taken == count && sched_setaffinity(0, sizeof some, &some) == 0;
    }
    ~Processors() {
        if (kept) {
            sched_setaffinity(0, sizeof saved, &saved);
        }
    }
    Processors(const Processors&) = delete;
    Processors& operator=(const Processors&) = delete;
    // False when fewer processors are there to use.
    bool kept = false;

private:
    cpu_set_t saved{};
};

// The program at rest on the launcher or in the configuration window, free to
// use as many processors as the benchmark's argument: the cores it takes over
// half a minute.
void idle_window(benchmark::State& state, bool configuration) {
    const std::filesystem::path data = std::filesystem::temp_directory_path() / "zarn-bench-rest";
    const Processors processors(static_cast<int>(state.range(0)));
    if (!processors.kept) {
        state.SkipWithError("fewer processors to use than asked");
        return;
    }
    state.counters["processors"] = static_cast<double>(state.range(0));
    for (auto _ : state) {
        const pid_t pid = start_idle_program(state, data);
        if (pid == 0) {
            break;
        }
        const unsigned long window = launcher_window(pid);
        const bool ready = window != 0 && (!configuration || open_configuration_window(window));
        std::this_thread::sleep_for(settle);
        if (!measure_idle_row(state, pid, ready, window == 0 ? "no launcher within 60 s" : "no configuration window",
                              rest_measured, idle_budget_cores)) {
            break;
        }
    }
    std::filesystem::remove_all(data);
}

void BM_IdleLauncherAtRest(benchmark::State& state) {
    idle_window(state, false);
}
BENCHMARK(BM_IdleLauncherAtRest)->Arg(8)->Arg(2)->Iterations(1)->Unit(benchmark::kSecond);

void BM_IdleConfigurationWindowAtRest(benchmark::State& state) {
    idle_window(state, true);
}
BENCHMARK(BM_IdleConfigurationWindowAtRest)->Arg(8)->Arg(2)->Iterations(1)->Unit(benchmark::kSecond);

// The launcher's Exit chosen with the keyboard (Up from the first option wraps
// to it, then Return): the seconds from the key to the process's end, and to
// its window's going as a side figure.
void BM_ExitToProcessEnd(benchmark::State& state) {
    const std::filesystem::path data = std::filesystem::temp_directory_path() / "zarn-bench-exit";
    for (auto _ : state) {
        const pid_t pid = start_idle_program(state, data);
        if (pid == 0) {
            break;
        }
        const unsigned long window = launcher_window(pid);
        bool on_exit = false;
        if (window != 0) {
            const zarn::test::RedirectedWindow view(window);
            const zarn::test::Shot launcher = view.shot();
            const std::vector<int> rows = zarn::test::option_rows(launcher);
            if (rows.size() == zarn::test::launcher_options) {
                zarn::test::type_keys(window, "Up");
                // The last row drawn highlighted.
                const int exit_row = rows.back();
                on_exit = zarn::test::poll_until(
                    [&] {
                        const zarn::test::Shot now = view.shot();
                        return now.width == launcher.width &&
                               zarn::test::difference(launcher, now, 300, exit_row - 25, 980, exit_row + 25) > 2000;
                    },
                    30);
            }
        }
        if (!on_exit) {
            zarn::test::end_group(pid);
            state.SkipWithError(window == 0 ? "no launcher within 60 s" : "the focus did not come to Exit");
            break;
        }
        zarn::test::type_keys(window, "Return");
        const auto chosen = std::chrono::steady_clock::now();
        double window_gone = -1.0;
        int status = 0;
        bool ended = false;
        // Watched every millisecond for up to half a minute.
        while (std::chrono::steady_clock::now() - chosen < std::chrono::seconds(30)) {
            if (waitpid(pid, &status, WNOHANG) == pid) {
                ended = true;
                break;
            }
            if (window_gone < 0.0 && zarn::test::window_width(window) <= 0) {
                window_gone = std::chrono::duration<double>(std::chrono::steady_clock::now() - chosen).count();
            }
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
        const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - chosen).count();
        zarn::test::end_group(pid);
        if (!ended || !WIFEXITED(status) || WEXITSTATUS(status) != 0) {
            state.SkipWithError("the program did not end by itself with status 0");
            break;
        }
        zarn::bench::report_against_budget(state, "seconds", seconds, exit_budget_seconds);
        zarn::bench::report_side_figure(state, "window_gone_seconds", window_gone < 0.0 ? seconds : window_gone);
    }
    std::filesystem::remove_all(data);
}
BENCHMARK(BM_ExitToProcessEnd)->Iterations(1)->Unit(benchmark::kSecond);

} // namespace
