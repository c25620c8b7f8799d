// What a player feels of the cartridge transfers. A save-memory write as the
// game makes it (the transfer entry, then the wait for its completion message)
// while the save thread writes the file: the guest thread's stall per write,
// 10,000 writes, against the floor of the same bytes copied into a buffer under
// a mutex and a condition variable notified. A mode overlay switch: the
// overlay loader copying the overlay from ROM in its 512-byte transfers, the
// overlay registered and the lookup giving its entry, against the 16.7 ms of
// the frame it stalls. And ROM reads into guest memory at every destination
// offset, against the same bytes placed by the lane rule in plain host code.
#include "game/functions.hpp"
#include "game/kernel/rom_dma/rom_dma.hpp"
#include "vetrin/message_queue.hpp"
#include "zarn/core/game.hpp"
#include "zarn/guest.hpp"
#include "zarn/core/pi.hpp"
#include "zarn/core/rom.hpp"
#include "zarn/core/rom_image.hpp"
#include "zarn/core/runtime.hpp"
#include "zarn/core/save.hpp"
#include "zarn/core/save_testing.hpp"
#include "zarn/sections.hpp"

#include "support/bench_compare.hpp"
#include "support/bench_machine.hpp"
#include "support/game_sections.hpp"
#include "support/plain_lane_copy.hpp"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <condition_variable>
#include <cstdlib>
#include <filesystem>
#include <mutex>
#include <string>
#include <system_error>
#include <vector>

namespace {

using Clock = std::chrono::steady_clock;
using guest::u32;
namespace fs = std::filesystem;

constexpr u32 stack_top = 0x81F00000u;
constexpr u32 save_image = 0x80400000u; // the guest's copy of save memory
constexpr u32 save_handle = 0x80300000u;
constexpr u32 save_request = 0x80300100u;
constexpr u32 reply_queue = 0x80300200u;
constexpr u32 reply_slots = 0x80300240u;
constexpr u32 reply_word = 0x80300280u;
constexpr u32 save_bytes = 32768;
constexpr u32 write_bytes = 1024;
// One write every this many microseconds: the game's writes come in runs while
// the save thread gathers them and writes the file.
constexpr double write_spacing_us = 200;

double microseconds(Clock::time_point from, Clock::time_point to) {
    return std::chrono::duration<double, std::micro>(to - from).count();
}

// A registered game with SRAM saves in a data folder of its own.
struct SaveFolder {
    fs::path folder;

    SaveFolder() {
        std::string pattern = (fs::temp_directory_path() / "zarn-cart-dma-bench-XXXXXX").string();
        if (::mkdtemp(pattern.data()) == nullptr) {
            std::abort();
        }
        folder = pattern;
        fs::create_directories(folder / "saves");
        zarn::set_data_folder(folder);
        zarn::GameDescriptor game;
        game.game_id = "cart-dma-bench";
        game.display_name = "Cartridge DMA benchmark";
        game.save_type = zarn::SaveType::Sram;
        zarn::register_game(game);
        zarn::set_current_game(game.game_id, "");
        zarn::set_save_type(zarn::SaveType::Sram);
    }
    ~SaveFolder() {
        zarn::join_save_thread();
        zarn::clear_current_game();
        std::error_code ignored;
        fs::remove_all(folder, ignored);
    }
};

// The floor's write: the bytes copied into the buffer in guest byte order
// under its mutex, and the writer told.
struct PlainSaveBuffer {
    std::mutex mutex;
    std::condition_variable changed;
    std::vector<std::uint8_t> bytes = std::vector<std::uint8_t>(save_bytes);
    std::uint64_t writes = 0;

    void write(const std::uint8_t* guest_words, u32 offset, u32 count) {
        {
            std::lock_guard lock(mutex);
            zarn::bench::plain_swapped_copy(bytes.data() + offset, guest_words, count);
            writes++;
        }
        changed.notify_one();
    }
};

void spin_until(Clock::time_point at) {
    while (Clock::now() < at) {
    }
}

void BM_SaveMemoryWriteStall(benchmark::State& state) {
    SaveFolder save;
    zarn::bench::Machine m = zarn::bench::new_machine(stack_top);
    zarn::init_saving(m.rdram);
    guest::write_u32(m.rdram, save_handle + zarn::pi_handle::base, game::rom_dma::save_base);
    vetrin::osCreateMesgQueue(m.rdram, reply_queue, reply_slots, 1);
    for (u32 i = 0; i < save_bytes; i += 4) {
        guest::write_u32(m.rdram, save_image + i, i * 2654435761u);
    }
    PlainSaveBuffer plain;
    std::vector<double> stalls_us;
    std::vector<double> floor_us;
    stalls_us.reserve(zarn::bench::tail_samples);
    floor_us.reserve(zarn::bench::tail_samples);
    for (auto _ : state) {
        Clock::time_point next = Clock::now();
        for (std::size_t k = 0; k < zarn::bench::tail_samples; k++) {
            const u32 offset = static_cast<u32>((k * 5 * write_bytes) % save_bytes);
            guest::write_u32(m.rdram, save_request + zarn::pi_request::queue, reply_queue);
            guest::write_u32(m.rdram, save_request + zarn::pi_request::ram, save_image + offset);
            guest::write_u32(m.rdram, save_request + zarn::pi_request::device, offset);
            guest::write_u32(m.rdram, save_request + zarn::pi_request::size, write_bytes);
            spin_until(next);
            const Clock::time_point start = Clock::now();
            guest::call(m.rdram, &m.ctx, start_pi_dma_ctx, {save_handle, save_request, 1});
            vetrin::receive_message(m.rdram, reply_queue, reply_word, vetrin::mesg_block);
            stalls_us.push_back(microseconds(start, Clock::now()));

            const Clock::time_point floor_start = Clock::now();
            plain.write(guest::word_ptr(m.rdram, save_image + offset), offset, write_bytes);
            floor_us.push_back(microseconds(floor_start, Clock::now()));
            next += std::chrono::microseconds(static_cast<long>(write_spacing_us));
        }
    }
    zarn::bench::report_against_floor(state, "p50_stall_us", zarn::bench::tail_of(stalls_us).p50,
                                      zarn::bench::tail_of(floor_us).p50);
    zarn::bench::report_tail(state, "stall_us", stalls_us);
    zarn::bench::report_tail(state, "floor_stall_us", floor_us);
    zarn::bench::report_figure(state, "save_file_writes", static_cast<double>(zarn::save_stats().file_writes));
}
BENCHMARK(BM_SaveMemoryWriteStall)->Iterations(1)->UseRealTime()->Unit(benchmark::kMillisecond);

// The game's code sections with nothing loaded at the overlays' address, a ROM
// image that holds both mode overlays, and the cartridge handle in place.
struct OverlayMachine {
    zarn::bench::Machine m = zarn::bench::new_machine(stack_top);
    const zarn::SectionInfo* overlay_a = nullptr;
    const zarn::SectionInfo* overlay_b = nullptr;
    std::vector<std::uint8_t> rom;

    OverlayMachine() {
        zarn::bench::load_game_sections({});
        const zarn::SectionInfo* sections = zarn::registered_sections();
        std::size_t rom_end = 0;
        for (std::size_t i = 0; i < zarn::registered_section_count(); i++) {
            if (sections[i].vram == game::rom_dma::overlay_entry) {
                (overlay_a == nullptr ? overlay_a : overlay_b) = &sections[i];
                rom_end = std::max<std::size_t>(rom_end, std::size_t{sections[i].rom} + sections[i].size);
            }
        }
        rom.resize(rom_end + 0x1000);
        for (std::size_t i = 0; i < rom.size(); i++) {
            rom[i] = static_cast<std::uint8_t>(i * 31 + 7);
        }
        guest::write_u32(m.rdram, zarn::cart_rom_handle + zarn::pi_handle::base, zarn::cart_rom_base);
        guest::write_u32(m.rdram, game::rom_dma::cart_handle, zarn::cart_rom_handle);
    }

    // The loader's nine descriptor words; no cache ranges and an empty BSS,
    // since only the overlays' code sections are known here.
    void load(const zarn::SectionInfo& overlay) {
        const u32 end = overlay.vram + overlay.size;
        guest::call(m.rdram, &m.ctx, func_80000744,
                    {overlay.rom, overlay.rom + overlay.size, overlay.vram, 0, 0, 0, 0, end, end});
    }
};

void BM_OverlaySwitch(benchmark::State& state) {
    static OverlayMachine* machine = new OverlayMachine;
    OverlayMachine& o = *machine;
    if (o.overlay_a == nullptr || o.overlay_b == nullptr) {
        state.SkipWithError("the section table has no two overlays at the shared address");
        return;
    }
    zarn::set_rom_image(std::vector<std::uint8_t>(o.rom));
    double total_us = 0;
    std::uint64_t switches = 0;
    zarn::GuestFunction* entries[2] = {nullptr, nullptr};
    for (auto _ : state) {
        for (int which = 0; which < 2; which++) {
            const Clock::time_point start = Clock::now();
            o.load(which == 0 ? *o.overlay_a : *o.overlay_b);
            entries[which] = zarn::get_function(game::rom_dma::overlay_entry);
            total_us += microseconds(start, Clock::now());
            switches++;
        }
    }
    if (entries[0] == entries[1]) {
        state.SkipWithError("both loads gave the same entry");
    }
    zarn::bench::report_against_budget(state, "us_per_switch", total_us / static_cast<double>(switches),
                                       zarn::bench::frame_budget_us);
    zarn::bench::report_figure(state, "overlay_a_bytes", o.overlay_a->size);
    zarn::bench::report_figure(state, "overlay_b_bytes", o.overlay_b->size);
}
BENCHMARK(BM_OverlaySwitch)->UseRealTime()->Unit(benchmark::kMicrosecond);

// Arguments: bytes, and the destination's offset from a word boundary.
void BM_RomReadIntoGuest(benchmark::State& state) {
    static zarn::bench::Machine m = zarn::bench::new_machine(stack_top);
    std::vector<std::uint8_t> image(1u << 20);
    for (std::size_t i = 0; i < image.size(); i++) {
        image[i] = static_cast<std::uint8_t>(i * 13 + 5);
    }
    zarn::set_rom_image(std::move(image));
    const auto length = static_cast<u32>(state.range(0));
    const u32 destination = 0x80500000u + static_cast<u32>(state.range(1));
    const auto [rom, rom_size] = zarn::get_rom_image();
    if (rom_size < 0x1001 + std::size_t{length}) {
        state.SkipWithError("the ROM image is too small");
        return;
    }
    const int batch = zarn::bench::batch_of_bytes(length);
    double guest_ns = 1e300;
    double host_ns = 1e300;
    for (auto _ : state) {
        guest_ns = std::min(guest_ns, zarn::bench::batch_ns(batch, [&] {
                                zarn::read_rom(m.rdram, destination, zarn::pi_rom_base + 0x1001, length);
                                benchmark::ClobberMemory();
                            }));
        host_ns = std::min(host_ns, zarn::bench::batch_ns(batch, [&] {
                               zarn::bench::plain_copy_to_guest(m.rdram, destination, rom + 0x1001, length);
                               benchmark::ClobberMemory();
                           }));
    }
    state.SetBytesProcessed(state.iterations() * batch * length);
    zarn::bench::report_against_floor(state, "ns_per_read", guest_ns, host_ns);
}
BENCHMARK(BM_RomReadIntoGuest)->ArgNames({"bytes", "to"})->ArgsProduct({{1024, 65536}, {0, 1, 3}});

} // namespace
