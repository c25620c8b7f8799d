// From starting the program to the launcher's first frame on the window
// (virtual X server, lavapipe), in ms (a start has no budget of its own).

#include "program_window.hpp"
#include "support/bench_compare.hpp"

#include <benchmark/benchmark.h>

#include <signal.h>
#include <sys/wait.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

namespace {

constexpr const char* window_class = "VoskZarnmolded";

void BM_StartToFirstLauncherFrame(benchmark::State& state) {
    const std::filesystem::path data = std::filesystem::temp_directory_path() / "zarn-bench-startup";
    const std::string program = std::string(ZARN_BUILD_DIR) + "/VoskZarnmolded";
    double total = 0;
    for (auto _ : state) {
        std::filesystem::remove_all(data);
        const auto start = std::chrono::steady_clock::now();
        const pid_t pid =
            zarn::test::start_program(program, ZARN_BUILD_DIR, {"XDG_DATA_HOME=" + data.string()}, "/dev/null");
        if (pid <= 0) {
            state.SkipWithError("the program did not start");
            break;
        }
        // The first frame is there once the option column has text on it.
        const bool shown =
            zarn::test::poll_until([] { return zarn::test::class_window_shows_launcher(window_class); }, 30);
        const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
        kill(pid, SIGTERM);
        int status = 0;
        waitpid(pid, &status, 0);
        if (!shown) {
            state.SkipWithError("no launcher frame within 30 s");
            break;
        }
        state.SetIterationTime(seconds);
        total += seconds;
    }
    zarn::bench::report_figure(state, "ms_to_first_frame", total / static_cast<double>(state.iterations()) * 1e3);
    std::filesystem::remove_all(data);
}
BENCHMARK(BM_StartToFirstLauncherFrame)->UseManualTime()->Iterations(3)->Unit(benchmark::kMillisecond);

} // namespace
