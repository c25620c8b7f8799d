/*
 * Builds the guest machine for the pak tests and records what the game's code asks of it. The
 * constructor formats a pak image, lays out the tables the pak code and message box read, and
 * starts the overlay's draw list. Wrapped entries note their arguments in one shared record, and
 * some return a queued result instead of running. PortDevices can take the place of the runtime's
 * controller emulation and answers serial frames itself. The destructor undoes the global runtime
 * state, so worlds must not overlap.
 */
#include "pak_world.hpp"

#include "game/functions.hpp"
#include "game/kernel/controllers.hpp"
#include "game/overlay_a/menu_commands.hpp"
#include "game/overlay_a/pak/message_box.hpp"
#include "game/overlay_a/pak/pak_access.hpp"
#include "zarn/core/controllers.hpp"
#include "zarn/core/controllers_testing.hpp"
#include "zarn/guest.hpp"
#include "zarn/core/pak.hpp"
#include "zarn/core/pak_testing.hpp"
#include "zarn/core/save.hpp"

#include <gtest/gtest.h>

#include <algorithm>

// The link hands these entries to the wraps below (see CMakeLists.txt).
extern "C" void __real__Z13func_800E4D5CPhP13guest_context(std::uint8_t*, guest_context*);
extern "C" void __real__Z13func_800E4F74PhP13guest_context(std::uint8_t*, guest_context*);
extern "C" void __real__Z13func_80034F20PhP13guest_context(std::uint8_t*, guest_context*);
extern "C" void __real__Z13func_800351F0PhP13guest_context(std::uint8_t*, guest_context*);
extern "C" void __real__Z13func_80034870PhP13guest_context(std::uint8_t*, guest_context*);

namespace overlay_a_test {

using namespace guest;
namespace pak = game::pak_access;
namespace box = game::message_box;

// GoogleTest finds this by argument-dependent lookup when a comparison fails, so it has to stay in
// the namespace of Shown.
void PrintTo(const Shown& s, std::ostream* out) {
    *out << (s.number ? "number " : "key ") << s.key << " at (" << s.x << ", " << s.y << ") flags " << s.flags
         << " style " << s.style;
}

// The link's wraps are free functions with no access to a fixture, so they and the tests meet in
// this single record. Each PakWorld empties it at both ends of its life.
PakRecord& pak_record() {
    static PakRecord record;
    return record;
}

u8 converted(u8 code) {
    switch (code) {
    case code_to_35: return 35;
    case code_to_37: return 37;
    case code_to_64: return 64;
    default: {
        // Code 224 gives 224 * 7 + 3 = 1571, which is 35 modulo 256, so it becomes 45. Without the
        // shift it would be taken for a doubled character.
        const u8 c = static_cast<u8>(code * 7 + 3);
        // Keep the doubled values for the three codes above.
        return (c >= 35 && c <= 37) || c == 64 ? static_cast<u8>(c + 10) : c;
    }
    }
}

// Ten codes padded with zeros to the full 16 bytes of a name field.
const std::vector<u8> game_file_name = {0x1A, 0x1B, 0x1C, 0x1D, 0x0F, 0x10, 0x11, 0x12,
                                        0x13, 0x14, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00};
const std::vector<u8> game_file_extension = {0x19, 0x00, 0x00, 0x00};

namespace {

// Answers a result a case forced for the entry, or runs it.
bool forced(const char* name, guest_context* ctx) {
    // Results are used up from the front: with {3, 0} queued, the first call returns 3, the second
    // 0, and the third runs the entry. A missing name and an empty queue both mean that nothing is
    // forced.
    auto& f = pak_record().forced;
    const auto it = f.find(name);
    if (it == f.end() || it->second.empty()) {
        return false;
    }
    set_reg(ctx, v0, static_cast<u32>(it->second.front()));
    it->second.erase(it->second.begin());
    return true;
}

// The first four arguments are in a0 to a3 and the fifth is on the stack at sp + 16, as the MIPS
// calling convention has it. Must be read before the entry runs, since that may overwrite the
// registers.
Shown request(const std::uint8_t* rdram, const guest_context* ctx, bool number) {
    return {reg_u32(ctx, a0),
            reg_s32(ctx, a1),
            reg_s32(ctx, a2),
            reg_u32(ctx, a3),
            read_u32(rdram, reg_u32(ctx, sp) + 16),
            number};
}

// Where the fixture keeps the message lists.
constexpr u32 lists_at = 0x804A0000;

} // namespace

PortDevices::PortDevices() {
    // The memory starts as zeros and not as a formatted pak, and every port starts with no
    // accessory until a test sets one.
    for (auto& m : memory) {
        m.assign(zarn::pak_image_size, 0);
    }
}

void PortDevices::answer(std::uint32_t, zarn::test::SerialBlock& block) {
    for (const zarn::test::SerialFrame& f : zarn::test::serial_frames(block)) {
        // Keeps the 6-bit reply length and clears the error bits above it; 0x80 is set again below
        // when nothing answers.
        block[f.at + 1] &= 0x3F;
        u8* reply = block.data() + f.reply();
        const auto c = static_cast<std::size_t>(f.channel);
        const Accessory kind = accessory[c];
        bool known = true;
        // Status and reset get the controller's type bytes and then 1 for an accessory present or
        // 2 for none. The length check keeps the reply inside the room the frame asked for.
        if ((f.command == 0x00 || f.command == 0xFF) && f.returned >= 3) {
            reply[0] = 0x05;
            reply[1] = 0x00;
            reply[2] = kind == Accessory::none ? 0x02 : 0x01;
        } else if (f.command == 0x01 && f.returned >= 4) {
            // A controller with no button held and the stick centred.
            std::fill(reply, reply + 4, u8{0});
        } else if (kind != Accessory::none && (f.command == 0x02 || f.command == 0x03)) {
            // The two address bytes are high byte first. The low five bits are a checksum and not
            // part of the address, so the mask leaves a 32-byte block within 32 KiB: 0x0123 gives
            // offset 0x0120.
            const u32 address = (u32{block[f.data()]} << 8) | block[f.data() + 1];
            const u32 offset = address & 0x7FE0u;
            std::array<u8, 32> data{};
            if (f.command == 0x02) {
                // Reads from 0x8000 up tell the accessories apart: a rumble pak answers with 0x80
                // bytes, a memory pak with the bank byte last written. Below that, a rumble pak
                // reads as zeros.
                if (address >= 0x8000) {
                    data.fill(kind == Accessory::rumble_pak ? 0x80 : bank[c]);
                } else if (kind == Accessory::memory_pak) {
                    std::copy_n(memory[c].begin() + offset, 32, data.begin());
                }
                std::copy(data.begin(), data.end(), reply);
                // The checksum follows the 32 data bytes, so the reader can verify the block.
                reply[32] = zarn::pak_data_crc(data.data());
            } else {
                std::copy_n(block.begin() + static_cast<std::ptrdiff_t>(f.data() + 2), 32, data.begin());
                if (address >= 0x8000) {
                    // Remembered for reading back; it does not choose a part of the memory, as the
                    // pak has a single bank.
                    bank[c] = data[0];
                } else if (kind == Accessory::memory_pak) {
                    std::copy(data.begin(), data.end(), memory[c].begin() + offset);
                }
                // A write is answered with the checksum of the received data, even where a rumble
                // pak has nowhere to store it.
                reply[0] = zarn::pak_data_crc(data.data());
            }
        } else {
            known = false;
        }
        if (!known) {
            // Marks the frame as unanswered, which is also the fate of pak reads and writes on a
            // port without an accessory.
            block[f.at + 1] |= 0x80;
        }
    }
}

PakWorld::PakWorld() {
    // Comes before any guest code runs, so that results left in the queues cannot answer calls
    // made during set-up.
    pak_record() = PakRecord{};
    zarn::pak_image_enabled.store(true);
    zarn::reset_pak_image();
    zarn::reset_controller_emulation();
    zarn::format_pak_image();
    // With no responder the runtime's own emulation answers the serial bus; a test that wants
    // other devices installs them afterwards.
    zarn::test::set_serial_responder(nullptr);

    put_bytes(pak::file_name, game_file_name);
    put_bytes(pak::file_extension, game_file_extension);
    for (u32 c = 0; c < 256; c++) {
        put_u8(pak::character_table + c, converted(static_cast<u8>(c)));
    }
    put_bytes(pak::separator, {separator_bytes[0], separator_bytes[1]});
    put_string(no_name_at, "-");
    // Entries are five halfwords, 10 bytes, starting with the key. Two of them and the closing
    // zero take 22 bytes, well within the 0x40 between lists.
    for (u32 n = 0; n < box::message_list_count; n++) {
        const u32 list = lists_at + 0x40 * n;
        for (u32 e = 0; e < list_entries; e++) {
            const u32 at = list + 10 * e;
            put_u16(at, static_cast<u16>(list_key(n, e)));
            put_u16(at + 2, static_cast<u16>(10 + n));
            put_u16(at + 4, static_cast<u16>(20 + e));
            put_u16(at + 6, 48);
            put_u16(at + 8, static_cast<u16>(300 + n));
        }
        // A zero key ends the list.
        put_u16(list + 10 * list_entries, 0);
        put_u32(box::message_lists + 4 * n, list);
    }
    put_s32(box::sound_request, -1);
    start();
    // The keyed draw list, as overlay A's start-up makes it.
    call(func_800E4A28);
    // Forgets what start-up did, so a test sees its own requests alone.
    clear();
}

PakWorld::~PakWorld() {
    zarn::test::set_serial_responder(nullptr);
    // Waits for the save thread before the pak image is reset, so the two do not overlap.
    zarn::join_save_thread();
    zarn::reset_pak_image();
    zarn::reset_controller_emulation();
    zarn::pak_image_enabled.store(false);
    pak_record() = PakRecord{};
}

void PakWorld::reopen_pak() {
    // On failure the assertion returns from here, leaving the image in memory untouched.
    ASSERT_TRUE(zarn::write_back_pak_image());
    zarn::reset_pak_image();
    zarn::load_pak_image();
}

std::vector<u8> PakWorld::pak_image() const {
    std::vector<u8> image(zarn::pak_image_size);
    for (u32 b = 0; b < zarn::pak_image_size; b += zarn::pak_block_size) {
        zarn::read_pak_block(b, image.data() + b);
    }
    return image;
}

void PakWorld::put_pak_image(const std::vector<u8>& image) {
    // Takes pak_image_size bytes, so the vector must hold a whole image, such as one from
    // pak_image().
    for (u32 b = 0; b < zarn::pak_image_size; b += zarn::pak_block_size) {
        zarn::write_pak_block(b, image.data() + b);
    }
}

s32 PakWorld::add_file(u16 company, u32 game, const std::vector<u8>& name, const std::vector<u8>& extension, u32 size,
                       u8 seed) {
    constexpr u32 name_at = 0x804B0000;
    constexpr u32 number_at = 0x804B0040;
    constexpr u32 file_data_at = 0x804C0000;
    put_bytes(name_at, name);
    put_bytes(name_at + 0x20, extension);
    put_bytes(file_data_at, patterned(size, seed));
    const s32 opened = static_cast<s32>(call(func_800F0050, {0}));
    // 0 and 5 both mean a usable pak. Any other result is handed back before the guard is taken,
    // and no file is made.
    if (opened != 0 && opened != 5) {
        return opened;
    }
    // Takes the controller-access guard. Both outcomes below pass through the release at the end;
    // leaving early in between would keep polling suspended.
    call(func_800049F4);
    s32 r =
        static_cast<s32>(call(func_80033C40, {pak::record, company, game, name_at, name_at + 0x20, size, number_at}));
    // The file number at number_at is meaningful just when the file was created, so a failed
    // creation skips the write and returns its own error.
    if (r == 0) {
        r = static_cast<s32>(call(func_80034290, {pak::record, u32_at(number_at), 1, 0, size, file_data_at}));
    }
    call(func_80004A38);
    return r;
}

bool PakWorld::polling() const {
    return u8_at(game::controllers::suspended) == 0;
}

// The words keep these values until the next call, so one press can serve several guest calls.
void PakWorld::press(u16 pressed, u16 repeated) {
    put_u16(box::buttons_pressed, pressed);
    put_u16(game::menu_commands::buttons_repeated, repeated);
}

std::vector<u32> PakWorld::lists() const {
    std::vector<u32> found;
    for (const Shown& s : pak_record().shown) {
        // A list is recognised by the key of its first entry: 5120 gives (5120 - 5000) / 10 = 12,
        // while 5121, its second entry, is passed over. Plain numbers are left out because they
        // could fall in the same range.
        if (!s.number && s.key >= list_key(0, 0) && s.key < list_key(box::message_list_count, 0) &&
            (s.key - list_key(0, 0)) % 10 == 0) {
            found.push_back((s.key - list_key(0, 0)) / 10);
        }
    }
    return found;
}

std::vector<u32> PakWorld::keys() const {
    std::vector<u32> found;
    for (const Shown& s : pak_record().shown) {
        // Keeps keys outside the fixture's range, which includes the guest addresses used as keys
        // for file names.
        if (!s.number && (s.key < list_key(0, 0) || s.key >= list_key(box::message_list_count, 0))) {
            found.push_back(s.key);
        }
    }
    return found;
}

// Leaves the forced results alone: tests queue them first, and the step that clears the record
// must still find them.
void PakWorld::clear() {
    pak_record().shown.clear();
    pak_record().set_ups.clear();
    pak_record().calls.clear();
    put_s32(box::sound_request, -1);
}

} // namespace overlay_a_test

using namespace guest;

// The linker's wrap option sends calls of the entry here and gives its real body the __real_ name.
// The symbols spell out the mangled signature, so a change to the parameters has to be made in
// these names too.
extern "C" void __wrap__Z13func_800E4D5CPhP13guest_context(std::uint8_t* rdram, guest_context* ctx) {
    overlay_a_test::pak_record().shown.push_back(overlay_a_test::request(rdram, ctx, false));
    __real__Z13func_800E4D5CPhP13guest_context(rdram, ctx);
}

extern "C" void __wrap__Z13func_800E4F74PhP13guest_context(std::uint8_t* rdram, guest_context* ctx) {
    overlay_a_test::pak_record().shown.push_back(overlay_a_test::request(rdram, ctx, true));
    __real__Z13func_800E4F74PhP13guest_context(rdram, ctx);
}

extern "C" void __wrap__Z13func_80034F20PhP13guest_context(std::uint8_t* rdram, guest_context* ctx) {
    // The port, in a2, is noted even when the result is forced, so set_ups counts attempts and not
    // successful set-ups.
    overlay_a_test::pak_record().set_ups.push_back(reg_u32(ctx, a2));
    if (!overlay_a_test::forced("set up", ctx)) {
        __real__Z13func_80034F20PhP13guest_context(rdram, ctx);
    }
}

extern "C" void __wrap__Z13func_800351F0PhP13guest_context(std::uint8_t* rdram, guest_context* ctx) {
    if (!overlay_a_test::forced("repair", ctx)) {
        __real__Z13func_800351F0PhP13guest_context(rdram, ctx);
    }
}

extern "C" void __wrap__Z13func_80034870PhP13guest_context(std::uint8_t* rdram, guest_context* ctx) {
    // Noted before the forced check, so calls lists the look-up whether or not the real entry
    // runs.
    overlay_a_test::pak_record().calls.push_back("find");
    if (!overlay_a_test::forced("find", ctx)) {
        __real__Z13func_80034870PhP13guest_context(rdram, ctx);
    }
}
