#pragma once

// Decoding of the console CPU's instruction words into the translator's ids.
// The disassembler decides what a word is; its fields are read from the word.

#include "n64zarn/instruction_id.hpp"

#include <cstdint>
#include <cstring>
#include <memory>
#include <span>
#include <string>
#include <vector>

namespace N64Zarn {

struct Instruction {
    std::uint32_t word = 0; // the instruction as the CPU reads it (big-endian value)
    std::uint32_t vram = 0; // its guest address
    InstructionId id = InstructionId::Invalid;

    constexpr std::uint8_t rs() const { return static_cast<std::uint8_t>((word >> 21) & 0x1F); }
    constexpr std::uint8_t rt() const { return static_cast<std::uint8_t>((word >> 16) & 0x1F); }
    constexpr std::uint8_t rd() const { return static_cast<std::uint8_t>((word >> 11) & 0x1F); }
    constexpr std::uint8_t sa() const { return static_cast<std::uint8_t>((word >> 6) & 0x1F); }
    constexpr std::uint8_t fs() const { return rd(); }
    constexpr std::uint8_t ft() const { return rt(); }
    constexpr std::uint8_t fd() const { return sa(); }
    constexpr std::uint8_t fp_control() const { return rd(); }
    constexpr std::uint16_t immediate() const { return static_cast<std::uint16_t>(word & 0xFFFF); }

    bool writes_rd() const { return instruction_info(id).writes_rd; }
    bool writes_rt() const { return instruction_info(id).writes_rt; }
    bool is_branch() const { return instruction_info(id).is_branch; }

    // The target of a branch: the delay slot's address plus the scaled offset.
    constexpr std::uint32_t branch_target() const {
        auto offset = static_cast<std::int16_t>(immediate());
        return vram + 4 + static_cast<std::uint32_t>(offset * 4);
    }
    // The target of j and jal: inside the 256 MiB region of the delay slot.
    constexpr std::uint32_t jump_target() const { return ((vram + 4) & 0xF0000000u) | ((word & 0x03FFFFFFu) << 2); }
};

// A function's words are kept as the code image's bytes in file order; this is
// the instruction they hold.
inline std::uint32_t read_big_endian(const std::uint8_t* bytes) {
    return (std::uint32_t{bytes[0]} << 24) | (std::uint32_t{bytes[1]} << 16) | (std::uint32_t{bytes[2]} << 8) |
           std::uint32_t{bytes[3]};
}
inline std::uint32_t word_from_image_order(std::uint32_t stored) {
    std::uint8_t bytes[4];
    std::memcpy(bytes, &stored, 4);
    return read_big_endian(bytes);
}

// One disassembler session; not shared between threads.
class Decoder {
public:
    Decoder();
    ~Decoder();
    Decoder(Decoder&& other) noexcept;
    Decoder& operator=(Decoder&& other) noexcept;
    Decoder(const Decoder&) = delete;
    Decoder& operator=(const Decoder&) = delete;

    // False when the disassembler could not be opened; everything then decodes
    // as Invalid.
    bool valid() const;

    Instruction decode(std::uint32_t word, std::uint32_t vram);

    // Words as a function record keeps them (code-image byte order), from vram on.
    void decode_function(std::span<const std::uint32_t> stored_words, std::uint32_t vram,
                         std::vector<Instruction>& out);

    // The disassembler's text of the instruction ("addiu $sp, $sp, -0x18").
    std::string text(const Instruction& instruction);

private:
    struct Session;
    std::unique_ptr<Session> session_;
};

} // namespace N64Zarn
