#pragma once

#include "zarn/guest.hpp"
#include "zarn/guest_string.hpp"
#include "zarn/sections.hpp"

#include <cstdint>
#include <initializer_list>
#include <string>
#include <string_view>
#include <vector>

namespace zarn::test {

// A guest machine for one test: cleared guest memory, a fresh context with its
// own guest stack, and helpers to place and read guest data.
class GuestMachine {
public:
    // Far above the game's own memory so fixtures never collide with it.
    static constexpr std::uint32_t stack_top = 0x81F00000u;

    GuestMachine();
    ~GuestMachine();
    GuestMachine(const GuestMachine&) = delete;
    GuestMachine& operator=(const GuestMachine&) = delete;

    std::uint8_t* rdram() const { return rdram_; }
    guest_context* ctx() { return &ctx_; }

    // A context as a new guest thread starts with it.
    void reset_context();

    void put_u32(std::uint32_t address, std::uint32_t value) { guest::write_u32(rdram_, address, value); }
    void put_u16(std::uint32_t address, std::uint16_t value) { guest::write_u16(rdram_, address, value); }
    void put_u8(std::uint32_t address, std::uint8_t value) { guest::write_u8(rdram_, address, value); }
    void put_u64(std::uint32_t address, std::uint64_t value) { guest::write_u64(rdram_, address, value); }
    void put_f32(std::uint32_t address, float value) { guest::write_f32(rdram_, address, value); }
    void put_words(std::uint32_t address, std::initializer_list<std::uint32_t> words);
    void put_halves(std::uint32_t address, std::initializer_list<std::uint16_t> halves);
    // Bytes in guest (big-endian) order, as they stand in ROM or a file.
    void put_bytes(std::uint32_t address, const std::vector<std::uint8_t>& bytes);
    void put_bytes(std::uint32_t address, std::initializer_list<std::uint8_t> bytes);
    // A zero-terminated string.
    void put_string(std::uint32_t address, std::string_view text);

    std::uint32_t u32_at(std::uint32_t address) const { return guest::read_u32(rdram_, address); }
    std::uint16_t u16_at(std::uint32_t address) const { return guest::read_u16(rdram_, address); }
    std::uint8_t u8_at(std::uint32_t address) const { return guest::read_u8(rdram_, address); }
    std::uint64_t u64_at(std::uint32_t address) const { return guest::read_u64(rdram_, address); }
    float f32_at(std::uint32_t address) const { return guest::read_f32(rdram_, address); }
    std::vector<std::uint8_t> bytes_at(std::uint32_t address, std::size_t size) const;
    std::string string_at(std::uint32_t address) const { return guest::read_string(rdram_, address); }

    // Calls a guest function with its arguments; returns v0.
    std::uint32_t call(GuestFunction* func, std::initializer_list<std::uint32_t> args = {}) {
        return guest::call(rdram_, &ctx_, func, args);
    }
    std::uint32_t call_address(std::uint32_t vram, std::initializer_list<std::uint32_t> args = {}) {
        return guest::call_address(rdram_, &ctx_, vram, args);
    }

    std::uint32_t reg(unsigned r) const { return guest::reg_u32(&ctx_, r); }
    std::uint64_t reg64(unsigned r) const { return ctx_.gpr[r]; }
    void set_reg(unsigned r, std::uint32_t value) { guest::set_reg(&ctx_, r, value); }

private:
    std::uint8_t* rdram_;
    guest_context ctx_{};
};

// A small section table for tests, registered with the runtime while it lives.
class TestSections {
public:
    struct Section {
        std::uint32_t rom;
        std::uint32_t vram;
        std::uint32_t size;
        std::vector<SectionFunction> functions;
        std::vector<SectionReloc> relocs = {}; // ascending by offset
    };

    explicit TestSections(std::vector<Section> sections);
    ~TestSections();
    TestSections(const TestSections&) = delete;
    TestSections& operator=(const TestSections&) = delete;

    // Registers the table and rebuilds the empty function lookup.
    void install();

private:
    std::vector<Section> sections_;
    std::vector<SectionInfo> infos_;
};

} // namespace zarn::test
