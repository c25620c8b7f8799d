// What the disk sees when the game saves an 8 KiB note on the Controller Pak:
// 256 data blocks, both copies of the page table and one directory block, one
// 32-byte pak write per serial transfer as the game sends them. Reported as
// bytes written by the process (the kernel's count of write calls, which
// includes the ".bak" copies) and card file writes per note, against the floor
// of the whole card image written once through the same backup scheme, the
// least a note's save can write. The
// note is saved as the game saves it, with the save thread writing the card
// back, and once without a save thread, where every transfer writes the card
// itself (how each transfer cost before the save thread took the write-back).
// The time is the guest thread's: the transfers of one note. Besides bytes, the
// stall each serial transfer puts on the guest thread (p50, p99, max) and the
// guest thread's time per note; twenty notes with the save thread give the
// transfers' tail from more than 10,000 transfers.
#include "platform/backup_files.hpp"
#include "zarn/core/controllers.hpp"
#include "zarn/core/game.hpp"
#include "zarn/guest.hpp"
#include "zarn/guest_memory.hpp"
#include "zarn/core/pak.hpp"
#include "zarn/core/pak_testing.hpp"
#include "zarn/core/rom.hpp"
#include "zarn/core/runtime.hpp"
#include "zarn/core/save.hpp"
#include "vetrin/input.hpp"

#include "support/bench_compare.hpp"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <system_error>
#include <vector>

namespace {

namespace fs = std::filesystem;
constexpr std::uint32_t block_address = 0x80090250;
constexpr std::size_t payload_size = 8192;
constexpr std::uint32_t note_first_page = 5;

// Bytes this process has passed to write calls so far.
std::uint64_t bytes_written() {
    std::ifstream io("/proc/self/io");
    std::string key;
    std::uint64_t value = 0;
    while (io >> key >> value) {
        if (key == "wchar:") {
            return value;
        }
    }
    return 0;
}

constexpr const char* game_id = "bench";

struct Console {
    fs::path folder;
    std::uint8_t* rdram = nullptr;
    guest_context ctx{};
    std::vector<double> stalls_us; // per serial transfer

    Console() {
        std::string pattern = (fs::temp_directory_path() / "zarn-pak-bench-XXXXXX").string();
        if (!::mkdtemp(pattern.data())) {
            std::abort();
        }
        folder = pattern;
        fs::create_directories(folder / "saves");
        zarn::set_data_folder(folder);
        zarn::GameDescriptor game;
        game.game_id = game_id;
        game.display_name = "Pak benchmark";
        game.save_type = zarn::SaveType::Sram;
        zarn::register_game(game);
        zarn::set_current_game(game_id, "");
        zarn::set_save_type(zarn::SaveType::Sram);
        zarn::set_save_file_path("", game_id);
        zarn::pak_image_enabled.store(true);
        rdram = zarn::allocate_guest_memory();
        if (rdram == nullptr) {
            std::abort();
        }
        std::uint8_t pattern_byte = 0;
        vetrin::get_connected_device_info(rdram, 0, &pattern_byte, 0x80057248);
    }
    ~Console() {
        zarn::join_save_thread();
        zarn::clear_current_game();
        zarn::release_guest_memory(rdram);
        std::error_code ignored;
        fs::remove_all(folder, ignored);
    }

    void transfer(std::uint32_t direction) {
        guest::set_reg(&ctx, guest::a0, direction);
        guest::set_reg(&ctx, guest::a1, block_address);
        const auto start = std::chrono::steady_clock::now();
        zarn::pif_ram_access(rdram, &ctx);
        stalls_us.push_back(
            std::chrono::duration<double, std::micro>(std::chrono::steady_clock::now() - start).count());
    }
    void pak_write(std::uint32_t address, std::uint8_t fill) {
        std::vector<std::uint8_t> block{0x23, 0x01, 0x03, static_cast<std::uint8_t>(address >> 8),
                                        static_cast<std::uint8_t>(address)};
        block.resize(block.size() + zarn::pak_block_size, fill);
        block.push_back(0x00);
        block.push_back(0xFE);
        block.resize(zarn::pif_block_size, 0x00);
        guest::copy_to_guest(rdram, block_address, block.data(), block.size());
        transfer(1);
        transfer(0);
    }
    // A fresh, formatted card on disk.
    void blank_card() {
        std::error_code ignored;
        fs::remove(zarn::get_pak_image_path(), ignored);
        fs::remove(fs::path(zarn::get_pak_image_path()) += ".bak", ignored);
        zarn::reset_pak_image();
        zarn::format_pak_image();
        zarn::write_back_pak_image();
    }
    void save_note(std::uint8_t fill) {
        for (std::uint32_t i = 0; i < payload_size / zarn::pak_block_size; i++) {
            pak_write(note_first_page * 256 + i * zarn::pak_block_size, fill);
        }
        for (std::uint32_t page : {1u, 2u}) {
            for (std::uint32_t i = 0; i < 8; i++) {
                pak_write(page * 256 + i * zarn::pak_block_size, 0x03);
            }
        }
        pak_write(3 * 256, 0x01);
    }
};

// The floor: the card image written once through the backup scheme, over a
// card file already there as the note's save finds one; the bytes the process
// passed to write calls for it.
std::uint64_t card_written_once(const fs::path& folder) {
    const fs::path path = folder / "card.bin";
    const std::vector<char> card(zarn::pak_image_size, 0x5A);
    if (!fs::exists(path)) {
        std::ofstream(path, std::ios::binary).write(card.data(), static_cast<std::streamsize>(card.size()));
    }
    const std::uint64_t before = bytes_written();
    std::ofstream out = zarn::open_output_file_with_backup(path, std::ios::out | std::ios::binary);
    out.write(card.data(), static_cast<std::streamsize>(card.size()));
    benchmark::DoNotOptimize(zarn::finalize_output_file_with_backup(path, out));
    return bytes_written() - before;
}

double per_save(std::uint64_t bytes, std::uint64_t saves) {
    return saves > 0 ? static_cast<double>(bytes) / static_cast<double>(saves) : 0.0;
}

// One note per iteration on a fresh card; the write-back's bytes count once it
// is done (with the save thread: after the thread's flush at its stop).
void save_notes(benchmark::State& state, bool save_thread) {
    Console console;
    std::uint64_t bytes = 0;
    std::uint64_t floor_bytes = 0;
    std::uint64_t saves = 0;
    std::uint64_t write_backs = 0;
    std::uint8_t fill = 0x10;
    std::vector<double> notes_ms;
    for (auto _ : state) {
        state.PauseTiming();
        console.blank_card();
        if (save_thread) {
            zarn::init_saving(console.rdram);
        }
        const std::uint64_t write_backs_before = zarn::pak_stats().write_backs;
        const std::uint64_t before = bytes_written();
        console.stalls_us.reserve(console.stalls_us.size() + 1024);
        state.ResumeTiming();
        const auto note_start = std::chrono::steady_clock::now();
        console.save_note(fill++);
        notes_ms.push_back(
            std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - note_start).count());
        state.PauseTiming();
        zarn::join_save_thread();
        bytes += bytes_written() - before;
        write_backs += zarn::pak_stats().write_backs - write_backs_before;
        floor_bytes += card_written_once(console.folder);
        saves++;
        state.ResumeTiming();
    }
    zarn::bench::report_against_floor(state, "disk_bytes_per_save", per_save(bytes, saves),
                                      per_save(floor_bytes, saves));
    zarn::bench::report_tail(state, "transfer_us", console.stalls_us);
    // At most twenty notes: the guest thread's time per note has a median, no tail.
    zarn::bench::report_side_figure(state, "p50_note_ms", zarn::bench::tail_of(notes_ms).p50);
    zarn::bench::report_tail(state, "note_ms", notes_ms);
    zarn::bench::report_figure(state, "file_writes_per_save",
                               static_cast<double>(write_backs) / static_cast<double>(saves));
}

void BM_PakNoteSave(benchmark::State& state) {
    save_notes(state, true);
}
BENCHMARK(BM_PakNoteSave)->Unit(benchmark::kMillisecond)->Iterations(20);

void BM_PakNoteSaveWithoutSaveThread(benchmark::State& state) {
    save_notes(state, false);
}
BENCHMARK(BM_PakNoteSaveWithoutSaveThread)->Unit(benchmark::kMillisecond)->Iterations(3);

// The floor on its own: its time, and its bytes.
void BM_CardWrittenOnce(benchmark::State& state) {
    Console console;
    std::uint64_t bytes = 0;
    std::uint64_t saves = 0;
    for (auto _ : state) {
        bytes += card_written_once(console.folder);
        saves++;
    }
    zarn::bench::report_figure(state, "disk_bytes_per_save", per_save(bytes, saves));
}
BENCHMARK(BM_CardWrittenOnce)->Unit(benchmark::kMillisecond)->Iterations(20);

} // namespace
