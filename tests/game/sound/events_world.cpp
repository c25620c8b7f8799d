/*
 * Builds small effect tables and a song archive as ROM bytes, boots the guest's sound code over
 * them, and reads the driver's channels back for the tests. The constructor must put everything in
 * ROM before it calls the guest start-up, which loads the tables into the data blocks. After that
 * the tests advance time only by running the player, and the queries walk the channel array in
 * guest memory, so they show the state after the latest run.
 */
#include "events_world.hpp"

#include "game/kernel/asset_file_info.hpp"
#include "game/kernel/assets.hpp"
#include "game/kernel/sound.hpp"
#include "game/sound/driver.hpp"
#include "game/sound/sound_channel.hpp"
#include "game/sound/sound_effect_table.hpp"
#include "game/sound/sound_song.hpp"
#include "zarn/overlays.hpp"
#include "zarn/sections.hpp"

namespace events_test {

namespace {

namespace sound = game::sound;
namespace ch = game::sound_channel;
namespace table = game::sound_effect_table;
namespace song = game::sound_song;
namespace assets = game::assets;

// The low seven bits of a command byte index the command table, so 0x80 uses entry 0, where the
// constructor puts the handler.
constexpr u8 cmd_end = 0x80;
constexpr u32 end_handler = 0x80025630;
// A rest of a few ticks, then the end of the stream; song channels read a
// velocity byte with each note, effect channels do not.
const std::vector<u8> effect_stream = {sound::rest_key, 3, cmd_end};
const std::vector<u8> song_stream = {sound::rest_key, 0x40, 3, cmd_end};

// Bytes in ROM order.
class Image {
public:
    void word(u32 at, u32 value) {
        grow(at + 4);
        for (u32 i = 0; i < 4; i++) {
            bytes_[at + i] = static_cast<u8>(value >> (24 - 8 * i));
        }
    }
    void half(u32 at, u16 value) {
        grow(at + 2);
        bytes_[at] = static_cast<u8>(value >> 8);
        bytes_[at + 1] = static_cast<u8>(value);
    }
    void bytes(u32 at, const std::vector<u8>& b) {
        grow(at + static_cast<u32>(b.size()));
        std::copy(b.begin(), b.end(), bytes_.begin() + at);
    }
    const std::vector<u8>& data() const { return bytes_; }

private:
    void grow(u32 size) {
        // Grows only, and new bytes are zero, so fields may be written in any order and gaps read
        // as 0.
        if (bytes_.size() < size) {
            bytes_.resize(size);
        }
    }
    std::vector<u8> bytes_;
};

// An effect table of n effects, all on the rest stream, before relocation.
std::vector<u8> effect_table(u32 n) {
    Image t;
    t.word(table::count, n);
    // Layout: header, n entries, a remap list of one halfword padded to four bytes, then the
    // stream shared by all entries. The pointers are offsets from the start of the table.
    const u32 remap = table::entries + table::entry_size * n;
    t.word(table::remap, remap);
    t.half(remap, 0);
    const u32 stream = remap + 4;
    t.bytes(stream, effect_stream);
    for (u32 e = 0; e < n; e++) {
        t.word(table::entries + table::entry_size * e + table::entry_stream, stream);
        t.word(table::entries + table::entry_size * e + table::entry_priority, 5);
    }
    return t.data();
}

// A song of one channel; the master and the channel rest, then end.
std::vector<u8> song_file() {
    Image s;
    // The header stays below 0x30. There follow one word each for the stream list, aux_a and
    // aux_b, the remap halfword at 0x3C and the stream at 0x40. The aux words are never written
    // and stay 0.
    const u32 tables = 0x30;
    s.word(song::channels, 1);
    s.word(song::streams, tables);
    s.word(song::aux_a, tables + 4);
    s.word(song::aux_b, tables + 8);
    s.word(song::remap, tables + 12);
    s.half(tables + 12, 0);
    const u32 stream = tables + 16;
    s.bytes(stream, song_stream);
    s.word(tables, stream);
    s.word(song::master, stream);
    return s.data();
}

// The archive: the offset table and files song_lowest, song_a and song_b.
void place_archive(KernelMachine& m) {
    const std::vector<u8> file = song_file();
    // Rounded up to an even size, so each file starts at an even offset.
    const u32 file_size = (static_cast<u32>(file.size()) + 1) & ~1u;
    Image offsets;
    u32 offset = 0x40;
    for (u32 i = 0; i < assets::file_count; i++) {
        // File ids count from 1, so entry i belongs to id i + 1. The offset moves on only past a
        // stored file; an absent one has the same offset as its successor and so a length of 0.
        // The entry after the loop closes the last file.
        offsets.word(4 * i, offset);
        const u32 id = i + 1;
        if (id == song_lowest || id == song_a || id == song_b) {
            m.put_rom(assets::rom_archive_base + offset, file);
            offset += file_size;
        }
    }
    offsets.word(4 * assets::file_count, offset);
    m.put_rom(assets::rom_offset_table, offsets.data());
}

} // namespace

SoundWorld::SoundWorld() {
    game::register_game_sections();
    zarn::init_function_map();
    zarn::load_overlays(0x1000, 0x80000400, 0x100000);
    m.put_u32(sound::sound_command_table + 4 * (cmd_end & 0x7Fu), end_handler);
    m.put_rom(sound::rom_data_b, effect_table(150));
    m.put_rom(sound::rom_data_d, effect_table(music_bank_effects));
    place_archive(m);
    m.call(func_80003720);
    m.call(func_80003CC0);
    // Drops the driver calls recorded during start-up, so a test counts only its own.
    forget_calls();
}

u32 SoundWorld::effect_bank() const {
    return m.u32_at(game::sound::data_block_b);
}

u32 SoundWorld::music_bank() const {
    return m.u32_at(game::sound::data_block_d);
}

void SoundWorld::run_driver() {
    m.call(func_80023930, {sound::sound_client});
}

bool SoundWorld::run_until_silent(u32 handle) {
    // The limit keeps a sound that never ends from hanging the test. A handle that is already
    // silent returns true without a player run.
    for (int i = 0; i < 2000; i++) {
        if (m.call(func_8002318C, {handle}) == 0) {
            return true;
        }
        run_driver();
    }
    return false;
}

namespace {

template <typename F>
void each_channel(const KernelMachine& m, F f) {
    const s32 count = static_cast<s32>(m.u32_at(sound::sound_channel_count));
    const u32 array = m.u32_at(sound::sound_channel_array);
    for (s32 k = 0; k < count; k++) {
        const u32 c = array + ch::size * static_cast<u32>(k);
        // A channel with no stream is free, and its other words may be left over from an earlier
        // sound.
        if (m.u32_at(c + ch::stream) != 0) {
            f(c);
        }
    }
}

} // namespace

std::vector<u32> SoundWorld::playing_effects() const {
    std::vector<u32> effects;
    each_channel(m, [&](u32 c) {
        if (m.u32_at(c + ch::effect_table) != 0) {
            effects.push_back(m.u16_at(c + ch::effect_index));
        }
    });
    return effects;
}

u32 SoundWorld::channel_word(u32 handle, u32 field) const {
    u32 word = 0;
    each_channel(m, [&](u32 c) {
        // A song's channels share one handle, so the last match wins. A result of 0 can also mean
        // that the field itself is 0.
        if (m.u32_at(c + ch::handle) == handle) {
            word = m.u32_at(c + field);
        }
    });
    return word;
}

u32 SoundWorld::table_of(u32 handle) const {
    return channel_word(handle, ch::effect_table);
}

u32 SoundWorld::song_of(u32 handle) const {
    return channel_word(handle, ch::song);
}

} // namespace events_test
