/*
 * Loads a made-up save device on a guest machine and returns the first broken rule as text.
 * device_from turns the input bytes into a device, and run_save_memory_load runs start-up and
 * run_loaders twice, first to settle memory and then on that device. Snapshots on either side of
 * the second run are compared, and a changed byte must lie in a range from allowed(). Checks of
 * the writes, image, seals and header follow, and last a further load that must write nothing.
 */
#include "save_memory_fuzz.hpp"

#include "save_world.hpp"

#include "game/functions.hpp"
#include "game/kernel/characters/characters.hpp"
#include "game/kernel/controllers.hpp"
#include "game/kernel/heap/heap.hpp"
#include "game/menu/character_group_table.hpp"
#include "game/menu/match/option_panels.hpp"
#include "game/overlay_a/save/options_block.hpp"
#include "game/overlay_a/save/save_image.hpp"
#include "game/overlay_a/save/save_memory.hpp"
#include "game/sdk/serial/serial.hpp"

#include <array>
#include <cstring>
#include <sstream>

namespace overlay_a_test {

namespace {

namespace map = game::save_image;
namespace memory = game::save_memory;
namespace options = game::options_block;
namespace chars = game::characters;

constexpr u32 snapshot_from = 0x80000000u;
constexpr u32 snapshot_size = 0x00800000u; // the console's memory; the fixtures' stack lies far above

// A half-open range of guest addresses: from + size is the first address outside it.
struct Region {
    u32 from;
    u32 size;
    const char* name;
};

// Where a load and the loaders may write.
std::vector<Region> allowed(u32 image) {
    const u32 records = 0x80500000u; // the fixture's regular record block
    // A loader that fills a new place needs an entry here, or the run fails; an entry that is too
    // wide hides stray writes. The character records and sub-records therefore start one record
    // in, so these two entries do not cover index 0.
    return {
        {image, save_image_size, "image"},
        {game::heap::arena, game::heap::arena_size, "heap"},
        {game::heap::rover, 4, "heap rover"},
        {game::heap::allocated_blocks, 4, "heap count"},
        {zarn::test::GuestMachine::stack_top - 0x10000, 0x10000, "guest stack"},
        {chars::regular_sub_records + chars::sub_records_per_index, chars::sub_records_per_index * 66, "sub-records"},
        {records + 188, 188 * 66, "character records"},
        {map::live_settings, 19, "live settings record"},
        {options::option_fields[0].live, 8, "option bytes"},
        {game::character_group_table::unlock_mask, 4, "saved word"},
        {game::menu_options::layout_records, 36, "button rows"},
        {options::name_buffers, 91, "names"},
        {map::loose_live, map::loose_size, "block 12 mirror"},
        {entry_options, 128, "entry option records"},
        {0x80099CA0u, 1024, "group 0"},
        {0x8009EE50u, 56 * 11, "member lists"},
        {0x8016EA78u, 52 * 3, "list headers"},
        {0x800B1018u, 56 * 15, "list entries"},
        {0x800961D8u, 162, "series state"},
        {0x8009EAA0u, 0x8009EACCu + 12 * 32 - 0x8009EAA0u, "set-up state"},
        {0x8009FDB0u, 4, "set-up group number"},
        {0x8009DDE0u, 0x8009DF70u - 0x8009DDE0u, "entry table"},
        {0x8009ED24u, 16, "entry values"},
        {data_at, 20, "list title"},
        {memory::write_inhibit, 0x14, "save globals of the main segment"},
        {0x8009FDB4u, 1, "series header number"},
        {memory::image, 8, "image and pak list words"},
        {memory::result, memory::reply_queue + 0x18 - memory::result, "save transfer state"},
        {game::controllers::si_queue, 0x20, "serial queue"},
        {game::controllers::suspended, 1, "polling suspended"},
        {game::sdk::si_access_queue, 0x18, "serial access lock"},
    };
}

// Two buffers kept from run to run: fresh pages cost more than the copy.
std::vector<u8>& snapshot(const SaveWorld& w, int which) {
    // A second call with the same index overwrites what the first returned, so the two states
    // under comparison need different ones.
    static std::vector<u8> buffers[2] = {std::vector<u8>(snapshot_size), std::vector<u8>(snapshot_size)};
    // This copies host memory as it lies, with the bytes of each guest word in host order; the
    // comparison has to undo that.
    std::memcpy(buffers[which].data(), guest::word_ptr(w.rdram(), snapshot_from), snapshot_size);
    return buffers[which];
}

// A device from the bytes: flags, then contents, stretched by a generator seeded from them.
std::vector<u8> device_from(const std::uint8_t* data, std::size_t size, bool& header_right, bool& sums_right) {
    // Bit 0 asks for a right header, bit 1 for right checksums and bit 2 for sparse contents.
    // Empty input counts as flags 0.
    const u8 flags = size > 0 ? data[0] : 0;
    header_right = (flags & 1) != 0;
    sums_right = (flags & 2) != 0;
    std::vector<u8> image(save_image_size);
    u32 state = 0x2545F491u;
    // Mixes each content byte into the generator's state, so the same input gives the same device
    // and a failure can be repeated.
    for (std::size_t i = 1; i < size; i++) {
        state = (state ^ data[i]) * 16777619u;
    }
    const bool sparse = (flags & 4) != 0; // mostly zeros, as a blank device
    for (u32 i = 0; i < save_image_size; i++) {
        state ^= state << 13;
        state ^= state >> 17;
        state ^= state << 5;
        // The input repeats over the whole image. The guard keeps the modulo from dividing by zero
        // when there is only a flags byte.
        const u8 from_input = size > 1 ? data[1 + i % (size - 1)] : 0;
        // Dense images mix the input with generator output for the first size - 1 bytes and use
        // the generator alone after that. With empty input, size - 1 wraps to the largest value,
        // which changes nothing since from_input is 0 then.
        image[i] = sparse ? (i % 97 == 0 ? from_input : 0) : static_cast<u8>((i < size - 1 ? from_input : 0) ^ state);
    }
    // Sealing comes after the contents are final, because the checksums are computed from them.
    if (sums_right) {
        seal_blocks(image);
    }
    std::vector<u8> device(device_size);
    for (u32 i = 0; i < header_size; i++) {
        device[i] = std::array<u8, 4>{0x19, 0x99, 0x09, 0x01}[i % 4];
    }
    if (!header_right) {
        // The XOR value runs from 1 to 8 and is never 0, so the chosen byte really differs. Flags
        // 0xE2 pick byte 2 and XOR it with 8, turning 0x09 into 0x01.
        const u32 at = flags % header_size;
        device[at] = static_cast<u8>(device[at] ^ (1u + (flags >> 5)));
    }
    // The header takes up room on the device, so the image's last header_size bytes have no place
    // there and are not copied.
    std::copy(image.begin(), image.begin() + image_backed, device.begin() + header_size);
    return device;
}

void run_loaders(SaveWorld& w) {
    w.call(func_800F162C);
    w.call(func_800F0E20);
    w.call(func_800F0FD8);
    for (u32 slot = 0; slot < 4; slot++) {
        w.call(func_800F1924_s4, {slot});
    }
    w.call(func_800F2064);
    w.call(func_800F1EBC);
    // Unpacks the sixteen four-byte option records at the start of block 6 into the eight-byte
    // live ones.
    for (u32 i = 0; i < 16; i++) {
        w.call(func_800F0BB0, {w.image() + 0x5EC0 + 4 * i, entry_options + 8 * i});
    }
    w.call(func_800F0CCC);
    w.call(func_800F1AEC);
    w.call(func_800F1D08);
    w.call(func_800F1190);
    for (u32 j = 0; j < 4; j++) {
        w.call(func_800F2B30, {j});
        w.call(func_800F2AEC, {j, data_at});
        w.call(func_800F33B0, {j});
    }
    // The header byte of a load without a slot, taken from the image.
    w.put_u8(0x8009FDB4u, w.image_bytes(0x55E0, 1)[0]);
    w.call(func_800F33B0, {0xFFFFFFFFu});
    w.call(func_800F1FC8);
    w.call(func_800F2140);
    w.call(func_800F3E88, {0});
    w.call(func_800F3E88, {1});
}

} // namespace

std::string run_save_memory_load(const std::uint8_t* data, std::size_t size) {
    bool header_right = false;
    bool sums_right = false;
    const std::vector<u8> device = device_from(data, size, header_right, sums_right);

    SaveWorld w;
    // A first run of the overlay formats the blank device and sets everything up.
    w.start();
    run_loaders(w);
    w.call(func_800F4D64);

    w.put_device(0, device);
    // Taken after a complete first run, so changes that only first-time set-up makes do not show
    // up as differences.
    const std::vector<u8>& before = snapshot(w, 0);
    w.start();
    run_loaders(w);
    const std::vector<u8>& after = snapshot(w, 1);

    std::ostringstream out;
    const u32 image = w.image();
    const std::vector<Region> regions = allowed(image);
    constexpr u32 page = 0x1000;
    for (u32 offset = 0; offset < snapshot_size; offset++) {
        // Equal pages are skipped whole, with the loop's own increment adding the last byte. A
        // page with a difference is walked byte by byte.
        if (offset % page == 0 && std::memcmp(&before[offset], &after[offset], page) == 0) {
            offset += page - 1;
            continue;
        }
        if (before[offset] == after[offset]) {
            continue;
        }
        // Undoes the host byte order within a word: offset 0 of the snapshot is guest byte 3.
        const u32 address = snapshot_from + (offset ^ 3u);
        bool inside = false;
        for (const Region& r : regions) {
            // Comparing with from first keeps the unsigned subtraction from wrapping for addresses
            // below the range.
            inside = inside || (address >= r.from && address - r.from < r.size);
        }
        if (!inside) {
            out << std::hex << "guest byte 0x" << address << " changed outside the image and the live records";
            return out.str();
        }
    }

    if (header_right && sums_right && !w.writes().empty()) {
        return "a good device was written or repaired";
    }
    if (header_right && sums_right &&
        w.image_bytes(0, image_backed) != std::vector<u8>(device.begin() + header_size, device.end())) {
        return "a good device's image did not load as it stands";
    }
    // Formatting must write the 32-byte header first and leave 0xFF at byte 502 of block 5. The
    // test for an empty list stands in front because writes()[0] needs an element.
    if (!header_right && (w.writes().empty() || w.writes()[0].offset != 0 || w.writes()[0].size != header_size ||
                          w.image_bytes(0x5880 + 502, 1)[0] != 0xFF)) {
        return "a device without the header was not formatted";
    }
    // Holds for any input: blocks 0 to 12 must end up sealed, even where the device came with
    // wrong checksums.
    for (u32 k = 0; k < 13; k++) {
        if (!w.block_sealed(k)) {
            out << "block " << k << " is not sealed after the load";
            return out.str();
        }
    }
    if (w.device(0, header_size) != std::vector<u8>(device.begin(), device.begin() + header_size) && header_right) {
        return "a good header changed";
    }
    // These are the bytes with no place on the device, so the load has to leave them zero.
    if (w.image_bytes(image_backed, header_size) != std::vector<u8>(header_size, 0)) {
        return "the image's last bytes are not zero";
    }

    // The next run finds the device clean.
    w.call(func_800F4D64);
    // Forgets earlier repairs and formatting, so that a write seen after this call belongs to the
    // second load.
    w.forget();
    w.call(func_800F4CA4);
    if (!w.writes().empty()) {
        return "the second load was not clean";
    }
    return "";
}

} // namespace overlay_a_test
