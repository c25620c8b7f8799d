#pragma once

// Frames that sample many textures, written into guest memory beside the game
// frame's (game_frame.hpp): one that loads n textures one after the other into
// the same TMEM and draws each as a rectangle of its own colour, and the
// kernel's sprite sequence, n 4-bit sprites loaded as 8-bit texels at half
// their width through one 16-entry palette.

#include "game_frame.hpp"

#include <cstdint>
#include <utility>
#include <vector>

namespace zarn::test::texture_frames {

using namespace zarn::test::game_frame;

inline constexpr std::uint32_t TexturesListAddress = 0x50000;
inline constexpr std::uint32_t TexturesTexelsAddress = 0x60000;
inline constexpr std::uint32_t SpritesListAddress = 0x68000;
inline constexpr std::uint32_t SpritesTexelsAddress = 0x70000;
inline constexpr std::uint32_t SpritesPaletteAddress = 0x71000;

// The texture rectangles: 4 x 4 texels over 8 x 8 pixels, in rows of cells.
inline constexpr int CellSize = 8;
inline constexpr int CellsPerRow = 38;
inline constexpr int CellsLeft = 8;
inline constexpr int CellsTop = 8;

// The colour image filled with the border, dither off, as each frame starts.
inline std::vector<Command> borderedFrame() {
    return {pipeSync(),
            colorImage(ColorImage),
            scissor(0, 0, FrameWidth, FrameHeight),
            otherMode(FillCycle | NoDither, 0),
            fillColor(Border),
            fillRectangle(0, 0, FrameWidth - 1, FrameHeight - 1),
            pipeSync()};
}

// Texture k's one colour; no two of the first 1023 are alike, and none is the
// border the frame is filled with.
constexpr Rgb5 textureColor(int k) {
    const auto c = static_cast<std::uint32_t>(k + 1);
    return {c & 31u, (c >> 5) & 31u, 31u - (c & 31u)};
}

inline int cellLeft(int k) {
    return CellsLeft + CellSize * (k % CellsPerRow);
}
inline int cellTop(int k) {
    return CellsTop + CellSize * (k / CellsPerRow);
}

// Pixels of a cell, from its top-left corner, that show its texture: a corner
// pixel each side and one in the middle.
inline constexpr std::pair<int, int> CellPoints[] = {{1, 1}, {4, 4}, {6, 6}};

// A rectangle over cell k of the 4 x 4 texels of tile 0.
inline std::vector<Command> cellRectangle(int k) {
    return textureRectangle(cellLeft(k), cellTop(k), cellLeft(k) + CellSize, cellTop(k) + CellSize,
                            1024 / (CellSize / 4));
}

// Each texture: a 4 x 4 RGBA16 image loaded by block into TMEM word 0, over
// what the one before left there, and drawn at its cell; those from drawn on
// are only loaded. With a second image, the list then draws one more
// rectangle there at cell 0, with the tiles of the last one.
inline void writeTexturesFrame(std::vector<std::uint8_t>& memory, int count, int drawn, std::uint32_t secondImage = 0) {
    Guest guest(memory);
    std::vector<Command> commands = borderedFrame();
    commands.push_back(otherMode(OneCycle, 0));
    commands.push_back(texelCombine());
    for (int k = 0; k < count; k++) {
        const std::uint32_t texels = TexturesTexelsAddress + 32u * static_cast<std::uint32_t>(k);
        for (std::uint32_t t = 0; t < 16; t++) {
            guest.half(texels + 2 * t, textureColor(k).packed());
        }
        const std::vector<Command> load = textureLoad(textureImage(0, 2, 1, texels), tile(7, 0, 2, 0, 0),
                                                      loadBlock(7, 15, 2048), tile(0, 0, 2, 1, 0), tileSize(0, 4, 4));
        commands.insert(commands.end(), load.begin(), load.end());
        if (k >= drawn) {
            continue;
        }
        const std::vector<Command> rectangle = cellRectangle(k);
        commands.insert(commands.end(), rectangle.begin(), rectangle.end());
    }
    if (secondImage != 0) {
        commands.push_back(pipeSync());
        commands.push_back(colorImage(secondImage));
        const std::vector<Command> rectangle = cellRectangle(0);
        commands.insert(commands.end(), rectangle.begin(), rectangle.end());
    }
    commands.push_back(fullSync());
    commands.push_back(endList());
    guest.list(TexturesListAddress, commands);
}

// A list that only draws a rectangle at cell k with what the task before left
// in the RDP: its tiles, its modes and TMEM.
inline constexpr std::uint32_t LeftoverListAddress = 0x58000;

inline void writeLeftoverList(std::vector<std::uint8_t>& memory, int k) {
    Guest guest(memory);
    std::vector<Command> commands = cellRectangle(k);
    commands.push_back(fullSync());
    commands.push_back(endList());
    guest.list(LeftoverListAddress, commands);
}

// The sprites: 8 x 8 texels each, at one texel per pixel, side by side.
inline constexpr int SpriteSize = 8;
inline constexpr int SpritesLeft = 16;
inline constexpr int SpritesTop = 40;
inline constexpr int SpriteStep = 12;

inline int spriteLeft(int k) {
    return SpritesLeft + SpriteStep * k;
}

// Palette entry e of the sprites' 16; all 16 differ from each other and from
// the border.
constexpr Rgb5 spritePaletteEntry(std::uint32_t e) {
    return {(e * 7u + 3u) & 31u, (e * 13u + 5u) & 31u, (e * 3u + 11u) & 31u};
}

// The palette index of texel (x, y) of sprite k: one per quadrant, so that
// every sprite of up to 16 has its own four.
inline std::uint32_t spriteIndex(int k, int x, int y) {
    return static_cast<std::uint32_t>(k + 5 * quadrant(x, y, SpriteSize, SpriteSize)) & 15u;
}

// The set-up of the kernel's sprite list and its palette load, then per sprite
// the seven loads of a 4-bit cell and its rectangle, as the kernel's texture
// rectangle builder writes them for an 8 x 8 image in one cell: the texels as
// bytes at half the width through tile 7, tile 0 over them as 4-bit indices.
// The palette type and the dither, which the kernel's list leaves to the list
// before it, come from two other-mode commands here; without dither the pixels
// in guest memory are the palette's own. Each rectangle starts at the cell's
// first texel.
inline void writeSpritesFrame(std::vector<std::uint8_t>& memory, int count) {
    Guest guest(memory);
    for (std::uint32_t e = 0; e < 16; e++) {
        guest.half(SpritesPaletteAddress + 2 * e, spritePaletteEntry(e).packed());
    }
    std::vector<Command> commands = borderedFrame();
    const std::vector<Command> setUp = {{0xE200001Cu, 0x0F0A7008u},
                                        {0xFCFFFFFFu, 0xFFFCF279u},
                                        {0xE3000A01u, 0},
                                        {0xE3001201u, 0},
                                        {0xE3000C00u, 0},
                                        {0xE3001001u, PaletteRGBA16},
                                        {0xE3001801u, NoDither},
                                        {0xFD100000u, SpritesPaletteAddress},
                                        {0xE8000000u, 0},
                                        {0xF5000100u, 0x07000000u},
                                        loadSync(),
                                        {0xF0000000u, 0x0703C000u},
                                        pipeSync()};
    commands.insert(commands.end(), setUp.begin(), setUp.end());
    constexpr std::uint32_t Format = 2u << 21;
    // s from 0 to 7 and t from 0 to 7; 8 texels take one 64-bit word a row.
    constexpr std::uint32_t High = (7u << 13) | (7u << 2);
    constexpr std::uint32_t Line = 1u << 9;
    for (int k = 0; k < count; k++) {
        const std::uint32_t texels = SpritesTexelsAddress + 32u * static_cast<std::uint32_t>(k);
        for (int y = 0; y < SpriteSize; y++) {
            for (int x = 0; x < SpriteSize; x += 2) {
                const std::uint32_t high = spriteIndex(k, x, y);
                const std::uint32_t low = spriteIndex(k, x + 1, y);
                guest.byte(texels + 4u * static_cast<std::uint32_t>(y) + static_cast<std::uint32_t>(x / 2),
                           static_cast<std::uint8_t>(high << 4 | low));
            }
        }
        const auto x = static_cast<std::uint32_t>(spriteLeft(k));
        const auto y = static_cast<std::uint32_t>(SpritesTop);
        const std::uint32_t right = x + SpriteSize;
        const std::uint32_t bottom = y + SpriteSize;
        const std::vector<Command> cell = {
            {0xFD080000u | Format | ((SpriteSize >> 1) - 1), texels},
            {0xF5080000u | Format | Line, 0x07080200u},
            loadSync(),
            {0xF4000000u, 0x07000000u | High},
            pipeSync(),
            {0xF5000000u | Format | Line, 0x00080200u},
            {0xF2000000u, (7u << 14) | (7u << 2)},
            {0xE4000000u | (right & 0x3FFu) << 14 | (bottom & 0x3FFu) << 2, (x & 0x3FFu) << 14 | (y & 0x3FFu) << 2},
            {0xE1000000u, 0},
            {0xF1000000u, 0x04000400u}};
        commands.insert(commands.end(), cell.begin(), cell.end());
    }
    commands.push_back(fullSync());
    commands.push_back(endList());
    guest.list(SpritesListAddress, commands);
}

// What sprite k shows at pixel (x, y) of its 8 x 8.
inline Rgb5 spritePixel(int k, int x, int y) {
    return spritePaletteEntry(spriteIndex(k, x, y));
}

} // namespace zarn::test::texture_frames
