// The whole program on the game's synthetic cartridge (virtual X server,
// lavapipe, SDL's disk audio), measured from what it writes: the game's frame
// from its display list handed to the renderer to the picture on screen (the
// chain's present returned for the first screen update queued after that list:
// game list, renderer, present), its median against the budget of the
// console's two retraces a frame and its tail, at the default resolution
// ("Auto", the window's size) and at the console's own (1x), with the interval
// between lists and the figure's three parts beside it, the program's own
// part (send_dl, then the screen update to the picture) and the interval
// between pictures on screen (p50, p99, how many reach 50 ms), with the host's
// load over the measurement; the program's processor time per frame against
// a 60 Hz frame, with the shares of the driver's rasterizer threads and the
// renderer's; and the CPU time of the audio thread and of the SP task thread
// that runs its microcode, per second of sound, against that second. The
// intro's still picture runs for the whole measurement.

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
#include <iterator>
#include <map>
#include <set>
#include <sstream>
#include <string>
#include <vector>

namespace {

namespace fs = std::filesystem;
using zarn::test::ScratchDir;
namespace switches = platform::debug_switches;

// The environment entry that sets the switch to the value.
std::string switch_entry(switches::Switch s, const std::string& value) {
    return std::string(s.name) + "=" + value;
}

constexpr const char* window_class = "game_run_program";
// Frames left out at the start (the renderer builds its pipelines there) and
// frames measured: enough for the table to give the tail's 99th percentile,
// with a few to spare for the last lists, whose pictures may come after the end.
constexpr std::size_t warm_up_frames = 90;
constexpr std::size_t measured_frames = zarn::bench::tail_samples + 20;
constexpr double console_frame_ms = 2 * 1000.0 / 60.0;

struct Measured {
    bool ok = false;
    std::string error;
    std::vector<double> list_to_picture_ms;
    // Its three parts: the list in send_dl; from its end to the screen update
    // (the game's own swap and the retrace that takes it); the update to the
    // chain's present of its picture (the renderer's).
    std::vector<double> list_ms;
    std::vector<double> list_to_update_ms;
    std::vector<double> update_to_picture_ms;
    std::vector<double> list_interval_ms;
    // The program's own part of each list's way: send_dl (with any render to
    // RAM), then its screen update to the picture on screen.
    std::vector<double> program_ms;
    // Between successive pictures on screen of the measured lists.
    std::vector<double> picture_interval_ms;
    double audio_cpu_ms = 0;  // both threads, over the measured frames
    double sound_seconds = 0; // played over the same frames
    // The host's 1-minute load average, read on every look at the logs over
    // the measured frames.
    std::vector<double> load;
    // Processor time per list over the measured frames: the whole program,
    // the driver's rasterizer threads, the renderer's present and workload
    // threads and the Gfx Thread.
    double cpu_ms_per_frame = 0;
    double rasterizer_cpu_ms_per_frame = 0;
    double present_cpu_ms_per_frame = 0;
    double workload_cpu_ms_per_frame = 0;
    double gfx_cpu_ms_per_frame = 0;
};

// A display list handed to the renderer: when send_dl began and ended.
struct Sent {
    double start;
    double end;
};

// The lines of the display-list log: the end of each send_dl and its length.
std::vector<Sent> sent_lists(const fs::path& log) {
    std::vector<Sent> sent;
    std::istringstream lines(zarn::test::read_text(log));
    for (std::string line; std::getline(lines, line);) {
        const std::size_t comma = line.find(',');
        if (comma == std::string::npos) {
            continue;
        }
        const double end = std::stod(line.substr(0, comma));
        sent.push_back({end - std::stod(line.substr(comma + 1)), end});
    }
    return sent;
}

// The present ring log's screen updates: when each present was queued, and
// when the chain's present of its picture returned.
struct Presents {
    std::vector<std::pair<double, std::uint64_t>> queued;
    std::map<std::uint64_t, double> shown;
};

Presents presents(const fs::path& log) {
    Presents p;
    std::istringstream lines(zarn::test::read_text(log));
    for (std::string line; std::getline(lines, line);) {
        const std::size_t first = line.find(',');
        const std::size_t second = line.find(',', first + 1);
        if (first == std::string::npos || second == std::string::npos) {
            continue;
        }
        const std::string event = line.substr(first + 1, second - first - 1);
        const double at = std::stod(line.substr(0, first));
        const std::uint64_t id = std::stoull(line.substr(second + 1));
        if (event == "queued") {
            p.queued.emplace_back(at, id);
        } else if (event == "shown") {
            p.shown.emplace(id, at);
        }
    }
    return p;
}

// From each list to the first picture on screen of a screen update queued
// after it (a later one when that update's picture was dropped for a newer),
// with its parts.
void list_to_picture(const std::vector<Sent>& sent, const Presents& p, std::size_t first, std::size_t last,
                     Measured& m) {
    std::set<double> pictures;
    for (std::size_t k = first; k < std::min(last, sent.size()); k++) {
        const auto update = std::lower_bound(p.queued.begin(), p.queued.end(), sent[k].end,
                                             [](const auto& queued, double at) { return queued.first < at; });
        if (update == p.queued.end()) {
            break;
        }
        const auto shown = p.shown.lower_bound(update->second);
        if (shown == p.shown.end()) {
            break;
        }
        m.list_to_picture_ms.push_back(shown->second - sent[k].start);
        m.list_ms.push_back(sent[k].end - sent[k].start);
        m.list_to_update_ms.push_back(update->first - sent[k].end);
        m.update_to_picture_ms.push_back(shown->second - update->first);
        m.program_ms.push_back(m.list_ms.back() + m.update_to_picture_ms.back());
        pictures.insert(shown->second);
    }
    for (auto at = pictures.begin(); at != pictures.end() && std::next(at) != pictures.end(); ++at) {
        m.picture_interval_ms.push_back(*std::next(at) - *at);
    }
}

// The processor time in ms a stat file of /proc gives (utime and stime,
// fields 14 and 15 of the line, 12 and 13 after the name); -1 when unreadable.
double stat_cpu_ms(const fs::path& stat_file) {
    const std::string stat = zarn::test::read_text(stat_file);
    const std::size_t end = stat.rfind(')');
    if (end == std::string::npos) {
        return -1;
    }
    std::istringstream fields(stat.substr(end + 2));
    std::vector<std::string> f;
    for (std::string s; fields >> s;) {
        f.push_back(s);
    }
    if (f.size() < 13) {
        return -1;
    }
    return (std::stod(f[11]) + std::stod(f[12])) * 1000.0 / static_cast<double>(sysconf(_SC_CLK_TCK));
}

// CPU time in ms of the program's threads by name, each name listed in the
// order the threads were made (their ids rise).
std::map<std::string, std::vector<double>> thread_cpu(pid_t pid) {
    std::map<std::string, std::vector<std::pair<long, double>>> found;
    const fs::path tasks = "/proc/" + std::to_string(pid) + "/task";
    std::error_code error;
    for (const fs::directory_entry& task : fs::directory_iterator(tasks, error)) {
        std::string name = zarn::test::read_text(task.path() / "comm");
        name.erase(std::remove(name.begin(), name.end(), '\n'), name.end());
        const double ms = stat_cpu_ms(task.path() / "stat");
        if (ms < 0) {
            continue;
        }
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

// The host's 1-minute load average.
double host_load() {
    double load = 0;
    std::ifstream("/proc/loadavg") >> load;
    return load;
}

// The processor time in ms of every thread of the program, those ended too.
double process_cpu_ms(pid_t pid) {
    return std::max(stat_cpu_ms("/proc/" + std::to_string(pid) + "/stat"), 0.0);
}

// The processor time in ms of the program's threads whose names start with the prefix.
double named_cpu_ms(const std::map<std::string, std::vector<double>>& cpu, const std::string& prefix) {
    double ms = 0;
    for (const auto& [name, threads] : cpu) {
        if (name.rfind(prefix, 0) == 0) {
            for (double thread : threads) {
                ms += thread;
            }
        }
    }
    return ms;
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

// resolution: the graphics page's resolution mode, or empty for the default.
Measured run_program(const std::string& resolution) {
    Measured m;
    ScratchDir work;
    ScratchDir data;
    if (!resolution.empty()) {
        fs::create_directories(data / "VoskZarnmolded");
        std::ofstream(data / "VoskZarnmolded" / "graphics.json") << "{\"res_option\": \"" << resolution << "\"}";
    }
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
    // Counted from the bytes added since the last look: parsing the whole log
    // every poll would load the cores the program runs on more as it grows.
    std::size_t counted_lines = 0;
    std::streamoff counted_bytes = 0;
    // Each look at the logs over the measured frames also reads the load.
    bool measuring = false;
    const auto frames = [&] {
        std::ifstream log(sends, std::ios::binary);
        log.seekg(counted_bytes);
        std::string added(std::istreambuf_iterator<char>(log), {});
        const std::size_t complete = added.rfind('\n');
        if (complete != std::string::npos) {
            counted_lines += static_cast<std::size_t>(std::count(added.begin(), added.begin() + complete + 1, '\n'));
            counted_bytes += static_cast<std::streamoff>(complete + 1);
        }
        if (measuring) {
            m.load.push_back(host_load());
        }
        return counted_lines;
    };
    double cpu_from = 0, sound_from = 0;
    double program_from = 0;
    std::map<std::string, std::vector<double>> threads_from;
    std::size_t frames_from = 0;
    const auto sound_bytes = [&] {
        std::error_code error;
        const auto size = fs::file_size(audio, error);
        return error ? 0.0 : static_cast<double>(size);
    };
    if (zarn::test::poll_until([&] { return frames() >= warm_up_frames; }, 180)) {
        threads_from = thread_cpu(pid);
        cpu_from = audio_cpu_ms(threads_from);
        program_from = process_cpu_ms(pid);
        frames_from = frames();
        sound_from = sound_bytes();
        measuring = true;
        if (zarn::test::poll_until([&] { return frames() >= warm_up_frames + measured_frames; }, 1800)) {
            const std::map<std::string, std::vector<double>> threads = thread_cpu(pid);
            const auto lists = static_cast<double>(std::max<std::size_t>(frames() - frames_from, 1));
            m.cpu_ms_per_frame = (process_cpu_ms(pid) - program_from) / lists;
            const auto per_frame = [&](const std::string& prefix) {
                return (named_cpu_ms(threads, prefix) - named_cpu_ms(threads_from, prefix)) / lists;
            };
            m.rasterizer_cpu_ms_per_frame = per_frame("llvmpipe");
            m.present_cpu_ms_per_frame = per_frame("Lanth Present");
            m.workload_cpu_ms_per_frame = per_frame("Lanth Workload");
            m.gfx_cpu_ms_per_frame = per_frame("Gfx Thread");
            m.audio_cpu_ms = audio_cpu_ms(threads) - cpu_from;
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
    const std::vector<Sent> sent = sent_lists(sends);
    const std::size_t last = std::min(sent.size(), warm_up_frames + measured_frames);
    for (std::size_t i = warm_up_frames + 1; i < last; i++) {
        m.list_interval_ms.push_back(sent[i].end - sent[i - 1].end);
    }
    list_to_picture(sent, presents(work / "qzv_pring_log.csv"), warm_up_frames + 1, last, m);
    if (m.list_to_picture_ms.size() < zarn::bench::frame_tail_frames) {
        m.ok = false;
        m.error = "too few pictures on screen for the lists";
    }
    return m;
}

// One run of the program per resolution; the default's serves the audio row too.
const Measured& measured(const std::string& resolution) {
    static std::map<std::string, Measured> runs;
    auto found = runs.find(resolution);
    if (found == runs.end()) {
        found = runs.emplace(resolution, run_program(resolution)).first;
    }
    return found->second;
}

// The host's load over the measured frames: its mean, lowest and highest.
void report_load(benchmark::State& state, const Measured& m) {
    if (m.load.empty()) {
        return;
    }
    double sum = 0;
    for (double load : m.load) {
        sum += load;
    }
    zarn::bench::report_side_figure(state, "host_load_mean", sum / static_cast<double>(m.load.size()));
    zarn::bench::report_side_figure(state, "host_load_min", *std::min_element(m.load.begin(), m.load.end()));
    zarn::bench::report_side_figure(state, "host_load_max", *std::max_element(m.load.begin(), m.load.end()));
}

void BM_GameRunFrame(benchmark::State& state, const char* resolution) {
    const Measured& m = measured(resolution);
    const double median = zarn::bench::tail_of(m.list_to_picture_ms).p50;
    for (auto _ : state) {
        if (!m.ok) {
            state.SkipWithError(m.error.c_str());
            return;
        }
        state.SetIterationTime(median / 1000.0);
    }
    zarn::bench::report_against_budget(state, "list_to_picture_ms", median, console_frame_ms);
    zarn::bench::report_tail(state, "list_to_picture_ms", m.list_to_picture_ms);
    zarn::bench::report_side_figure(state, "list_interval_p50_ms", zarn::bench::tail_of(m.list_interval_ms).p50);
    zarn::bench::report_side_figure(state, "list_p50_ms", zarn::bench::tail_of(m.list_ms).p50);
    zarn::bench::report_side_figure(state, "list_to_update_p50_ms", zarn::bench::tail_of(m.list_to_update_ms).p50);
    zarn::bench::report_side_figure(state, "update_to_picture_p50_ms",
                                    zarn::bench::tail_of(m.update_to_picture_ms).p50);
    const zarn::bench::Tail program = zarn::bench::tail_of(m.program_ms);
    zarn::bench::report_side_figure(state, "program_p50_ms", program.p50);
    zarn::bench::report_side_figure(state, "program_p99_ms", program.p99);
    const zarn::bench::Tail interval = zarn::bench::tail_of(m.picture_interval_ms);
    zarn::bench::report_side_figure(state, "picture_interval_p50_ms", interval.p50);
    zarn::bench::report_side_figure(state, "picture_interval_p99_ms", interval.p99);
    zarn::bench::report_side_figure(
        state, "picture_intervals_from_50ms",
        static_cast<double>(std::count_if(m.picture_interval_ms.begin(), m.picture_interval_ms.end(),
                                          [](double ms) { return ms >= 50.0; })));
    report_load(state, m);
}
BENCHMARK_CAPTURE(BM_GameRunFrame, auto, "") -> UseManualTime() -> Iterations(1) -> Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_GameRunFrame, original_1x, "Original")
    ->UseManualTime()
    ->Iterations(1)
    ->Unit(benchmark::kMillisecond);

// The program's processor time per list, all threads, against a 60 Hz frame.
void BM_GameRunCpuPerFrame(benchmark::State& state, const char* resolution) {
    const Measured& m = measured(resolution);
    for (auto _ : state) {
        if (!m.ok) {
            state.SkipWithError(m.error.c_str());
            return;
        }
        state.SetIterationTime(m.cpu_ms_per_frame / 1000.0);
    }
    zarn::bench::report_against_budget(state, "cpu_ms_per_frame", m.cpu_ms_per_frame, 1000.0 / 60.0);
    zarn::bench::report_side_figure(state, "rasterizer_cpu_ms_per_frame", m.rasterizer_cpu_ms_per_frame);
    zarn::bench::report_side_figure(state, "present_cpu_ms_per_frame", m.present_cpu_ms_per_frame);
    zarn::bench::report_side_figure(state, "workload_cpu_ms_per_frame", m.workload_cpu_ms_per_frame);
    zarn::bench::report_side_figure(state, "gfx_cpu_ms_per_frame", m.gfx_cpu_ms_per_frame);
    report_load(state, m);
}
BENCHMARK_CAPTURE(BM_GameRunCpuPerFrame, auto, "") -> UseManualTime() -> Iterations(1) -> Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_GameRunCpuPerFrame, original_1x, "Original")
    ->UseManualTime()
    ->Iterations(1)
    ->Unit(benchmark::kMillisecond);

void BM_GameRunAudioCpuPerSecondOfSound(benchmark::State& state) {
    const Measured& m = measured("");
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
