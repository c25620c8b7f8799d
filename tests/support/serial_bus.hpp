#pragma once

// The serial bus of a test: every call of the runtime's controller emulation
// (zarn::pif_ram_access) is recorded, and a test may put a device of its own
// in the emulation's place. The link wraps the entry for the programs that use
// this (the test_serial_bus library), so translated code calls it unchanged.

#include "zarn/guest_context.hpp"

#include <array>
#include <cstddef>
#include <cstdint>
#include <vector>

namespace zarn::test {

using SerialBlock = std::array<std::uint8_t, 64>;

// A device answering the frames of a block in the emulation's place.
class SerialResponder {
public:
    virtual ~SerialResponder() = default;
    // The game wrote the block at address: answer its frames in place.
    virtual void answer(std::uint32_t address, SerialBlock& block) = 0;
    // The game reads the last block back (the answered one, given): refresh what must be.
    virtual void read_back(std::uint32_t, SerialBlock&) {}
    // After every transfer: posts the SI event's message, as the emulation does.
    virtual void done(std::uint8_t* rdram);
};

// Null hands the bus back to the runtime's emulation.
void set_serial_responder(SerialResponder* responder);

struct SerialTransfer {
    std::uint32_t direction; // 1 written, 0 read back
    std::uint32_t address;
    SerialBlock block; // as the game wrote it, or as it read it back
};
std::vector<SerialTransfer>& serial_log();

// Installs a responder for a scope and clears the log; the emulation comes back after.
class ScopedResponder {
public:
    explicit ScopedResponder(SerialResponder& responder);
    ~ScopedResponder();
    ScopedResponder(const ScopedResponder&) = delete;
    ScopedResponder& operator=(const ScopedResponder&) = delete;
};

// One frame of a block, found the way the peripheral chip walks it.
struct SerialFrame {
    int channel;
    std::size_t at; // the bytes-sent byte
    std::size_t sent;
    std::size_t returned;
    std::uint8_t command;
    std::size_t data() const { return at + 3; } // after the command
    std::size_t reply() const { return at + 2 + sent; }
};
std::vector<SerialFrame> serial_frames(const SerialBlock& block);

} // namespace zarn::test
