// The whole program on the game's synthetic cartridge (virtual X server,
// lavapipe, SDL's disk audio), measured from what it writes: the game's frame,
// from one display list handed to the renderer to the next (game code, RSP
// task, renderer, present), its median against the budget of the console's
// two retraces a frame and its tail; and the CPU time of the audio thread and
// of the SP task thread that runs its microcode, per second of sound, against
// that second. The intro's still picture runs for the whole measurement.

#include "support/bench_compare.hpp"
#include "game_cartridge.hpp"
#include "program_window.hpp"
#include "scratch_files.hpp"
#include "platform/debug_switches.hpp"

#include <benchmark/benchmark.h>

#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <map>
#include <sstream>
#include <string>
#include <vector>

namespace {

namespace fs = std::filesystem;
using zarn::test::ScratchDir;
namespace switches = platform::debug_switches;

// The environment entry that sets the switch to the value.
std::string switch_entry(switches::Switch s, const std::string& value) { return std::string(s.name) + "=" + value; }

constexpr const char* window_class = "game_run_program";
// Frames left out at the start (the renderer builds its pipelines there) and
// frames measured: enough for the table to give the tail's 99th percentile.
constexpr std::size_t warm_up_frames = 90;
constexpr std::size_t measured_frames = zarn::bench::tail_samples + 1;
constexpr double console_frame_ms = 2 * 1000.0 / 60.0;

struct Measured {
    bool ok = false;
    std::string error;
    std::vector<double> frame_ms;
    double audio_cpu_ms = 0;   // both threads, over the measured frames
    double sound_seconds = 0;  // played over the same frames
};

std::vector<double> send_times(const fs::path& log) {
    std::vector<double> times;
    std::istringstream lines(zarn::test::read_text(log));
    for (std::string line; std::getline(lines, line);) {
        times.push_back(std::stod(line.substr(0, line.find(','))));
    }
    return times;
}

// CPU time in ms of the program's threads by name, each name listed in the
// order the threads were made (their ids rise).
std::map<std::string, std::vector<double>> thread_cpu(pid_t pid) {
    std::map<std::string, std::vector<std::pair<long, double>>> found;
    const double tick_ms = 1000.0 / static_cast<double>(sysconf(_SC_CLK_TCK));
    const fs::path tasks = "/proc/" + std::to_string(pid) + "/task";
    std::error_code error;
    for (const fs::directory_entry& task : fs::directory_iterator(tasks, error)) {
        std::string name = zarn::test::read_text(task.path() / "comm");
        name.erase(std::remove(name.begin(), name.end(), '\n'), name.end());
        const std::string stat = zarn::test::read_text(task.path() / "stat");
        const std::size_t end = stat.rfind(')');
        if (end == std::string::npos) {
            continue;
        }
        std::istringstream fields(stat.substr(end + 2));
        std::vector<std::string> f;
        for (std::string s; fields >> s;) {
            f.push_back(s);
        }
        if (f.size() < 13) {
            continue;
        }
        // utime and stime are fields 14 and 15 of the line, 12 and 13 after the name.
        const double ms = (std::stod(f[11]) + std::stod(f[12])) * tick_ms;
        found[name].emplace_back(std::stol(task.path().filename().string()), ms);
    }
    std::map<std::string, std::vector<double>> ordered;
    for (auto& [name, list] : found) {
        std::sort(list.begin(), list.end());
        for (const auto& entry : list) {
            ordered[name].push_back(entry.second);
        }
    }
    return ordered;
}

// The guest audio thread is the seventh guest thread the boot makes (boot,
// scheduler events, audio tasks, graphics tasks, game, graphics, audio); the
// SP task thread runs only audio microcode, graphics tasks going to the
// renderer.
double audio_cpu_ms(const std::map<std::string, std::vector<double>>& cpu) {
    constexpr std::size_t audio_thread = 6;
    double ms = 0;
    if (auto it = cpu.find("game"); it != cpu.end() && it->second.size() > audio_thread) {
        ms += it->second[audio_thread];
    }
    if (auto it = cpu.find("SP Task Thread"); it != cpu.end() && !it->second.empty()) {
        ms += it->second.front();
    }
    return ms;
}

// The rate the game's audio interface made of the game's request (16-bit stereo).
double output_rate(const fs::path& log) {
    const std::string text = zarn::test::read_text(log);
    const std::string line = "osAiSetFrequency(28800) -> ";
    const std::size_t at = text.rfind(line);
    return at == std::string::npos ? 0.0 : std::stod(text.substr(at + line.size(), 8));
}

Measured run_program() {
    Measured m;
    ScratchDir work;
    ScratchDir data;
    fs::create_directories(work / "assets" / "promptfont");
    for (const char* asset : {"InterVariable.ttf", "NotoEmoji-Regular.ttf", "zarn.rcss", "promptfont/promptfont.ttf"}) {
        fs::copy_file(fs::path(ZARN_BUILD_DIR) / "assets" / asset, work / "assets" / asset);
    }
    game_cartridge::GameCartridge cart;
    const fs::path rom = work / "cartridge.z64";
    zarn::test::write_bytes(rom, cart.image());
    const fs::path audio = work / "audio.raw";
    const pid_t pid = zarn::test::start_program(
        ZARN_GAME_RUN_PROGRAM, work.path(),
        {"XDG_DATA_HOME=" + data.path().string(), switch_entry(switches::autoboot, rom.string()),
         "SDL_AUDIODRIVER=disk", "SDL_DISKAUDIOFILE=" + audio.string(), switch_entry(switches::present_lum, "1"),
         switch_entry(switches::lum_end, "0")},
        work / "program.log");
    if (pid <= 0) {
        m.error = "the program did not start";
        return m;
    }
    const fs::path sends = work / "qzv_dl_log.csv";
    const auto frames = [&] { return send_times(sends).size(); };
    double cpu_from = 0, sound_from = 0;
    const auto sound_bytes = [&] {
        std::error_code error;
        const auto size = fs::file_size(audio, error);
        return error ? 0.0 : static_cast<double>(size);
    };
    if (zarn::test::poll_until([&] { return frames() >= warm_up_frames; }, 180)) {
        cpu_from = audio_cpu_ms(thread_cpu(pid));
        sound_from = sound_bytes();
        if (zarn::test::poll_until([&] { return frames() >= warm_up_frames + measured_frames; }, 1800)) {
            m.audio_cpu_ms = audio_cpu_ms(thread_cpu(pid)) - cpu_from;
            m.sound_seconds = (sound_bytes() - sound_from) / (4.0 * output_rate(work / "program.log"));
            m.ok = m.sound_seconds > 0;
        }
    }
    const std::vector<unsigned long> windows = zarn::test::class_windows(window_class);
    if (!windows.empty()) {
        zarn::test::quit_running_game(windows.front());
    }
    int status = 0;
    if (!zarn::test::poll_until([&] { return waitpid(pid, &status, WNOHANG) == pid; }, 60)) {
        kill(pid, SIGKILL);
        waitpid(pid, &status, 0);
    }
    if (!m.ok) {
        m.error = "the game did not run its frames: " + zarn::test::read_text(work / "program.log").substr(0, 2000);
        return m;
    }
    const std::vector<double> times = send_times(sends);
    for (std::size_t i = warm_up_frames + 1; i < std::min(times.size(), warm_up_frames + measured_frames); i++) {
        m.frame_ms.push_back(times[i] - times[i - 1]);
    }
    return m;
}

// One run of the program serves both rows.
const Measured& measured() {
    static const Measured m = run_program();
    return m;
}

void BM_GameRunFrame(benchmark::State& state) {
    const Measured& m = measured();
    const double median = zarn::bench::tail_of(m.frame_ms).p50;
    for (auto _ : state) {
        if (!m.ok) {
            state.SkipWithError(m.error.c_str());
            return;
        }
        state.SetIterationTime(median / 1000.0);
    }
    zarn::bench::report_against_budget(state, "frame_ms", median, console_frame_ms);
    zarn::bench::report_tail(state, "frame_ms", m.frame_ms);
}
BENCHMARK(BM_GameRunFrame)->UseManualTime()->Iterations(1)->Unit(benchmark::kMillisecond);

void BM_GameRunAudioCpuPerSecondOfSound(benchmark::State& state) {
    const Measured& m = measured();
    const double per_second = m.sound_seconds > 0 ? m.audio_cpu_ms / m.sound_seconds : 0;
    for (auto _ : state) {
        if (!m.ok) {
            state.SkipWithError(m.error.c_str());
            return;
        }
        state.SetIterationTime(per_second / 1000.0);
    }
    zarn::bench::report_against_budget(state, "audio_cpu_ms_per_s", per_second, 1000.0);
}
BENCHMARK(BM_GameRunAudioCpuPerSecondOfSound)->UseManualTime()->Iterations(1)->Unit(benchmark::kMillisecond);

} // namespace
