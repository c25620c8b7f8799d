// Random packed selections, schema and overlay lists, code tables and asset
// bytes through the match's action table builder, over the game's heap, asset
// loader and bit reader. Each input runs in a child process: the build either
// completes, with nothing written around the four tables, or stops with the builder's own message; any other end (a sanitizer
// report, a signal, another exit) fails the run.
#include "fuzz_seeds.hpp"

#include "game/functions.hpp"
#include "game/kernel/assets.hpp"
#include "game/kernel/rom_dma/rom_dma.hpp"
#include "game/overlay_b/action_records.hpp"
#include "game/overlay_b/profile_record.hpp"
#include "guest_machine.hpp"
#include "zarn/guest.hpp"
#include "zarn/core/rom_image.hpp"

#include <sanitizer/common_interface_defs.h>

#include <cerrno>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include <sys/wait.h>
#include <unistd.h>

namespace {

using guest::s16;
using guest::u16;
using guest::u32;
using guest::u8;
namespace ar = game::action_records;
namespace assets = game::assets;
namespace profile = game::profile_record;

constexpr u32 asset_tables_at = 0x80600000u;
constexpr u32 code_region = 0x80500000u; // five code tables, 0x8000 bytes apart
constexpr u32 code_region_size = 0x40000;
constexpr u32 schema_at = 0x80480000u;
constexpr u32 stream_at = 0x80490000u;
constexpr u32 table_count = 5;
constexpr u32 n = 1;
constexpr u32 guard = 64;
constexpr u8 guard_byte = 0xA5;
constexpr int refused = 1;
constexpr int sanitizer_report = 77;
constexpr int guard_broken = 78;

// Every table of the builder and its stride, for the guards around them.
struct Span {
    u32 start, size;
};
constexpr Span tables[] = {
    {ar::action_kinds, 4 * ar::half_table_stride},
    {ar::action_record_ids, 4 * ar::half_table_stride},
    {ar::action_variant_slots, 4 * ar::variant_table_stride},
    {ar::action_records, 4 * ar::record_table_stride},
};

zarn::fuzz::Seeds seeds() {
    std::string plain(64, '\0');
    std::string dense(400, '\0');
    for (std::size_t i = 0; i < dense.size(); i++) {
        dense[i] = static_cast<char>(i * 37 + 11);
    }
    std::string wide(200, '\x7F');
    return {plain, dense, wide, std::string("\x04\x12\x34", 3)};
}

zarn::test::GuestMachine& machine() {
    static zarn::test::GuestMachine guest;
    return guest;
}

// Takes bytes from the input in turn; zeros once it is used up.
struct Input {
    const std::uint8_t* data;
    std::size_t size;
    std::size_t at = 0;
    u8 byte() { return at < size ? data[at++] : 0; }
    u16 half() { return static_cast<u16>(byte() << 8 | byte()); }
    u32 word() { return static_cast<u32>(half()) << 16 | half(); }
};

// The archive of the two files in the runtime's ROM image.
void place_assets(zarn::test::GuestMachine& g, const std::vector<u8>& records, const std::vector<u8>& index) {
    const u32 offsets = asset_tables_at;
    const u32 sizes = offsets + assets::offset_table_bytes;
    g.put_u32(assets::offset_table, offsets);
    g.put_u32(assets::size_table, sizes);
    std::vector<u8> rom(assets::rom_archive_base, 0);
    u32 offset = 0;
    for (u32 id = 1; id <= assets::file_count; id++) {
        g.put_u32(offsets + 4 * (id - 1), offset);
        const std::vector<u8>* file = id == ar::record_asset ? &records : id == ar::index_asset ? &index : nullptr;
        const u32 size = file != nullptr ? static_cast<u32>(file->size()) : 0;
        if (file != nullptr) {
            rom.insert(rom.end(), file->begin(), file->end());
            offset += size;
        }
        g.put_u32(sizes + 4 * (id - 1), size);
    }
    g.put_u32(offsets + 4 * assets::file_count, offset);
    rom.resize(rom.size() + 0x1000, 0);
    zarn::set_rom_image(std::move(rom));
}

// A list of entries of `size` bytes from the input, at most `most`, ended by -1.
void put_list(zarn::test::GuestMachine& g, Input& in, u32 at, u32 size, u32 most) {
    const u32 count = in.byte() % (most + 1);
    for (u32 e = 0; e < count; e++) {
        for (u32 b = 0; b < size; b++) {
            g.put_u8(at + size * e + b, in.byte());
        }
        if (static_cast<s16>(g.u16_at(at + size * e)) == ar::list_end) {
            return;
        }
    }
    g.put_u16(at + size * count, static_cast<u16>(ar::list_end));
}

void prepare(zarn::test::GuestMachine& g, Input& in) {
    g.put_u32(profile::at(n) + profile::profile_bits, in.byte());
    std::vector<u8> stream(128);
    for (u8& b : stream) {
        b = in.byte();
    }
    g.put_bytes(stream_at, stream);
    for (u32 t = 0; t < table_count; t++) {
        g.put_u16(ar::action_value_widths + 2 * t, static_cast<u16>(static_cast<s16>(in.byte()) - 8));
        g.put_u32(ar::action_code_tables + 4 * t, code_region + 0x8000 + 0x8000 * t);
    }
    for (u32 at = 0; at < code_region_size; at += 2) {
        g.put_u16(code_region + at, static_cast<u16>((at * 2663u) % (ar::kind_capacity + 40)));
    }
    for (u32 k = 0; k < 16; k++) {
        g.put_u16(code_region + 0x8000 + 2 * (in.half() % 0x1000), in.half());
    }
    for (u32 l = 0; l < 3; l++) {
        g.put_u32(ar::action_schema_lists + 4 * l, schema_at + 0x400 * l);
        put_list(g, in, schema_at + 0x400 * l, ar::schema_entry_size, 24);
    }
    put_list(g, in, ar::fixed_action_list, ar::list_entry_size, 12);
    put_list(g, in, ar::fixed_action_list_b, ar::list_entry_size, 5);
    put_list(g, in, ar::derived_action_list, ar::list_entry_size, 30);
    put_list(g, in, ar::presence_list, ar::bits_entry_size, 16);
    put_list(g, in, ar::feature_list, ar::bits_entry_size, 16);

    // The asset files: a pattern, then what is left of the input spread over both.
    std::vector<u8> records(ar::record_buffer_size);
    std::vector<u8> index(ar::index_buffer_size);
    for (u32 i = 0; i < records.size(); i++) {
        records[i] = static_cast<u8>(i * 29 + 3);
    }
    for (u32 k = 0; k < ar::kind_capacity; k++) {
        const u32 rid = (k * 577u) % (ar::record_capacity + 8);
        index[2 * k] = static_cast<u8>(rid >> 8);
        index[2 * k + 1] = static_cast<u8>(rid);
    }
    while (in.at + 3 < in.size) {
        const u32 where = in.half();
        const u8 value = in.byte();
        if ((where & 1) != 0) {
            index[(where * 13u) % index.size()] = value;
        } else {
            records[(where * 7u) % records.size()] = value;
        }
    }
    place_assets(g, records, index);
    for (const Span& s : tables) {
        guest::fill_guest(g.rdram(), s.start - guard, guard_byte, guard);
        guest::fill_guest(g.rdram(), s.start + s.size, guard_byte, guard);
    }
}

bool guards_kept(const zarn::test::GuestMachine& g) {
    for (const Span& s : tables) {
        for (u32 i = 0; i < guard; i++) {
            if (g.u8_at(s.start - guard + i) != guard_byte || g.u8_at(s.start + s.size + i) != guard_byte) {
                return false;
            }
        }
    }
    return true;
}

[[noreturn]] void on_sanitizer_report() {
    ::_exit(sanitizer_report);
}

// The child: the build, then the guards and the heap checked.
[[noreturn]] void build_in_child(zarn::test::GuestMachine& g, int message_fd) {
    __sanitizer_set_death_callback(on_sanitizer_report);
    ::dup2(message_fd, 2);
    g.reset_context();
    guest::call(g.rdram(), g.ctx(), func_80147EF0, {n, stream_at, profile::at(n)});
    if (!guards_kept(g)) {
        ::_exit(guard_broken);
    }
    ::_exit(0);
}

} // namespace

ZARN_FUZZ_SEEDS(seeds)

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    zarn::test::GuestMachine& g = machine();
    static const bool ready = [&] {
        g.put_u32(game::rom_dma::cart_handle, g.call(init_cart_rom_ctx));
        g.call(func_800009A0, {g.call(func_80000898, {0})});
        return true;
    }();
    (void)ready;
    Input in{data, size};
    prepare(g, in);

    int pipe_fds[2];
    if (::pipe(pipe_fds) != 0) {
        std::abort();
    }
    std::fflush(stderr);
    const pid_t child = ::fork();
    if (child == 0) {
        ::close(pipe_fds[0]);
        build_in_child(g, pipe_fds[1]);
    }
    ::close(pipe_fds[1]);
    std::string message;
    char buffer[256];
    ssize_t got = 0;
    // The fuzzing engine's own timer signals interrupt these calls. Giving up
    // on the pipe early would kill the child with SIGPIPE at its next message.
    while ((got = ::read(pipe_fds[0], buffer, sizeof buffer)) > 0 || (got < 0 && errno == EINTR)) {
        if (got > 0) {
            message.append(buffer, static_cast<std::size_t>(got));
        }
    }
    ::close(pipe_fds[0]);
    int status = 0;
    pid_t waited = -1;
    while (child >= 0 && (waited = ::waitpid(child, &status, 0)) < 0 && errno == EINTR) {
    }
    if (child < 0 || waited != child) {
        std::abort();
    }
    const bool completed = WIFEXITED(status) && WEXITSTATUS(status) == 0;
    const bool stopped = WIFEXITED(status) && WEXITSTATUS(status) == refused &&
                         message.find("[vosk][match] the ") != std::string::npos &&
                         message.find("action table of actor table") != std::string::npos;
    if (!completed && !stopped) {
        std::fprintf(stderr, "the build ended with status 0x%X: %s\n", static_cast<unsigned>(status), message.c_str());
        std::abort();
    }
    return 0;
}
