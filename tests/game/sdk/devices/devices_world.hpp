#pragma once

// A guest machine for the SDK's device, timer, thread-queue and video routines:
// stand-ins for the runtime entries they call (real message queues of the OS
// layer in guest memory, a scripted CPU count, the empty interrupt entries), a
// trace of those calls, and the device register file reset around each test.

#include "guest_machine.hpp"

#include "zarn/device_registers.hpp"

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace devices_test {

using u8 = std::uint8_t;
using u16 = std::uint16_t;
using u32 = std::uint32_t;
using u64 = std::uint64_t;

// Thrown by a blocking receive on an empty queue: ends a routine that loops forever.
struct Stopped {};

struct Call {
    std::string name;
    std::vector<u32> args;
};

struct World {
    std::vector<Call> calls;
    u32 count = 0; // what the CPU count reads
};
World& world();

// Where fixtures put their records, clear of the game's globals.
inline constexpr u32 records_at = 0x80600000u;

class DeviceMachine : public zarn::test::GuestMachine {
public:
    DeviceMachine();
    ~DeviceMachine();

    // A real message queue with its slots right behind it.
    void make_queue(u32 queue, u32 slots);
    // The messages a queue holds, oldest first.
    std::vector<u32> messages(u32 queue) const;
    void post(u32 queue, u32 message);

    // The names of the stand-in calls, in order.
    std::vector<std::string> trace() const;
    std::vector<Call> calls_named(const std::string& name) const;
};

// The value last written to a device register, if any.
std::optional<u32> written(u32 address);
// The registers written, in order, as their (given) addresses' physical keys.
std::vector<u32> written_registers();

} // namespace devices_test
