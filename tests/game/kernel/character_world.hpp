#pragma once

// A guest machine with synthetic character data and its files in a fake
// cartridge, the kernel's heap and ROM copy watched (the library
// kernel_character_world wraps them at the link), and the stand-ins for the
// neighbours the character code calls that are not written yet.

#include "guest_machine.hpp"

#include <cstdint>
#include <string>
#include <vector>

namespace character_test {

using u32 = std::uint32_t;
using u16 = std::uint16_t;
using u8 = std::uint8_t;

// Where the fixtures place their game data; clear of the fixed globals and the heap arena.
inline constexpr u32 definitions_at = 0x80400000;
inline constexpr u32 names_at = 0x80410000;
inline constexpr u32 sub_definitions_at = 0x80420000;
inline constexpr u32 scratch_at = 0x80430000;
// The asset loader's offset and size tables.
inline constexpr u32 asset_tables_at = 0x80600000;

// What the stand-ins saw; reset by every CharacterWorld.
struct Neighbours {
    struct Allocation {
        u32 size;
        u32 address;
    };
    struct Load {
        u32 id;
        u32 destination;
        u32 size;
    };
    struct Call {
        std::vector<u32> args;
        std::vector<u8> bytes_a; // guest bytes at the first pointer argument when called
        std::vector<u8> bytes_b; // ... at the second or third, as the call records
    };

    // The game heap's calls; a block the test placed outside the heap's arena is
    // recorded as freed but not handed to the heap.
    std::vector<Allocation> allocations;
    std::vector<u32> frees;
    int fail_allocations_from = -1; // allocation number from which the heap answers 0

    std::vector<Load> loads; // ROM copies of the files placed with put_asset

    std::vector<Call> pack_colours;    // image (57 bytes), sub-record
    std::vector<Call> pack_profile;    // 50 fields
    std::vector<Call> pack_items;      // 169 fields
    std::vector<Call> complete_record; // record, 40-byte image, 200-byte image
    std::vector<Call> report_record;   // profile area, item area, output bytes
    std::vector<Call> read_field;      // area, field
};

Neighbours& neighbours();

// Which copy of the code block after the main segment's data the lookup reaches.
enum class Block { section2, section3 };

// Test names for the two blocks.
struct BlockName {
    template <typename Info>
    std::string operator()(const Info& info) const {
        return info.param == Block::section2 ? "Section2" : "Section3";
    }
};

class CharacterWorld : public zarn::test::GuestMachine {
public:
    explicit CharacterWorld(Block block = Block::section2);
    ~CharacterWorld();

    // A definition at entry index of the definition table; returns its address.
    u32 define(int index, u16 id);
    u32 definition(int index) const { return definitions_at + 64u * static_cast<u32>(index); }
    // Gives a definition its name text.
    void name(int index, const std::string& text);
    // Gives a definition its four sub-definitions, bytes seeded from seed.
    void sub_definitions(int index, u8 seed);

    // A regular and a custom record block as the heap would give them.
    u32 give_regular_block();
    u32 give_custom_blocks();

    u32 regular_record(int index) const;

    void fill_bytes(u32 address, u8 value, u32 size);
    // A stored asset file that the asset loader finds under its id.
    void put_asset(u32 id, std::vector<u8> bytes);
    // Non-zero patterns in the default sub-record and record, each its own.
    void fill_defaults();
    bool defaults_are_zero() const;
};

} // namespace character_test
