#pragma once

// Runs one audio task through the runner and the translated microcode, and the
// same task through the reference model, from the same guest memory and DMEM.

#include "audio_commands.hpp"
#include "audio_model.hpp"
#include "guest_machine.hpp"

#include <gtest/gtest.h>

#include <cstdint>
#include <optional>
#include <vector>

namespace audio_test {

class AudioRig {
public:
    // Physical layout of the fixture's guest memory.
    static constexpr std::uint32_t task_at = 0x1000;
    static constexpr std::uint32_t data_at = 0x2000;
    static constexpr std::uint32_t list_at = 0x4000;
    static constexpr std::uint32_t states_at = 0x10000;
    static constexpr std::uint32_t samples_at = 0x20000;
    static constexpr std::uint32_t output_at = 0x40000;
    static constexpr std::uint32_t default_ram_size = 0x60000;

    // The model sees guest memory below ram_size.
    explicit AudioRig(std::uint32_t ram_size = default_ram_size);
    ~AudioRig();

    zarn::test::GuestMachine& machine() { return machine_; }

    // Guest bytes at a physical address, big-endian order.
    void put(std::uint32_t physical, const std::vector<std::uint8_t>& bytes);
    void put_halves(std::uint32_t physical, const std::vector<std::int16_t>& halves);
    std::vector<std::uint8_t> bytes(std::uint32_t physical, std::size_t size) const;
    std::int16_t half(std::uint32_t physical) const;

    // Runs the list (size in bytes defaults to the whole list) with this
    // microcode data; the model runs the same task unless told not to.
    bool run(const UcodeImage& image, const std::vector<Cmd>& list, std::optional<std::uint32_t> size = {},
             bool with_model = true);
    int model_exit() const { return model_exit_; }

    // DMEM and guest memory of the implementation equal the model's.
    void expect_model_agrees() const;

    // The implementation's DMEM, by DMEM address.
    static std::uint8_t dmem_byte(std::uint32_t address);
    static std::int16_t dmem_half(std::uint32_t address);
    static std::uint32_t dmem_word(std::uint32_t address);

private:
    zarn::test::GuestMachine machine_;
    std::uint32_t ram_size_;
    audio_model::Machine model_;
    int model_exit_ = 0;
    bool model_ran_ = false;
};

} // namespace audio_test
