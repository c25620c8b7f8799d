/*
 * Builds a complete renderer core over a zeroed 2 MiB guest memory, so that a test can write
 * command words into it and have the interpreter execute them. Construction fills the microcode
 * segments, hashes them into the database, then wires interpreter and state together. A test then
 * selects a command table with startTask or useTable, writes its data and lists through word, and
 * calls run. The free functions at the end only encode command pairs, which list stores in order.
 */
#pragma once

// A renderer core over a small synthetic guest memory: the State with its RSP
// and RDP, an interpreter whose database knows one synthetic F3DEX2 build, and
// helpers that write display lists, matrices, vertices and viewports the way
// the console lays them out.

#include "lanth/core/gbi.hpp"
#include "lanth/core/gbi_database.hpp"
#include "lanth/core/interpreter.hpp"
#include "lanth/core/state.hpp"

#include <xxhash.h>

#include <cmath>
#include <cstdint>
#include <cstring>
#include <initializer_list>
#include <memory>
#include <vector>

namespace lanth_test {

class RendererCore {
public:
    static constexpr std::uint64_t GuestSize = 0x200000;
    static constexpr std::uint32_t TextAddress = 0x1000;
    static constexpr std::uint32_t TextSize = 0x1390;
    static constexpr std::uint32_t DataAddress = 0x3000;
    static constexpr std::uint32_t DataSize = 0x420;

    RendererCore() : rdram(GuestSize, 0) {
        // Segment bytes no real build has; their hashes come from the library itself.
        std::uint32_t seed = 0x2545F491u;
        // One running index covers both segments: i = 0x138F writes the last text byte at 0x238F,
        // and i = 0x1390 the first data byte at 0x3000. The fill has to finish before the rows
        // below hash these ranges, and a test that later writes into them makes the bytes differ
        // from the recorded hashes.
        for (std::uint32_t i = 0; i < TextSize + DataSize; i++) {
            seed = seed * 1664525u + 1013904223u;
            const std::uint32_t at = i < TextSize ? TextAddress + i : DataAddress + (i - TextSize);
            rdram[at] = static_cast<std::uint8_t>(seed >> 24);
        }
        database.textEntries.push_back(
            Lanth::GBIDatabase::row(TextSize, XXH3_64bits(rdram.data() + TextAddress, TextSize), {"F3DEX2.fifo 2.08"}));
        database.dataEntries.push_back(
            Lanth::GBIDatabase::row(DataSize, XXH3_64bits(rdram.data() + DataAddress, DataSize), {"F3DEX2.fifo 2.08"}));
        // The context carries a raw interpreter pointer, so the interpreter must exist before the
        // state is set up, and it gets the state in turn only once that is ready.
        interpreter = std::make_unique<Lanth::Interpreter>(&database);
        state = std::make_unique<Lanth::State>(rdram.data(), GuestSize, &miInterrupt, nullptr);
        Lanth::State::Context context;
        context.interpreter = interpreter.get();
        state->setup(context);
        interpreter->setup(state.get());
    }

    // A graphics task of the synthetic build.
    void startTask() {
        state->rsp->reset();
        interpreter->loadUCodeGBI(TextAddress, DataAddress, true);
    }

    // Runs lists through one family's table, built the way recognition builds it.
    void useTable(Lanth::GBI& table, void (*setup)(Lanth::GBI&)) {
        // Starting from an empty table drops entries of an earlier family. The interpreter keeps
        // the table's address, so the caller's object must outlive the runs that use it.
        table = Lanth::GBI{};
        Lanth::GBI::setupRDP(table, true);
        setup(table);
        interpreter->currentGBI = &table;
        state->rsp->setGBI(table);
    }

    // Stores the value in host byte order, so whole words read back unchanged while single bytes
    // follow the host's layout. Offsets are not checked; offset + 4 must stay within GuestSize.
    void word(std::uint32_t offset, std::uint32_t value) { std::memcpy(rdram.data() + offset, &value, 4); }
    std::uint32_t word(std::uint32_t offset) const {
        std::uint32_t value;
        std::memcpy(&value, rdram.data() + offset, 4);
        return value;
    }

    // Writes commands at an offset; returns the offset after them.
    std::uint32_t list(std::uint32_t offset, std::initializer_list<std::pair<std::uint32_t, std::uint32_t>> commands) {
        for (const auto& [w0, w1] : commands) {
            word(offset, w0);
            word(offset + 4, w1);
            offset += 8;
        }
        return offset;
    }

    // The guest offset and the host pointer must name the same command.
    double run(std::uint32_t offset) {
        return interpreter->processDisplayLists(offset, reinterpret_cast<Lanth::DisplayList*>(rdram.data() + offset));
    }

    // A console fixed-point matrix (s15.16: integer halves, then fraction halves).
    void matrix(std::uint32_t offset, const float (&m)[16]) {
        std::uint16_t integer[16], fraction[16];
        for (int i = 0; i < 16; i++) {
            // For example, 1.5 becomes 0x00018000, giving integer 1 and fraction 0x8000, while
            // -0.5 becomes 0xFFFF8000, giving 0xFFFF and 0x8000. Elements must fit the signed
            // 16-bit integer part.
            const auto fixed = static_cast<std::int32_t>(std::lround(m[i] * 65536.0f));
            integer[i] = static_cast<std::uint16_t>(static_cast<std::uint32_t>(fixed) >> 16);
            fraction[i] = static_cast<std::uint16_t>(fixed & 0xFFFF);
        }
        for (int k = 0; k < 8; k++) {
            word(offset + 4u * k, (static_cast<std::uint32_t>(integer[2 * k]) << 16) | integer[2 * k + 1]);
            word(offset + 32u + 4u * k, (static_cast<std::uint32_t>(fraction[2 * k]) << 16) | fraction[2 * k + 1]);
        }
    }
    void identity(std::uint32_t offset) {
        const float m[16] = {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1};
        matrix(offset, m);
    }

    void vertex(std::uint32_t offset, std::int16_t x, std::int16_t y, std::int16_t z,
                std::uint32_t rgba = 0xFFFFFFFFu) {
        // Going through uint16_t stops sign extension; otherwise a negative y would overwrite x in
        // the upper half.
        word(offset, (static_cast<std::uint32_t>(static_cast<std::uint16_t>(x)) << 16) | static_cast<std::uint16_t>(y));
        word(offset + 4, static_cast<std::uint32_t>(static_cast<std::uint16_t>(z)) << 16);
        word(offset + 8, 0);
        word(offset + 12, rgba);
    }

    // Scale and translation in the console's 10.2 (x, y) and raw z.
    void viewport(std::uint32_t offset, std::int16_t sx, std::int16_t sy, std::int16_t tx, std::int16_t ty) {
        // With two fraction bits, a 320 by 240 screen takes 640 and 480 for both scale and
        // translation.
        auto pair = [](std::int16_t a, std::int16_t b) {
            return (static_cast<std::uint32_t>(static_cast<std::uint16_t>(a)) << 16) | static_cast<std::uint16_t>(b);
        };
        word(offset, pair(sx, sy));
        word(offset + 4, pair(0x1FF, 0));
        word(offset + 8, pair(tx, ty));
        word(offset + 12, pair(0x1FF, 0));
    }

    Lanth::Workload& workload() { return state->currentWorkload(); }

    // Members are destroyed in reverse order, so the state and interpreter go before the memory,
    // interrupt word and database they were given pointers to. Resizing this vector would leave
    // the state with a stale pointer.
    std::vector<std::uint8_t> rdram;
    std::uint32_t miInterrupt = 0;
    Lanth::GBIDatabase database;
    std::unique_ptr<Lanth::Interpreter> interpreter;
    std::unique_ptr<Lanth::State> state;
};

// F3DEX2 command words.
namespace f3dex2 {
inline std::pair<std::uint32_t, std::uint32_t> endList() {
    return {0xDF000000u, 0};
}
inline std::pair<std::uint32_t, std::uint32_t> call(std::uint32_t address) {
    return {0xDE000000u, address};
}
// Bit 16 is the difference from call: the interpreter does not return to the list that jumped.
inline std::pair<std::uint32_t, std::uint32_t> jump(std::uint32_t address) {
    return {0xDE010000u, address};
}
inline std::pair<std::uint32_t, std::uint32_t> segment(std::uint32_t index, std::uint32_t base) {
    return {0xDB060000u | (index << 2), base};
}
// Parameters as the matrix macro takes them (push 1, load 2, projection 4).
inline std::pair<std::uint32_t, std::uint32_t> matrix(std::uint32_t address, std::uint32_t params) {
    // The push bit is stored inverted: push with load (3) is encoded as 2, and load with
    // projection (6) as 7.
    return {0xDA380000u | ((params ^ 1u) & 0xFFu), address};
}
inline std::pair<std::uint32_t, std::uint32_t> viewport(std::uint32_t address) {
    return {0xDC080008u, address};
}
inline std::pair<std::uint32_t, std::uint32_t> vertices(std::uint32_t address, std::uint32_t count,
                                                        std::uint32_t first) {
    // The low field holds the end index, not the first: three vertices from slot 0 give
    // 0x01003006.
    return {0x01000000u | (count << 12) | (((first + count) & 0x7Fu) << 1), address};
}
inline std::pair<std::uint32_t, std::uint32_t> triangle(std::uint32_t a, std::uint32_t b, std::uint32_t c) {
    // Indices are stored doubled, so triangle 0, 1, 2 gives 0x05000204.
    return {0x05000000u | (a << 17) | (b << 9) | (c << 1), 0};
}
inline std::pair<std::uint32_t, std::uint32_t> geometryMode(std::uint32_t clear, std::uint32_t set) {
    // The command carries the bits to keep, hence the inversion; clearing nothing gives
    // 0xD9FFFFFF.
    return {0xD9000000u | (~clear & 0xFFFFFFu), set};
}
inline std::pair<std::uint32_t, std::uint32_t> signature(std::uint32_t mode, std::uint32_t value) {
    return {0xE04C4E54u, (mode << 28) | (value & 0x0FFFFFFFu)};
}
inline std::pair<std::uint32_t, std::uint32_t> fullSync() {
    return {0xE9000000u, 0};
}
inline std::pair<std::uint32_t, std::uint32_t> fillColor(std::uint32_t color) {
    return {0xF7000000u, color};
}
inline std::pair<std::uint32_t, std::uint32_t> colorImage(std::uint32_t width, std::uint32_t address) {
    // Width is stored minus one, so 320 becomes 0x13F.
    return {0xFF100000u | ((width - 1) & 0xFFFu), address};
}
} // namespace f3dex2

} // namespace lanth_test
