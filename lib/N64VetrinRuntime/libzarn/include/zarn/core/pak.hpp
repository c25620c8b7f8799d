#pragma once

// The Controller Pak: the 32 KiB memory card of controller 1, kept as one image
// in memory and in "<save file name>.pak.bin" beside the save file. A card that
// was never used gets an empty file system, so the game finds it formatted.
// The guest thread changes the card; the save thread writes it back.

#include <atomic>
#include <cstddef>
#include <cstdint>
#include <filesystem>

namespace zarn {

inline constexpr std::size_t pak_image_size = 0x8000;
inline constexpr std::size_t pak_block_size = 32;

// Set by the host at start-up. When clear the card's data lives in the save
// buffer instead (no pak file, no write-back).
extern std::atomic<bool> pak_image_enabled;

// The save file path with its extension replaced by ".pak.bin"; follows save
// file changes.
std::filesystem::path get_pak_image_path();

// Loads the file (or its ".bak" copy) the first time; later calls return at once.
void load_pak_image();

// The first time: loads the image and, when every byte is zero, writes the
// empty file system and marks the image dirty. Later calls return at once.
void format_pak_image();

// The 32 bytes of the block holding address (its low five bits, the address
// CRC, ignored). Format and load happen first.
void read_pak_block(std::uint32_t address, std::uint8_t* out);
// Stores a block and marks the image dirty.
void write_pak_block(std::uint32_t address, const std::uint8_t* data);

bool pak_image_dirty();

// Writes the whole image to its file through the backup scheme when it is
// dirty: a ".temp" file swapped in at once, so the file on disk is always a
// whole card. A failed write keeps it dirty, so the next write-back tries
// again. False when a write was due and failed.
bool write_back_pak_image();

// After a serial transfer that changed the card: the save thread writes it back
// once the burst of writes is over, with the save data (flushed before a save
// file change and at quit). Without a save thread it is written back at once.
void request_pak_write_back();

} // namespace zarn
