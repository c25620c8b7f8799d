/*
 * Emulates the serial transfers between game memory and the four controller ports. pif_ram_access
 * is the way in: a write copies the command block from the game and walk_block has its entries
 * answered in place, while a read refreshes the input answers and copies the block out.
 * answer_entry picks the reply by command and hands accessory traffic to the pak functions. The
 * block lives in SerialState between transfers, so pak answers made on the write are still there
 * for the read that follows.
 */
#include "zarn/core/controllers.hpp"
#include "zarn/core/controllers_testing.hpp"

#include "zarn/guest.hpp"
#include "zarn/core/pak.hpp"
#include "vetrin/input.hpp"
#include "vetrin/events.hpp"
#include "platform/debug_switches.hpp"

#include <array>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <optional>

namespace zarn {

namespace {

namespace command {
constexpr std::uint8_t status = 0x00;
constexpr std::uint8_t reset_status = 0xFF;
constexpr std::uint8_t read = 0x01;
constexpr std::uint8_t pak_read = 0x02;
constexpr std::uint8_t pak_write = 0x03;
} // namespace command

namespace entry {
constexpr std::uint8_t skip_channel = 0x00;
constexpr std::uint8_t end = 0xFE;
// Lengths use the low six bits. A larger byte in the send position is filler, apart from the end
// marker.
constexpr std::uint8_t last_command_length = 0x3F;
constexpr std::uint8_t receive_mask = 0x3F;
constexpr std::uint8_t no_response = 0x80;
} // namespace entry

// Addresses below this reach the card's storage. From here up reads never touch it; writes choose
// the accessory's identity, or drive the motor from motor_area on.
constexpr std::uint32_t accessory_area = 0x8000;
constexpr std::uint32_t identity_area_end = 0x9000;
constexpr std::uint32_t motor_area = 0xC000;
constexpr std::uint8_t rumble_identity_byte = 0x80;
constexpr int trace_line_limit = 64;
constexpr std::int64_t input_log_interval_ms = 500;

using Records = std::array<vetrin::ControllerReadRecord, 4>;

// Lives on the guest thread doing the transfer; guest threads run one at a time.
struct SerialState {
    std::array<std::uint8_t, pif_block_size> block{};
    // Each pad's accessory answers as a rumble pak once its bank register says so.
    std::array<bool, 4> rumble_identity{};
    bool pak_read_seen = false;
    bool pak_write_seen = false;
    bool motor_on_seen = false;
    bool motor_off_seen = false;
    // Empty until the debug switch has been looked up once.
    std::optional<bool> input_log;
    std::array<std::optional<std::int64_t>, 4> last_input_log_ms{};
    std::optional<std::uint32_t> last_trace_key;
    int trace_lines = 0;
};

SerialState& serial() {
    static SerialState instance;
    return instance;
}

// Which frames a walk answers: all of them when the game has written the block,
// only the ones read from the current input when it reads the block back.
enum class Walk { run_commands, refresh_input };

void pak_trace(SerialState& s, int channel, bool write, std::uint32_t address, std::uint8_t data) {
    // Direction, 16-bit address and data packed into one number: writing 0x80 at 0x8000 gives
    // 0x57800080. Only a repeat of the line just printed is dropped, and the total is capped.
    const std::uint32_t key = (static_cast<std::uint32_t>(write ? 'W' : 'R') << 24) | (address << 8) | data;
    if (s.last_trace_key == key || s.trace_lines >= trace_line_limit) {
        return;
    }
    s.last_trace_key = key;
    s.trace_lines++;
    std::fprintf(stderr, "[qzv][pak] %s addr=0x%04X data=0x%02X identity=%s\n", write ? "write" : "read ", address,
                 data, s.rumble_identity[static_cast<std::size_t>(channel)] ? "rumble" : "mempak");
}

void set_identity(SerialState& s, int channel, bool rumble, std::uint32_t address, std::uint8_t data) {
    s.rumble_identity[static_cast<std::size_t>(channel)] = rumble;
    // A motor left on would otherwise keep running after the pad stopped being a rumble pak.
    if (!rumble) {
        vetrin::set_rumble(channel, false);
    }
    std::fprintf(stderr, "[qzv][pak] identity -> %s (bank write addr=0x%04X data=0x%02X)\n",
                 rumble ? "RUMBLE PAK" : "CONTROLLER PAK", address, rumble ? rumble_identity_byte : data);
}

void log_input(SerialState& s, int channel, const vetrin::ControllerReadRecord& record) {
    if (!s.input_log.has_value()) {
        const char* value = platform::debug_switches::text(platform::debug_switches::input_log);
        s.input_log = value != nullptr && value[0] == '1';
    }
    // An idle pad returns before the timer is touched, so the first input after a pause is logged
    // at once.
    if (!*s.input_log || (record.buttons == 0 && record.stick_x == 0 && record.stick_y == 0)) {
        return;
    }
    const std::int64_t now =
        std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now().time_since_epoch())
            .count();
    auto& last = s.last_input_log_ms[static_cast<std::size_t>(channel)];
    if (last.has_value() && now - *last < input_log_interval_ms) {
        return;
    }
    last = now;
    std::fprintf(stderr, "[qzv][input] ch%d buttons=%04X stick=(%d,%d)\n", channel, record.buttons, record.stick_x,
                 record.stick_y);
}

// reply must have room for pak_block_size bytes and the checksum after them; answer_entry checks
// that before calling.
void answer_pak_read(SerialState& s, int channel, std::uint32_t address, std::uint8_t* reply) {
    if (address >= accessory_area) {
        const bool rumble = s.rumble_identity[static_cast<std::size_t>(channel)];
        // With the rumble identity, 0x8000 reads back as 0x80 in each byte and 0x9000 as 0.
        // Without it, the whole accessory area reads as 0.
        const std::uint8_t value = rumble && address < identity_area_end ? rumble_identity_byte : std::uint8_t{0};
        std::memset(reply, value, pak_block_size);
        pak_trace(s, channel, false, address, value);
    } else {
        read_pak_block(address, reply);
    }
    // Has to follow the fill, as it is computed over the data just placed in the reply.
    reply[pak_block_size] = pak_data_crc(reply);
    if (!s.pak_read_seen) {
        s.pak_read_seen = true;
        std::fprintf(stderr, "[qzv] first Controller Pak read (addr=0x%04X)\n", address);
    }
}

void answer_pak_write(SerialState& s, int channel, std::uint32_t address, const std::uint8_t* data,
                      std::uint8_t* reply) {
    // Tested first because motor addresses also lie above accessory_area. Bit 0 of the first byte
    // alone switches the motor, whatever identity the pad has.
    if (address >= motor_area) {
        const bool on = (data[0] & 1) != 0;
        // Each pad's motor is its own: the write goes to its controller number.
        vetrin::set_rumble(channel, on);
        bool& seen = on ? s.motor_on_seen : s.motor_off_seen;
        if (!seen) {
            seen = true;
            std::fprintf(stderr, "[qzv][pak] first motor %s (addr=0x%04X data=0x%02X)\n", on ? "ON" : "OFF", address,
                         data[0]);
        }
    } else if (address >= accessory_area) {
        // A bank register write repeats one byte through the block. All 0x80 selects the rumble
        // pak and any other uniform byte the card; a mixed block can only take the rumble identity
        // away.
        bool uniform = true;
        for (std::size_t i = 1; i < pak_block_size; i++) {
            uniform = uniform && data[i] == data[0];
        }
        const bool identity = s.rumble_identity[static_cast<std::size_t>(channel)];
        if (uniform) {
            const bool rumble = data[0] == rumble_identity_byte;
            // Acts on a change only, so a game that probes repeatedly does not log the same
            // identity each time.
            if (rumble != identity) {
                set_identity(s, channel, rumble, address, data[0]);
            }
        } else if (identity) {
            set_identity(s, channel, false, address, data[0]);
        }
        pak_trace(s, channel, true, address, data[0]);
    } else {
        write_pak_block(address, data);
    }
    // The reply to a write is the checksum of the data received. data ends before reply begins,
    // because the caller requires at least pak_block_size + 3 sent bytes.
    reply[0] = pak_data_crc(data);
    if (!s.pak_write_seen) {
        s.pak_write_seen = true;
        std::fprintf(stderr, "[qzv] first Controller Pak write (addr=0x%04X)\n", address);
    }
}

// The card's storage lives on pad 0 alone; every pad's accessory answers its
// bank register and motor, so each player's pad can rumble.
bool serves_pak(int channel, std::uint32_t address) {
    return channel == 0 || address >= accessory_area;
}

// Answers one command entry at position p; t bytes sent, r bytes of reply space.
void answer_entry(SerialState& s, const Records& records, Walk walk, std::size_t p, std::size_t t, std::size_t r,
                  int channel) {
    std::uint8_t* block = s.block.data();
    // An entry is t, r, the command, its further sent bytes, then the reply. For 01 04 01 the
    // reply fills p + 3 to p + 6 and the next entry starts at p + 7. t is at least 1, since 0 is
    // the skip marker, so the command byte is there.
    const std::uint8_t c = block[p + 2];
    std::uint8_t* reply = block + p + 2 + t;
    const bool from_input = c == command::status || c == command::reset_status || c == command::read;
    if (walk == Walk::refresh_input) {
        // Pak entries keep the answer of the last run; answering them again would repeat their
        // writes.
        if (!from_input) {
            return;
        }
        // Clears the mark of an earlier walk, so a pad connected since then can answer.
        block[p + 1] = static_cast<std::uint8_t>(block[p + 1] & ~entry::no_response);
    }
    const auto& record = records[static_cast<std::size_t>(channel)];
    // Pad 0 answers even when its record has an error. For the others the mark is set and the
    // reply bytes stay untouched.
    if (channel != 0 && record.error != 0) {
        block[p + 1] |= entry::no_response;
        return;
    }
    const std::uint32_t address = t >= 3 ? (static_cast<std::uint32_t>(block[p + 3]) << 8) | block[p + 4] : 0;
    if (c == command::status || c == command::reset_status) {
        if (r >= 3) {
            reply[0] = 0x05;
            reply[1] = 0x00;
            reply[2] = channel == 0 ? 0x01 : 0x00;
        }
    } else if (c == command::read) {
        if (r >= 4) {
            // High byte first: buttons 0x8010 become 0x80, 0x10. The sticks go out as raw signed
            // bytes.
            reply[0] = static_cast<std::uint8_t>(record.buttons >> 8);
            reply[1] = static_cast<std::uint8_t>(record.buttons);
            reply[2] = static_cast<std::uint8_t>(record.stick_x);
            reply[3] = static_cast<std::uint8_t>(record.stick_y);
            log_input(s, channel, record);
        }
    } else if (c == command::pak_read && serves_pak(channel, address) && t >= 3 && r >= pak_block_size + 1) {
        answer_pak_read(s, channel, address, reply);
    } else if (c == command::pak_write && serves_pak(channel, address) && t >= pak_block_size + 3 && r >= 1) {
        answer_pak_write(s, channel, address, block + p + 5, reply);
    } else {
        // Collects unknown commands, card storage asked of pads 1 to 3, and pak commands whose
        // lengths are too short.
        block[p + 1] |= entry::no_response;
    }
}

void walk_block(SerialState& s, const Records& records, Walk walk) {
    std::size_t p = 0;
    int channel = 0;
    // The bound leaves room to read the receive length at p + 1.
    while (p <= pif_block_size - 2 && channel < 4) {
        const std::uint8_t b = s.block[p];
        if (b == entry::skip_channel) {
            // A skip byte uses up a channel while filler does not: in 00 01 04 01 the read command
            // belongs to channel 1.
            channel++;
            p++;
            continue;
        }
        if (b == entry::end) {
            break;
        }
        if (b > entry::last_command_length) {
            p++; // filler
            continue;
        }
        const std::size_t t = b;
        // The mask drops a no-response mark left by an earlier answer, so a second walk finds the
        // same lengths.
        const std::size_t r = s.block[p + 1] & entry::receive_mask;
        // An entry reaching past the block ends the walk; this keeps the replies of answer_entry
        // inside it.
        if (p + 2 + t + r > pif_block_size) {
            break;
        }
        answer_entry(s, records, walk, p, t, r, channel);
        p += 2 + t + r;
        channel++;
    }
}

Records current_input() {
    Records records{};
    // Polled first so that the records hold the present state of the pads.
    vetrin::poll_input();
    vetrin::get_input(records);
    return records;
}

} // namespace

void pif_ram_access(std::uint8_t* rdram, guest_context* ctx) {
    SerialState& s = serial();
    const std::uint32_t direction = guest::reg_u32(ctx, guest::a0);
    const std::uint32_t address = guest::reg_u32(ctx, guest::a1);
    // 1 sends the block from game memory to the pads; any other value reads it back.
    if (direction == 1) {
        guest::copy_from_guest(rdram, address, s.block.data(), s.block.size());
        walk_block(s, current_input(), Walk::run_commands);
        // Checked only here, as a refresh never runs a pak write.
        if (pak_image_dirty()) {
            request_pak_write_back();
        }
    } else {
        // The game pipelines its reads: it may read the block back again and
        // again without writing it, so the pads are answered anew each time.
        walk_block(s, current_input(), Walk::refresh_input);
        guest::copy_to_guest(rdram, address, s.block.data(), s.block.size());
    }
    // Signalled last, so a game waiting for completion finds the answers already in its memory.
    vetrin::send_si_done();
    guest::set_reg(ctx, guest::v0, 0);
}

// An 8-bit CRC, highest bit first. The extra round feeds a zero byte that pushes the last data
// bits through, and data is not read there. If only the last bit of the block is set, crc is 1
// after the data, reaches 0x80 after seven zero bits, and the eighth turns it into 0x85.
std::uint8_t pak_data_crc(const std::uint8_t* data) {
    std::uint32_t crc = 0;
    for (std::size_t i = 0; i <= pak_block_size; i++) {
        const std::uint8_t byte = i < pak_block_size ? data[i] : 0;
        for (int bit = 7; bit >= 0; bit--) {
            // Read before the shift, which drops this bit.
            const bool top = (crc & 0x80) != 0;
            crc = ((crc << 1) | ((byte >> bit) & 1u)) & 0xFF;
            if (top) {
                crc ^= 0x85;
            }
        }
    }
    return static_cast<std::uint8_t>(crc);
}

void reset_controller_emulation() {
    // Also empties the cached debug switch, so it is looked up again, and restarts the trace limit
    // and the first-time messages.
    serial() = SerialState{};
}

} // namespace zarn
