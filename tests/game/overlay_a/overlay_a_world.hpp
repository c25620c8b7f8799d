#pragma once

// A guest machine under mode overlay A, for the tests of overlay A and of the
// sub-overlays that run under it: the kernel's character and text worlds (the
// real heap, asset loader and text renderer with the fixture fonts, the files
// in the fake cartridge's ROM), the game's section table registered as a game
// start leaves it, overlay A loaded at its address the way the game thread's
// overlay loader loads it, the text renderer started and the image cache empty. Overlay code not written yet is answered by stand-ins
// entered in the function lookup.

#include "image_files.hpp"
#include "text_world.hpp"

#include "game/functions.hpp"
#include "zarn/guest_context.hpp"

#include <cstdint>
#include <ostream>
#include <string_view>
#include <vector>

namespace overlay_a_test {

using guest::s32;
using guest::u16;
using guest::u32;
using guest::u8;

// The game's section numbers of the code the fixture loads.
inline constexpr std::uint64_t overlay_a_section = 4;
inline constexpr std::uint64_t s6_section = 6;
inline constexpr std::uint64_t s7_section = 7;

enum class SubOverlay { s6, s7 };

// Where the fixtures place display lists, texts and data: clear of the game's
// globals, the heap arena, the overlays and the kernel worlds' fixtures.
inline constexpr u32 list_pointer = 0x80460000; // the word that holds a display list's end
inline constexpr u32 list_start = 0x80460100;
inline constexpr u32 list_capacity = 0x1000;
inline constexpr u8 list_fill = 0xEE; // what a list's unwritten bytes hold
inline constexpr u32 texts_at = 0x80470000;
inline constexpr u32 data_at = 0x80480000;
// A list for emitters that cover the whole screen, far from everything else.
inline constexpr u32 long_list_start = 0x80800000;
inline constexpr u32 long_list_capacity = 0x20000;

// One 64-bit display-list command.
struct Command {
    u32 w0;
    u32 w1;
    bool operator==(const Command&) const = default;
};

inline void PrintTo(const Command& c, std::ostream* out) {
    *out << std::hex << "{0x" << c.w0 << ", 0x" << c.w1 << "}" << std::dec;
}

// An image cache entry as it stands in guest memory.
struct CacheEntry {
    s32 key;
    u32 data;
    s32 keep;
    u32 flags;
    bool operator==(const CacheEntry&) const = default;
};

inline void PrintTo(const CacheEntry& e, std::ostream* out) {
    *out << std::hex << "{key 0x" << static_cast<u32>(e.key) << ", data 0x" << e.data << std::dec << ", keep " << e.keep
         << ", flags " << e.flags << "}";
}

class OverlayAWorld : public text_test::TextWorld {
public:
    OverlayAWorld();
    ~OverlayAWorld();

    // Loads S6 or S7 at the sub-overlay address, as overlay A's loader does.
    void load_sub_overlay(SubOverlay which);
    // Answers guest address vram with a stand-in until the next section load there.
    void stand_in(u32 vram, zarn::GuestFunction* func);

    // The text renderer's start-up, which the constructor runs: fonts and icons
    // loaded from their files, its tables taken from the heap.
    void start_text();
    // A zero-terminated text at texts_at + 64 n; returns its address.
    u32 text(u32 n, std::string_view content);

    // An asset file stored as it is, or LZSS-compressed (its ROM form must stay
    // within 4 KiB). A stored file may be larger when the next id has no file.
    void put_file(u32 id, std::vector<u8> bytes);
    void put_packed_file(u32 id, const std::vector<u8>& bytes);
    // A file's bytes as loaded, read back from guest memory.
    std::vector<u8> file_at(u32 address, std::size_t size) const { return bytes_at(address, size); }

    // Empties the image cache, as overlay A's start-up (and the constructor) does.
    void empty_cache();
    u32 image(s32 key, u32 style = 0) { return call(func_800EBF2C, {static_cast<u32>(key), style}); }
    CacheEntry cache_entry(u32 index) const;
    std::vector<CacheEntry> cache_entries() const;
    // What one frame ends with: the sub-overlay's ageing pass, then overlay A's loads.
    void end_frame();

    // An empty display list whose end the word at list_pointer holds.
    void open_list();
    u32 list_end() const { return u32_at(list_pointer); }
    // The commands from list_start to the list's end.
    std::vector<Command> commands() const;
    std::vector<Command> commands_at(u32 address, u32 count) const;
    // The same for a list at long_list_start, which the word at list_pointer holds.
    void open_long_list();
    std::vector<Command> long_list_commands() const;

    // A text image of the text renderer for a number key (bit 30 set) and
    // style, as if drawn already: the cache answers it for that key and style.
    // Returns its slot.
    u32 place_text_image(u32 key, u32 style, u16 row_width, u16 height, u16 width, u32 pixels);
};

} // namespace overlay_a_test
