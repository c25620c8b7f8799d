#pragma once

// A console with controllers for serial-interface tests: guest memory, a data
// folder with the save file path set, host input callbacks the test steers,
// and helpers that build command blocks and run them through the emulation.

#include "zarn/core/controllers.hpp"
#include "zarn/core/controllers_testing.hpp"
#include "zarn/core/pak.hpp"
#include "zarn/core/pak_testing.hpp"
#include "zarn/core/rom.hpp"
#include "zarn/core/save.hpp"
#include "vetrin/input.hpp"
#include "vetrin/input_testing.hpp"

#include "guest_machine.hpp"
#include "scratch_files.hpp"
#include "si_event_stand_in.hpp"

#include <gtest/gtest.h>

#include <array>
#include <cstddef>
#include <cstdint>
#include <utility>
#include <vector>

namespace zarn::test {

// What the host's input layer reports; the callbacks read it.
struct HostInput {
    std::array<bool, 4> present{true, false, false, false};
    std::array<std::uint16_t, 4> buttons{};
    std::array<std::pair<float, float>, 4> stick{};
    std::array<std::uint32_t, 4> device{1, 0, 0, 0};
    std::array<std::uint32_t, 4> pak{1, 0, 0, 0};
    std::vector<std::pair<int, bool>> rumble;
    int polls = 0;
};

inline HostInput& host_input() {
    static HostInput input;
    return input;
}

inline const vetrin::InputCallbacks& test_input_callbacks() {
    static const vetrin::InputCallbacks callbacks{
        [] { host_input().polls++; },
        [](int controller, std::uint16_t* buttons, float* x, float* y) {
            const auto i = static_cast<std::size_t>(controller);
            if (!host_input().present[i]) {
                return false;
            }
            *buttons = host_input().buttons[i];
            *x = host_input().stick[i].first;
            *y = host_input().stick[i].second;
            return true;
        },
        [](int controller, bool on) { host_input().rumble.emplace_back(controller, on); },
        [](int controller) {
            const auto i = static_cast<std::size_t>(controller);
            return std::pair{host_input().device[i], host_input().pak[i]};
        },
    };
    return callbacks;
}

class SerialConsole : public testing::Test {
protected:
    static constexpr std::uint32_t block_address = 0x80090250;
    static constexpr std::uint32_t status_array = 0x80057248;

    ScratchDir dir;
    GuestMachine machine;

    void SetUp() override {
        set_data_folder(dir.path());
        set_save_file_path("", "pak.test");
        std::filesystem::create_directories(dir / "saves");
        pak_image_enabled.store(true);
        reset_pak_image();
        reset_controller_emulation();
        host_input() = HostInput{};
        vetrin::reset_input_state();
        vetrin::set_input_callbacks(&test_input_callbacks());
    }
    void TearDown() override {
        vetrin::reset_input_state();
        pak_image_enabled.store(false);
    }

    std::filesystem::path pak_path() const { return dir / "saves" / "pak.test.pak.bin"; }

    // The controller start-up, after which reads cover all four controllers.
    std::uint8_t start_controllers() {
        std::uint8_t pattern = 0xFF;
        vetrin::get_connected_device_info(machine.rdram(), 0, &pattern, status_array);
        return pattern;
    }

    // Writes a 64-byte block (the bytes given, then pad) and runs its commands.
    void write_block(std::vector<std::uint8_t> bytes, std::uint8_t pad = 0x00) {
        bytes.resize(pif_block_size, pad);
        machine.put_bytes(block_address, bytes);
        transfer(1);
    }
    std::vector<std::uint8_t> read_block() {
        transfer(0);
        return machine.bytes_at(block_address, pif_block_size);
    }
    void transfer(std::uint32_t direction) {
        machine.set_reg(guest::v0, 0xDEAD);
        machine.set_reg(guest::a0, direction);
        machine.set_reg(guest::a1, block_address);
        pif_ram_access(machine.rdram(), machine.ctx());
        EXPECT_EQ(machine.reg(guest::v0), 0u);
    }

    // One pak block read on a channel: the 32 bytes and the CRC byte.
    std::vector<std::uint8_t> pak_read(std::uint16_t address, std::size_t channel = 0) {
        std::vector<std::uint8_t> bytes(channel, 0x00); // one skip byte per channel before it
        bytes.insert(bytes.end(),
                     {0x03, 0x21, 0x02, static_cast<std::uint8_t>(address >> 8), static_cast<std::uint8_t>(address)});
        bytes.resize(bytes.size() + 33, 0x00);
        bytes.push_back(0xFE);
        write_block(bytes);
        std::vector<std::uint8_t> block = read_block();
        return {block.begin() + static_cast<std::ptrdiff_t>(channel + 5),
                block.begin() + static_cast<std::ptrdiff_t>(channel + 38)};
    }
    // One pak block write on a channel; returns the CRC byte answered.
    std::uint8_t pak_write(std::uint16_t address, const std::vector<std::uint8_t>& data, std::size_t channel = 0) {
        std::vector<std::uint8_t> bytes(channel, 0x00);
        bytes.insert(bytes.end(),
                     {0x23, 0x01, 0x03, static_cast<std::uint8_t>(address >> 8), static_cast<std::uint8_t>(address)});
        bytes.insert(bytes.end(), data.begin(), data.end());
        bytes.push_back(0x00);
        bytes.push_back(0xFE);
        write_block(bytes);
        return read_block()[channel + 37];
    }
    // Bit 7 of the entry's receive byte: nothing answered.
    bool unanswered(std::size_t channel = 0) { return (read_block()[channel + 1] & 0x80) != 0; }
};

} // namespace zarn::test
