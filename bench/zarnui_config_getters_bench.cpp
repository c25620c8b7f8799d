// A general page getter (the rumble strength the "VI Thread" reads each
// retrace) while another thread keeps editing the page, in nanoseconds per
// read; beside it, as its own row without a ratio, an atomic load of a double
// while another thread stores it.
#include "zarnui/config_pages.hpp"

#include "zarn/core/rom.hpp"

#include <benchmark/benchmark.h>

#include <atomic>
#include <filesystem>
#include <thread>

namespace {

// Pages once per process, in a folder of their own.
void create_pages_once() {
    static const bool created = [] {
        const std::filesystem::path folder = std::filesystem::temp_directory_path() / "zarn-bench-config-getters";
        std::filesystem::create_directories(folder);
        zarn::set_data_folder(folder);
        zarnui::config::create_general_tab({.rumble = true, .gyro = false, .mouse = false}, "General");
        zarnui::config::finalize();
        return true;
    }();
    (void)created;
}

// The UI thread's edits while the benchmark reads.
class Editor {
public:
    Editor() {
        thread = std::thread([this] {
            zarn::config::Config& general = zarnui::config::get_config("general");
            for (int i = 0; !done.load(std::memory_order_relaxed); ++i) {
                general.set_option_value("rumble_strength", static_cast<double>(i % 101));
                std::this_thread::yield();
            }
        });
    }
    ~Editor() {
        done = true;
        thread.join();
    }
    Editor(const Editor&) = delete;
    Editor& operator=(const Editor&) = delete;

private:
    std::atomic<bool> done{false};
    std::thread thread;
};

void BM_RumbleGetterDuringEdits(benchmark::State& state) {
    create_pages_once();
    Editor editor;
    for (auto _ : state) {
        benchmark::DoNotOptimize(zarnui::config::get_rumble_strength());
    }
}
BENCHMARK(BM_RumbleGetterDuringEdits)->Unit(benchmark::kNanosecond);

void BM_AtomicLoadDuringStores(benchmark::State& state) {
    std::atomic<double> value{25.0};
    std::atomic<bool> done{false};
    std::thread writer([&] {
        for (int i = 0; !done.load(std::memory_order_relaxed); ++i) {
            value.store(static_cast<double>(i % 101));
            std::this_thread::yield();
        }
    });
    for (auto _ : state) {
        benchmark::DoNotOptimize(value.load());
    }
    done = true;
    writer.join();
}
BENCHMARK(BM_AtomicLoadDuringStores)->Unit(benchmark::kNanosecond);

} // namespace
