#pragma once

// A guest machine for the asset, sound and controller routines: the fake ROM,
// the kernel's heap and ROM copy watched (the library kernel_world wraps them at
// the link), the sound driver's entries watched the same way, recorders for
// the message-queue, event and thread entries, and four fake
// controllers with rumble paks on the serial bus, which the SDK's real serial
// routines talk to.

#include "guest_machine.hpp"

#include <array>
#include <cstdint>
#include <map>
#include <ostream>
#include <string>
#include <vector>

namespace kernel_test {

using guest::s32;
using guest::s8;
using guest::u16;
using guest::u32;
using guest::u8;

inline constexpr u32 scheduler_record = 0x8004C020;

struct Call {
    std::string name;
    std::vector<u32> args;
    bool operator==(const Call&) const = default;
};

inline void PrintTo(const Call& c, std::ostream* out) {
    *out << c.name << "(" << std::hex;
    for (std::size_t i = 0; i < c.args.size(); i++) {
        *out << (i ? ", 0x" : "0x") << c.args[i];
    }
    *out << std::dec << ")";
}

// One fake controller.
struct Pad {
    bool present = true;
    bool rumble_pak = false;  // answers the accessory probe
    u32 motor_off_answer = 0; // 4 = busy (a wrong checksum), retried by the kernel
    u16 buttons = 0;
    s8 x = 0;
    s8 y = 0;
};

struct Neighbours {
    // The game heap's calls; a block the test placed outside the heap's arena is
    // recorded as freed but not handed to the heap.
    std::vector<std::pair<u32, u32>> allocations; // size, address
    std::vector<u32> frees;

    // The ROM copies made.
    struct Copy {
        u32 rom;
        u32 ram;
        u32 size;
    };
    std::vector<Copy> rom_copies;

    // Sound driver entries the kernel called.
    std::vector<Call> driver;
    std::vector<u8> config; // the configuration record as the driver got it

    // Threads created and started ("create" with its six arguments, "start").
    std::vector<Call> threads;

    // OS events and serial interface.
    std::vector<Call> receives; // receive_message_ctx: queue, out, flag
    std::vector<Call> events;   // osSetEventMesg bindings
    u32 si_queue = 0;           // the SI event's queue and message, bound last
    u32 si_message = 0;
    std::array<Pad, 4> pads{};
    int reads_started = 0;  // controller blocks read back with read frames
    int status_queries = 0; // and with status frames
    // Rumble set-ups as their first bank-register write ("probe", port), and
    // motor writes ("motor", port, on).
    std::vector<Call> rumble;
};

Neighbours& neighbours();

// A byte of the fake ROM; 0 where nothing was placed.
u8 rom_byte(u32 address);

class KernelMachine : public zarn::test::GuestMachine {
public:
    KernelMachine();

    // Places bytes in the fake ROM.
    void put_rom(u32 address, std::vector<u8> bytes);
    // The driver calls of one name, in order.
    std::vector<std::vector<u32>> driver_calls(const std::string& name) const;
    // Fills the stack below the current sp with a pattern, as stale frames would leave it.
    void dirty_stack(u32 bytes, u8 value);
};

} // namespace kernel_test
