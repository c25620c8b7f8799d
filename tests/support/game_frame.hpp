#pragma once

// One frame of the game the way its display lists build it, in guest memory:
// the depth image cleared the console's way, a colour image, a fill under two
// scissors, a shaded depth-tested triangle, three textured rectangles loaded
// by block, by tile and through a palette, and the full sync; with the VI registers that show it, the microcode's rows, and
// what the console's rules put at each pixel and in TMEM.

#include "lanth/core/gbi_database.hpp"

#include "vetrin/events.hpp"
#include "vetrin/os_task.hpp"

#include <xxhash.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <iterator>
#include <utility>
#include <vector>

namespace zarn::test::game_frame {

// Guest memory of the frame.
inline constexpr std::uint32_t TextAddress = 0x2000;
inline constexpr std::uint32_t TextSize = 0x1390;
inline constexpr std::uint32_t DataAddress = 0x5000;
inline constexpr std::uint32_t DataSize = 0x420;
inline constexpr std::uint32_t ListAddress = 0x10000;
inline constexpr std::uint32_t TriangleListAddress = 0x18000;
inline constexpr std::uint32_t ProjectionAddress = 0x20000;
inline constexpr std::uint32_t ModelviewAddress = 0x20040;
inline constexpr std::uint32_t ViewportAddress = 0x20080;
inline constexpr std::uint32_t VertexAddress = 0x200C0;
inline constexpr std::uint32_t BlockTextureAddress = 0x30000;
inline constexpr std::uint32_t TileTextureAddress = 0x30100;
inline constexpr std::uint32_t IndexTextureAddress = 0x30200;
inline constexpr std::uint32_t PaletteAddress = 0x30300;
inline constexpr std::uint32_t ColorImage = 0x100000;
inline constexpr std::uint32_t DepthImage = 0x180000;
inline constexpr std::uint32_t GuestSize = 0x800000;
inline constexpr int FrameWidth = 320;
inline constexpr int FrameHeight = 240;
inline constexpr int WindowWidth = 640;
inline constexpr int WindowHeight = 480;

// A colour of 5-bit channels, as a 16-bit framebuffer holds it.
struct Rgb5 {
    std::uint32_t r, g, b;

    constexpr std::uint16_t packed() const { return static_cast<std::uint16_t>(r << 11 | g << 6 | b << 1 | 1); }
    // 0xRRGGBB with each channel widened to 8 bits as the console widens it.
    constexpr std::uint32_t rgb() const { return widen(r) << 16 | widen(g) << 8 | widen(b); }
    static constexpr std::uint32_t widen(std::uint32_t v) { return (v << 3) | (v >> 2); }
};

inline constexpr Rgb5 Border{4, 12, 20};
inline constexpr Rgb5 Inside{24, 28, 8};
// The shade colour, exactly a widened 5-bit colour: (231, 66, 165).
inline constexpr std::uint32_t ShadeRGBA = 0xE742A5FFu;
inline constexpr std::uint32_t ShadeRGB = ShadeRGBA >> 8;
inline constexpr Rgb5 Shade{28, 8, 20};
static_assert(Shade.rgb() == ShadeRGB);
// The four texels of each texture, one per quadrant.
inline constexpr Rgb5 BlockTexels[4] = {{31, 0, 0}, {0, 31, 0}, {0, 0, 31}, {31, 31, 0}};
inline constexpr Rgb5 TileTexels[4] = {{31, 0, 31}, {0, 31, 31}, {16, 16, 16}, {31, 31, 31}};
// Palette entries 1 to 4; 0 and the rest are never used.
inline constexpr Rgb5 PaletteTexels[4] = {{31, 16, 0}, {16, 0, 31}, {0, 16, 8}, {24, 24, 24}};

// Where things are drawn, in framebuffer pixels.
inline constexpr int ScissorEdge = 16;
inline constexpr int BlockLeft = 160, BlockTop = 40;
inline constexpr int TileLeft = 208, TileTop = 40;
inline constexpr int IndexLeft = 160, IndexTop = 100;
// Texels of the 4 x 4 textures cover 8 x 8 pixels, those of the 16 x 4 one 4 x 4.
inline constexpr int BigTexel = 8;
inline constexpr int SmallTexel = 4;

using Command = std::pair<std::uint32_t, std::uint32_t>;

// Guest memory as the console's CPU sees it: bytes at their address.
class Guest {
public:
    explicit Guest(std::vector<std::uint8_t>& memory) : rdram(memory) {}
    void word(std::uint32_t address, std::uint32_t value) { std::memcpy(rdram.data() + address, &value, 4); }
    void byte(std::uint32_t address, std::uint8_t value) { rdram[address ^ 3u] = value; }
    void half(std::uint32_t address, std::uint16_t value) {
        byte(address, static_cast<std::uint8_t>(value >> 8));
        byte(address + 1, static_cast<std::uint8_t>(value));
    }
    std::uint16_t readHalf(std::uint32_t address) const {
        return static_cast<std::uint16_t>(rdram[address ^ 3u] << 8 | rdram[(address + 1) ^ 3u]);
    }
    std::uint32_t list(std::uint32_t address, const std::vector<Command>& commands) {
        for (const auto& [w0, w1] : commands) {
            word(address, w0);
            word(address + 4, w1);
            address += 8;
        }
        return address;
    }
    // A vertex as the microcode loads it: position, flag 0, texture
    // coordinate (s10.5 texels) and colour (RGBA, red in the top byte).
    void vertex(std::uint32_t address, std::int16_t x, std::int16_t y, std::int16_t z, std::uint32_t rgba,
                std::int16_t s = 0, std::int16_t t = 0) {
        const auto bits16 = [](std::int16_t value) {
            return static_cast<std::uint32_t>(static_cast<std::uint16_t>(value));
        };
        word(address, bits16(x) << 16 | bits16(y));
        word(address + 4, bits16(z) << 16);
        word(address + 8, bits16(s) << 16 | bits16(t));
        word(address + 12, rgba);
    }
    // A fixed-point matrix as the console keeps it: integer halves, then fractions.
    void matrix(std::uint32_t address, const float (&m)[16]) {
        std::uint16_t integer[16];
        std::uint16_t fraction[16];
        for (int i = 0; i < 16; i++) {
            const auto fixed = static_cast<std::int32_t>(std::lround(m[i] * 65536.0f));
            integer[i] = static_cast<std::uint16_t>(static_cast<std::uint32_t>(fixed) >> 16);
            fraction[i] = static_cast<std::uint16_t>(fixed & 0xFFFF);
        }
        for (std::uint32_t k = 0; k < 8; k++) {
            word(address + 4 * k, static_cast<std::uint32_t>(integer[2 * k]) << 16 | integer[2 * k + 1]);
            word(address + 32 + 4 * k, static_cast<std::uint32_t>(fraction[2 * k]) << 16 | fraction[2 * k + 1]);
        }
    }

    std::vector<std::uint8_t>& rdram;
};

inline std::uint32_t bits(std::uint32_t value, std::uint32_t shift, std::uint32_t width) {
    return (value & ((1u << width) - 1)) << shift;
}

// The RDP and F3DEX2 commands of the frame, by their names on the console.
inline Command pipeSync() {
    return {0xE7000000u, 0};
}
inline Command loadSync() {
    return {0xE6000000u, 0};
}
inline Command fullSync() {
    return {0xE9000000u, 0};
}
inline Command endList() {
    return {0xDF000000u, 0};
}
inline Command colorImage(std::uint32_t address, std::uint32_t width = FrameWidth) {
    return {0xFF000000u | bits(2, 19, 2) | (width - 1), address};
}
inline Command depthImage(std::uint32_t address) {
    return {0xFE000000u, address};
}
inline Command scissor(int left, int top, int right, int bottom) {
    return {0xED000000u | bits(left * 4, 12, 12) | bits(top * 4, 0, 12),
            bits(right * 4, 12, 12) | bits(bottom * 4, 0, 12)};
}
inline Command otherMode(std::uint32_t high, std::uint32_t low) {
    return {0xEF000000u | (high & 0xFFFFFFu), low};
}
inline Command fillColor(Rgb5 color) {
    return {0xF7000000u, static_cast<std::uint32_t>(color.packed()) * 0x10001u};
}
// Inclusive corners, in pixels.
inline Command fillRectangle(int left, int top, int right, int bottom) {
    return {0xF6000000u | bits(right * 4, 12, 12) | bits(bottom * 4, 0, 12),
            bits(left * 4, 12, 12) | bits(top * 4, 0, 12)};
}
// Colour a, b, c, d and alpha a, b, c, d, the same in both cycles.
inline Command combine(std::uint32_t a, std::uint32_t b, std::uint32_t c, std::uint32_t d, std::uint32_t aa,
                       std::uint32_t ab, std::uint32_t ac, std::uint32_t ad) {
    return {0xFC000000u | bits(a, 20, 4) | bits(c, 15, 5) | bits(aa, 12, 3) | bits(ac, 9, 3) | bits(a, 5, 4) |
                bits(c, 0, 5),
            bits(b, 28, 4) | bits(b, 24, 4) | bits(aa, 21, 3) | bits(ac, 18, 3) | bits(d, 15, 3) | bits(ab, 12, 3) |
                bits(ad, 9, 3) | bits(d, 6, 3) | bits(ab, 3, 3) | bits(ad, 0, 3)};
}
// Combined colour = shade, or texel 0 (zero inputs: colour a/b 15, c 31, alpha 7).
inline Command shadeCombine() {
    return combine(15, 15, 31, 4, 7, 7, 7, 4);
}
inline Command texelCombine() {
    return combine(15, 15, 31, 1, 7, 7, 7, 1);
}
inline Command geometryMode(std::uint32_t set) {
    return {0xD9000000u, set};
}
inline Command matrix(std::uint32_t address, bool projection) {
    // Load, no push (the push bit is inverted in this microcode).
    return {0xDA380000u | (projection ? 4u : 0u) | 2u | 1u, address};
}
inline Command viewport(std::uint32_t address) {
    return {0xDC080008u, address};
}
inline Command vertices(std::uint32_t address, std::uint32_t count) {
    return {0x01000000u | count << 12 | count << 1, address};
}
inline Command triangle(std::uint32_t a, std::uint32_t b, std::uint32_t c) {
    return {0x05000000u | a << 17 | b << 9 | c << 1, 0};
}
inline Command textureImage(std::uint32_t fmt, std::uint32_t siz, std::uint32_t width, std::uint32_t address) {
    return {0xFD000000u | bits(fmt, 21, 3) | bits(siz, 19, 2) | bits(width - 1, 0, 12), address};
}
inline Command tile(std::uint32_t index, std::uint32_t fmt, std::uint32_t siz, std::uint32_t line, std::uint32_t tmem,
                    std::uint32_t palette = 0) {
    // Clamped on both axes, no mask, no shift.
    return {0xF5000000u | bits(fmt, 21, 3) | bits(siz, 19, 2) | bits(line, 9, 9) | bits(tmem, 0, 9),
            bits(index, 24, 3) | bits(palette, 20, 4) | bits(2, 18, 2) | bits(2, 8, 2)};
}
inline Command tileSize(std::uint32_t index, int width, int height) {
    return {0xF2000000u, bits(index, 24, 3) | bits((width - 1) * 4, 12, 12) | bits((height - 1) * 4, 0, 12)};
}
inline Command loadBlock(std::uint32_t index, std::uint32_t lastTexel, std::uint32_t dxt) {
    return {0xF3000000u, bits(index, 24, 3) | bits(lastTexel, 12, 12) | bits(dxt, 0, 12)};
}
inline Command loadTile(std::uint32_t index, int left, int top, int right, int bottom) {
    return {0xF4000000u | bits(left * 4, 12, 12) | bits(top * 4, 0, 12),
            bits(index, 24, 3) | bits(right * 4, 12, 12) | bits(bottom * 4, 0, 12)};
}
inline Command loadPalette(std::uint32_t index, std::uint32_t lastEntry) {
    return {0xF0000000u, bits(index, 24, 3) | bits(lastEntry * 4, 12, 12)};
}
// A texture rectangle of tile 0 from texel (0, 0), steps in s5.10 texels per pixel.
inline std::vector<Command> textureRectangle(int left, int top, int right, int bottom, std::uint32_t step) {
    return {{0xE4000000u | bits(right * 4, 12, 12) | bits(bottom * 4, 0, 12),
             bits(left * 4, 12, 12) | bits(top * 4, 0, 12)},
            {0xE1000000u, 0},
            {0xF1000000u, step << 16 | step}};
}

// Other-mode high words: no dither, no texture conversion, point sampling.
inline constexpr std::uint32_t OneCycle = 0x000CF0u;
inline constexpr std::uint32_t FillCycle = 0x300000u;
inline constexpr std::uint32_t PaletteRGBA16 = 0x8000u;
// Other-mode high bits that switch the colour dither off.
inline constexpr std::uint32_t NoDither = 0xC0u;
// Other-mode low bits: compare with the depth image, and update it.
inline constexpr std::uint32_t DepthCompare = 0x10u;
inline constexpr std::uint32_t DepthUpdate = 0x20u;
// Geometry mode: depth, shading, smooth shading.
inline constexpr std::uint32_t DepthBuffer = 0x1u;
inline constexpr std::uint32_t ShadeMode = 0x4u;
inline constexpr std::uint32_t SmoothShading = 0x200000u;
// The farthest depth, slope 0: what a game's depth clear fills its depth image with.
inline constexpr std::uint16_t FarthestDepth = 0xFFFC;
// The viewport's depth scale and translation: 511 of the console's 1024 steps.
inline constexpr double ViewportDepth = 511.0 / 1024.0;
// The depth of the frame's triangle, at z 0.
inline constexpr double TriangleDepth = ViewportDepth;

// A depth in [0, 1] as the console's 16-bit depth word: 18 bits of value as a
// 3-bit exponent (its leading ones, at most 7) and an 11-bit mantissa, slope 0.
inline std::uint16_t depthWord(double depth) {
    const auto value = static_cast<std::uint32_t>(std::nearbyint(std::clamp(depth, 0.0, 1.0) * 262143.0));
    std::uint32_t exponent = 0;
    while (exponent < 7 && (value & (1u << (17 - exponent))) != 0) {
        exponent++;
    }
    const std::uint32_t mantissa = (value >> (6 - std::min(exponent, 6u))) & 0x7FFu;
    return static_cast<std::uint16_t>(exponent << 13 | mantissa << 2);
}

// The console's depth clear: the depth image named, then filled as a 16-bit
// colour image with the farthest depth; the colour image is left to the caller.
inline std::vector<Command> depthClear(std::uint32_t depth = DepthImage) {
    return {pipeSync(),
            depthImage(depth),
            colorImage(depth),
            scissor(0, 0, FrameWidth, FrameHeight),
            otherMode(FillCycle | NoDither, 0),
            {0xF7000000u, static_cast<std::uint32_t>(FarthestDepth) * 0x10001u},
            fillRectangle(0, 0, FrameWidth - 1, FrameHeight - 1),
            pipeSync()};
}

// A texture image loaded through the load tile, then the render tile over it.
inline std::vector<Command> textureLoad(Command image, Command loadTile, Command load, Command renderTile,
                                        Command size) {
    return {pipeSync(), image, loadTile, loadSync(), load, pipeSync(), renderTile, size};
}

// Shaded, depth-tested triangles from the other mode on: the projection at
// an address, the frame's modelview and viewport, count vertices loaded.
inline std::vector<Command> shadedTriangles(std::uint32_t projection, std::uint32_t vertexAddress,
                                            std::uint32_t count) {
    return {pipeSync(),
            otherMode(OneCycle, DepthCompare | DepthUpdate),
            shadeCombine(),
            geometryMode(DepthBuffer | ShadeMode | SmoothShading),
            matrix(projection, true),
            matrix(ModelviewAddress, false),
            viewport(ViewportAddress),
            vertices(vertexAddress, count)};
}

// The frame's shaded triangle.
inline std::vector<Command> triangleCommands() {
    std::vector<Command> commands = shadedTriangles(ProjectionAddress, VertexAddress, 3);
    commands.push_back(triangle(0, 1, 2));
    return commands;
}

// The quadrant of a texel of a w x h texture.
inline int quadrant(int x, int y, int w, int h) {
    return (x * 2 / w) + 2 * (y * 2 / h);
}

// Writes the microcode, the textures and the display lists into guest memory:
// the frame's list, and one that draws only the triangle, into a colour image.
inline void writeFrame(std::vector<std::uint8_t>& memory, std::uint32_t image = ColorImage,
                       std::uint32_t list = ListAddress, std::uint32_t triangleList = TriangleListAddress) {
    Guest guest(memory);
    std::uint32_t seed = 0x2545F491u;
    for (std::uint32_t i = 0; i < TextSize + DataSize; i++) {
        seed = seed * 1664525u + 1013904223u;
        memory[i < TextSize ? TextAddress + i : DataAddress + (i - TextSize)] = static_cast<std::uint8_t>(seed >> 24);
    }
    // x / 160 - 1 and 1 - y / 120 in clip space, so the viewport gives pixels back.
    const float projection[16] = {1.0f / 160, 0, 0, 0, 0, -1.0f / 120, 0, 0, 0, 0, 1, 0, -1, 1, 0, 1};
    const float identity[16] = {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1};
    guest.matrix(ProjectionAddress, projection);
    guest.matrix(ModelviewAddress, identity);
    // Scale and translation (160, 120) in 10.2, z 511.
    guest.word(ViewportAddress, 640u << 16 | 480u);
    guest.word(ViewportAddress + 4, 0x1FFu << 16);
    guest.word(ViewportAddress + 8, 640u << 16 | 480u);
    guest.word(ViewportAddress + 12, 0x1FFu << 16);
    const std::int16_t corners[3][2] = {{40, 40}, {140, 40}, {40, 140}};
    for (std::uint32_t v = 0; v < 3; v++) {
        guest.vertex(VertexAddress + 16 * v, corners[v][0], corners[v][1], 0, ShadeRGBA);
    }
    // 4 x 4 RGBA16 for the block load, the right half of an 8 x 4 image for the
    // tile load (its left half black), 16 x 4 CI4 with a 16-entry palette.
    for (int y = 0; y < 4; y++) {
        for (int x = 0; x < 4; x++) {
            guest.half(BlockTextureAddress + 2 * (4 * y + x), BlockTexels[quadrant(x, y, 4, 4)].packed());
            guest.half(TileTextureAddress + 2 * (8 * y + x), 0);
            guest.half(TileTextureAddress + 2 * (8 * y + 4 + x), TileTexels[quadrant(x, y, 4, 4)].packed());
        }
        for (int x = 0; x < 16; x += 2) {
            const auto high = static_cast<std::uint8_t>(1 + quadrant(x, y, 16, 4));
            const auto low = static_cast<std::uint8_t>(1 + quadrant(x + 1, y, 16, 4));
            guest.byte(IndexTextureAddress + 8 * y + x / 2, static_cast<std::uint8_t>(high << 4 | low));
        }
    }
    for (std::uint32_t e = 0; e < 16; e++) {
        guest.half(PaletteAddress + 2 * e, e >= 1 && e <= 4 ? PaletteTexels[e - 1].packed() : 0x0001);
    }

    std::vector<Command> commands = depthClear();
    commands.insert(commands.end(),
                    {
                        colorImage(image),
                        scissor(0, 0, FrameWidth, FrameHeight),
                        otherMode(FillCycle, 0),
                        fillColor(Border),
                        fillRectangle(0, 0, FrameWidth - 1, FrameHeight - 1),
                        // A fill far past the image, inside a smaller scissor.
                        scissor(ScissorEdge, ScissorEdge, FrameWidth - ScissorEdge, FrameHeight - ScissorEdge),
                        fillColor(Inside),
                        fillRectangle(0, 0, 1023, 1023),
                    });
    const auto append = [&commands](const std::vector<Command>& more) {
        commands.insert(commands.end(), more.begin(), more.end());
    };
    append(triangleCommands());
    const auto rectangle = [&append](int left, int top, int width, int height, int texel) {
        append(textureRectangle(left, top, left + width * texel, top + height * texel, 1024 / texel));
    };
    // The rectangles neither compare nor write depth.
    append({pipeSync(), otherMode(OneCycle, 0), texelCombine()});
    // Block load: one 64-bit word per row.
    append(textureLoad(textureImage(0, 2, 1, BlockTextureAddress), tile(7, 0, 2, 0, 0), loadBlock(7, 15, 2048),
                       tile(0, 0, 2, 1, 0), tileSize(0, 4, 4)));
    rectangle(BlockLeft, BlockTop, 4, 4, BigTexel);
    // Tile load of the right half of the 8-texel-wide image.
    append(textureLoad(textureImage(0, 2, 8, TileTextureAddress), tile(7, 0, 2, 1, 64), loadTile(7, 4, 0, 7, 3),
                       tile(0, 0, 2, 1, 64), tileSize(0, 4, 4)));
    rectangle(TileLeft, TileTop, 4, 4, BigTexel);
    append({pipeSync(), otherMode(OneCycle | PaletteRGBA16, 0), textureImage(0, 2, 1, PaletteAddress),
            tile(7, 0, 0, 0, 256), loadSync(), loadPalette(7, 15)});
    // The indices as 16-bit words: 64 of them in 16 words, one word per row.
    append(textureLoad(textureImage(2, 2, 1, IndexTextureAddress), tile(7, 2, 2, 0, 128), loadBlock(7, 15, 2048),
                       tile(0, 2, 0, 1, 128), tileSize(0, 16, 4)));
    rectangle(IndexLeft, IndexTop, 16, 4, SmallTexel);
    append({fullSync(), endList()});
    guest.list(list, commands);

    // A second list that draws the triangle and a fill in the last corner, which
    // keeps the image as tall as the first.
    std::vector<Command> triangleOnly = depthClear();
    triangleOnly.insert(triangleOnly.end(),
                        {colorImage(image), scissor(0, 0, FrameWidth, FrameHeight), otherMode(FillCycle, 0),
                         fillColor(Border),
                         fillRectangle(FrameWidth - 4, FrameHeight - 4, FrameWidth - 1, FrameHeight - 1)});
    const std::vector<Command> triangle = triangleCommands();
    triangleOnly.insert(triangleOnly.end(), triangle.begin(), triangle.end());
    triangleOnly.push_back(fullSync());
    triangleOnly.push_back(endList());
    guest.list(triangleList, triangleOnly);
}

inline OSTask graphicsTask(std::uint32_t list = ListAddress) {
    OSTask task{};
    task.type = vetrin::task_type_graphics;
    task.ucode = 0x80000000u | TextAddress;
    task.ucode_data = 0x80000000u | DataAddress;
    task.data_ptr = 0x80000000u | list;
    return task;
}

// A 320 x 240 16-bit picture of the colour image, as the game's VI set-up leaves it.
inline void showColorImage(std::uint32_t image = ColorImage) {
    vetrin::ViRegisters& vi = *vetrin::renderer::get_vi_registers();
    vi = vetrin::ViRegisters{};
    vi.status = 2;
    vi.origin = image + FrameWidth * 2;
    vi.width = FrameWidth;
    vi.h_start = 108u << 16 | 748u;
    vi.v_start = 37u << 16 | 511u;
    vi.x_scale = 0x200;
    vi.y_scale = 0x400;
}

// The microcode's segments, registered as a build the renderer knows.
inline void registerMicrocode(const std::vector<std::uint8_t>& memory) {
    static bool registered = false;
    if (registered) {
        return;
    }
    registered = true;
    Lanth::GBIDatabase& database = Lanth::GBIDatabase::shipped();
    database.textEntries.push_back(
        Lanth::GBIDatabase::row(TextSize, XXH3_64bits(memory.data() + TextAddress, TextSize), {"F3DEX2.fifo 2.08"}));
    database.dataEntries.push_back(
        Lanth::GBIDatabase::row(DataSize, XXH3_64bits(memory.data() + DataAddress, DataSize), {"F3DEX2.fifo 2.08"}));
    database.sorted = false;
}

// What the frame holds at a framebuffer pixel by the console's rules; false
// for positions this test does not predict (edges, the triangle's sides).
inline bool expectedPixel(int x, int y, Rgb5& color) {
    const auto insideBlock = [](int x0, int y0, int size, int w, int h, int px, int py, int& tx, int& ty) {
        if (px < x0 || py < y0 || px >= x0 + w * size || py >= y0 + h * size) {
            return false;
        }
        tx = (px - x0) / size;
        ty = (py - y0) / size;
        return true;
    };
    int tx = 0;
    int ty = 0;
    if (insideBlock(BlockLeft, BlockTop, BigTexel, 4, 4, x, y, tx, ty)) {
        color = BlockTexels[quadrant(tx, ty, 4, 4)];
        return true;
    }
    if (insideBlock(TileLeft, TileTop, BigTexel, 4, 4, x, y, tx, ty)) {
        color = TileTexels[quadrant(tx, ty, 4, 4)];
        return true;
    }
    if (insideBlock(IndexLeft, IndexTop, SmallTexel, 16, 4, x, y, tx, ty)) {
        color = PaletteTexels[quadrant(tx, ty, 16, 4)];
        return true;
    }
    // Inside the triangle (40, 40), (140, 40), (40, 140) with a margin.
    if (x > 42 && y > 42 && x + y < 176) {
        color = Shade;
        return true;
    }
    if (x >= 40 && y >= 40 && x + y <= 182) {
        return false;
    }
    const bool inside =
        x >= ScissorEdge && y >= ScissorEdge && x < FrameWidth - ScissorEdge && y < FrameHeight - ScissorEdge;
    color = inside ? Inside : Border;
    return true;
}

// The same as 0xRRGGBB with the channels widened; 0 where it is not predicted.
inline std::uint32_t expectedColor(int x, int y) {
    Rgb5 color{};
    return expectedPixel(x, y, color) ? color.rgb() : 0;
}

// Pixels whose 3 x 3 neighbourhood has one predicted colour, so that filtering,
// sample positions and scaling cannot change them.
inline std::vector<std::pair<int, int>> interiorPixels() {
    std::vector<std::pair<int, int>> pixels;
    for (int y = 1; y < FrameHeight - 1; y++) {
        for (int x = 1; x < FrameWidth - 1; x++) {
            const std::uint32_t color = expectedColor(x, y);
            bool uniform = color != 0;
            for (int dy = -1; dy <= 1 && uniform; dy++) {
                for (int dx = -1; dx <= 1 && uniform; dx++) {
                    uniform = expectedColor(x + dx, y + dy) == color;
                }
            }
            if (uniform) {
                pixels.emplace_back(x, y);
            }
        }
    }
    return pixels;
}

// The TMEM a texture of the frame leaves, built from the console's load rules:
// rows one after the other, each odd row with the two halves of its 64-bit
// words swapped; palette entries four times over in 8 bytes.
struct Tmem {
    std::array<std::uint8_t, 4096> bytes{};

    void row(std::uint32_t offset, const std::vector<std::uint8_t>& rowBytes, bool odd) {
        for (std::uint32_t i = 0; i < rowBytes.size(); i++) {
            bytes[(offset + (odd ? (i ^ 4u) : i)) & 0xFFFu] = rowBytes[i];
        }
    }
};

inline std::vector<std::uint8_t> rgba16Row(const Rgb5 (&texels)[4], int y) {
    std::vector<std::uint8_t> row;
    for (int x = 0; x < 4; x++) {
        const std::uint16_t texel = texels[quadrant(x, y, 4, 4)].packed();
        row.push_back(static_cast<std::uint8_t>(texel >> 8));
        row.push_back(static_cast<std::uint8_t>(texel));
    }
    return row;
}

inline void appendTail(std::vector<std::uint8_t>& stream, std::uint16_t width, std::uint16_t height, std::uint32_t tlut,
                       std::uint16_t line, std::uint8_t siz, std::uint8_t fmt) {
    const std::uint8_t tail[] = {static_cast<std::uint8_t>(width),
                                 static_cast<std::uint8_t>(width >> 8),
                                 static_cast<std::uint8_t>(height),
                                 static_cast<std::uint8_t>(height >> 8),
                                 static_cast<std::uint8_t>(tlut),
                                 static_cast<std::uint8_t>(tlut >> 8),
                                 static_cast<std::uint8_t>(tlut >> 16),
                                 static_cast<std::uint8_t>(tlut >> 24),
                                 static_cast<std::uint8_t>(line),
                                 static_cast<std::uint8_t>(line >> 8),
                                 siz,
                                 fmt};
    stream.insert(stream.end(), std::begin(tail), std::end(tail));
}

// The texture hashes of the three textures: the rows are contiguous (8 bytes
// apart and 8 long), so the texel bytes are one range; the palette texture
// adds the 8-byte entries its indices use, in index order.
struct TextureHashes {
    std::uint64_t block = 0;
    std::uint64_t tile = 0;
    std::uint64_t indexed = 0;
};

inline TextureHashes expectedHashes() {
    Tmem tmem;
    for (int y = 0; y < 4; y++) {
        tmem.row(8u * y, rgba16Row(BlockTexels, y), (y & 1) != 0);
        tmem.row(512u + 8u * y, rgba16Row(TileTexels, y), (y & 1) != 0);
        std::vector<std::uint8_t> indices;
        for (int x = 0; x < 16; x += 2) {
            indices.push_back(
                static_cast<std::uint8_t>((1 + quadrant(x, y, 16, 4)) << 4 | (1 + quadrant(x + 1, y, 16, 4))));
        }
        tmem.row(1024u + 8u * y, indices, (y & 1) != 0);
    }
    for (std::uint32_t e = 1; e <= 4; e++) {
        const std::uint16_t entry = PaletteTexels[e - 1].packed();
        for (std::uint32_t k = 0; k < 4; k++) {
            tmem.bytes[2048 + 8 * e + 2 * k] = static_cast<std::uint8_t>(entry >> 8);
            tmem.bytes[2048 + 8 * e + 2 * k + 1] = static_cast<std::uint8_t>(entry);
        }
    }
    const auto range = [&tmem](std::uint32_t start, std::uint32_t count) {
        return std::vector<std::uint8_t>(tmem.bytes.begin() + start, tmem.bytes.begin() + start + count);
    };
    TextureHashes hashes;
    std::vector<std::uint8_t> stream = range(0, 32);
    appendTail(stream, 4, 4, 0, 1, 2, 0);
    hashes.block = XXH3_64bits(stream.data(), stream.size());
    stream = range(512, 32);
    appendTail(stream, 4, 4, 0, 1, 2, 0);
    hashes.tile = XXH3_64bits(stream.data(), stream.size());
    stream = range(1024, 32);
    for (std::uint32_t e = 1; e <= 4; e++) {
        const std::vector<std::uint8_t> entry = range(2048 + 8 * e, 8);
        stream.insert(stream.end(), entry.begin(), entry.end());
    }
    appendTail(stream, 16, 4, PaletteRGBA16, 1, 0, 2);
    hashes.indexed = XXH3_64bits(stream.data(), stream.size());
    return hashes;
}

// A frame that draws into a small framebuffer of its own, then loads it as a
// texture and draws that into the shown image, as a game's framebuffer effect
// does: either as the 16-bit colours it holds, or as 8-bit palette indices.
inline constexpr std::uint32_t DrawnImage = 0x200000;
inline constexpr int DrawnSize = 32;
inline constexpr std::uint32_t DrawnListAddress = 0x40000;
inline constexpr std::uint32_t FullPaletteAddress = 0x30400;
// What the framebuffer holds in guest memory before the GPU draws it.
inline constexpr Rgb5 Stale{9, 9, 9};
// The quadrants it is filled with.
inline constexpr Rgb5 DrawnTexels[4] = {{30, 2, 6}, {2, 26, 12}, {10, 6, 28}, {26, 24, 2}};
inline constexpr int CopyLeft = 100, CopyTop = 100;

enum class DrawnRead { Colors, PaletteIndices };

// Palette entry i of the 256 the indices read.
constexpr Rgb5 paletteEntry(std::uint32_t i) {
    return {(i * 7u + 3u) & 31u, (i * 13u + 5u) & 31u, (i * 3u + 11u) & 31u};
}

// The colour a pixel of the framebuffer holds once drawn.
inline Rgb5 drawnPixel(int x, int y) {
    return DrawnTexels[quadrant(x, y, DrawnSize, DrawnSize)];
}

// The width in texels of the drawn framebuffer read back as a texture.
inline int drawnTextureWidth(DrawnRead read) {
    return read == DrawnRead::Colors ? DrawnSize : 2 * DrawnSize;
}

// The texel (x, y) of the loaded framebuffer by the console's rules: its 16-bit
// colour, or the palette entry each byte of that colour names.
inline Rgb5 drawnTexel(DrawnRead read, int x, int y) {
    if (read == DrawnRead::Colors) {
        return drawnPixel(x, y);
    }
    const std::uint16_t word = drawnPixel(x / 2, y).packed();
    return paletteEntry((x & 1) == 0 ? word >> 8 : word & 0xFFu);
}

inline void writeDrawnFrame(std::vector<std::uint8_t>& memory, DrawnRead read) {
    Guest guest(memory);
    for (int y = 0; y < DrawnSize; y++) {
        for (int x = 0; x < DrawnSize; x++) {
            guest.half(DrawnImage + 2u * static_cast<std::uint32_t>(y * DrawnSize + x), Stale.packed());
        }
    }
    for (std::uint32_t e = 0; e < 256; e++) {
        guest.half(FullPaletteAddress + 2 * e, paletteEntry(e).packed());
    }
    const int half = DrawnSize / 2;
    std::vector<Command> commands = {pipeSync(), colorImage(DrawnImage, DrawnSize), scissor(0, 0, DrawnSize, DrawnSize),
                                     otherMode(FillCycle | NoDither, 0)};
    for (int q = 0; q < 4; q++) {
        const int left = (q & 1) * half;
        const int top = (q >> 1) * half;
        commands.push_back(fillColor(DrawnTexels[q]));
        commands.push_back(fillRectangle(left, top, left + half - 1, top + half - 1));
    }
    const auto append = [&commands](const std::vector<Command>& more) {
        commands.insert(commands.end(), more.begin(), more.end());
    };
    append({pipeSync(), colorImage(ColorImage), scissor(0, 0, FrameWidth, FrameHeight),
            otherMode(FillCycle | NoDither, 0), fillColor(Border), fillRectangle(0, 0, FrameWidth - 1, FrameHeight - 1),
            pipeSync()});
    const int width = drawnTextureWidth(read);
    if (read == DrawnRead::Colors) {
        append({otherMode(OneCycle, 0), texelCombine()});
        append(textureLoad(textureImage(0, 2, DrawnSize, DrawnImage), tile(7, 0, 2, 8, 0),
                           loadTile(7, 0, 0, DrawnSize - 1, DrawnSize - 1), tile(0, 0, 2, 8, 0),
                           tileSize(0, width, DrawnSize)));
    } else {
        // 256 entries in the upper half, then the 16-bit pixels read as 8-bit indices.
        append({otherMode(OneCycle | PaletteRGBA16, 0), texelCombine(), textureImage(0, 2, 1, FullPaletteAddress),
                tile(7, 0, 0, 0, 256), loadSync(), loadPalette(7, 255)});
        append(textureLoad(textureImage(0, 2, DrawnSize, DrawnImage), tile(7, 0, 2, 8, 0),
                           loadTile(7, 0, 0, DrawnSize - 1, DrawnSize - 1), tile(0, 2, 1, 8, 0),
                           tileSize(0, width, DrawnSize)));
    }
    append(textureRectangle(CopyLeft, CopyTop, CopyLeft + width, CopyTop + DrawnSize, 1024));
    append({fullSync(), endList()});
    guest.list(DrawnListAddress, commands);
}

// The start of a depth-tested 3D frame into image: the console's depth clear,
// a border fill over the whole image, then one-cycle texturing for tile 0 at
// a scale of one with depth compare and update, the projection at projection.
inline std::vector<Command> depthTestedSceneStart(std::uint32_t image, std::uint32_t projection) {
    std::vector<Command> commands = depthClear();
    const std::vector<Command> start = {colorImage(image),
                                        scissor(0, 0, FrameWidth, FrameHeight),
                                        otherMode(FillCycle, 0),
                                        fillColor(Border),
                                        fillRectangle(0, 0, FrameWidth - 1, FrameHeight - 1),
                                        pipeSync(),
                                        otherMode(OneCycle, DepthCompare | DepthUpdate),
                                        texelCombine(),
                                        geometryMode(DepthBuffer | ShadeMode | SmoothShading),
                                        {0xD7000000u | 1u << 1, 0xFFFFFFFFu},
                                        matrix(projection, true),
                                        matrix(ModelviewAddress, false),
                                        viewport(ViewportAddress)};
    commands.insert(commands.end(), start.begin(), start.end());
    return commands;
}

} // namespace zarn::test::game_frame
