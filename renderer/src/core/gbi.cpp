/*
 * Fills a command table with handlers that unpack the bit fields of graphics commands and pass
 * them on to the RDP object held by the State. setupRDP chooses between two numberings:
 * display-list commands sit at 0xC0 and up, raw ones at their bare six-bit opcode, where triangle
 * commands are installed too. Handlers receive a pointer to the cursor, so a command that spans
 * several entries or branches can move it, while the rest only read through it. Raw triangles
 * arrive as edge and slope coefficients, and drawRawTriangle turns them back into three vertices
 * in the RDP's own vertex arrays before drawing.
 */
#include "lanth/core/gbi.hpp"

#include "gbi_handlers.hpp"

#include "lanth/core/interpreter.hpp"
#include "lanth/records/rdram.hpp"
#include "lanth/core/state.hpp"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>

namespace Lanth {

// A key that is not in the table yields 0, so a caller cannot tell an absent constant from one
// stored as 0.
std::uint32_t GBI::constant(GBIConstant key) const {
    const auto found = constants.find(key);
    return found != constants.end() ? found->second : 0;
}

// The extended protocol's signature command: w1 bits 28-31 give the mode, bits
// 0-27 its value.
void GBI::spNoOp(State* state, DisplayList** cursor) {
    // The signature fills the low 24 bits of w0; without it the command does nothing, which keeps
    // ordinary no-ops harmless.
    const DisplayList& command = **cursor;
    if (command.w0Bits(0, 24) != GBI_EXTENDED_SIGNATURE) {
        return;
    }
    const std::uint32_t mode = command.w1Bits(28, 4);
    const std::uint32_t value = command.w1Bits(0, 28);
    switch (mode) {
    case 0: {
        // Mode 0 acknowledges the request by storing 1 at the given address. An address whose four
        // bytes are not in RDRAM is skipped without any answer.
        const std::uint32_t address = state->rsp->fromSegmented(value);
        if (state->inRDRAM(address, 4)) {
            Rdram::writeWord(state->rdram, address, 1);
        }
        break;
    }
    case 1: state->setExtendedOpcode(value); break;
    case 2: state->clearExtendedOpcode(); break;
    // Mode 3 is a call: it saves a return offset, then falls through to the branch of mode 4. The
    // push has to come first because the offset is computed from *cursor, which the branch
    // overwrites. The saved offset, counted from the start of RDRAM, is that of this command
    // itself, not of the one after it.
    case 3:
        // A call past the stack's depth is not made.
        if (!state->pushReturnAddress(
                static_cast<std::uint64_t>(reinterpret_cast<std::uint8_t*>(*cursor) - state->rdram))) {
            break;
        }
        [[fallthrough]];
    case 4: *cursor = state->branchCursor(state->rsp->fromSegmented(value)); break;
    default: break;
    }
}

namespace {

void ignoredCommand(State*, DisplayList**) {}

// Display-list texture rectangles carry s, t and the steps in the two commands
// after them.
void texRectList(State* state, DisplayList** cursor, bool flip) {
    // The three commands are copied by value while the cursor steps over them. The cursor ends on
    // the third one, not past it.
    const DisplayList c0 = **cursor;
    ++*cursor;
    const DisplayList c1 = **cursor;
    ++*cursor;
    const DisplayList c2 = **cursor;
    // The corner in w1 is passed first and the corner in w0 second, the reverse of the tile
    // commands. S, T and the steps go through int16_t to keep their sign: 0xFFE0 becomes -32.
    state->rdp->texRect(static_cast<std::int32_t>(c0.w1Bits(12, 12)), static_cast<std::int32_t>(c0.w1Bits(0, 12)),
                        static_cast<std::int32_t>(c0.w0Bits(12, 12)), static_cast<std::int32_t>(c0.w0Bits(0, 12)),
                        static_cast<std::uint8_t>(c0.w1Bits(24, 3)), static_cast<std::int16_t>(c1.w1Bits(16, 16)),
                        static_cast<std::int16_t>(c1.w1Bits(0, 16)), static_cast<std::int16_t>(c2.w1Bits(16, 16)),
                        static_cast<std::int16_t>(c2.w1Bits(0, 16)), flip);
}

// Raw texture rectangles are one 16-byte command.
void texRectRaw(State* state, DisplayList** cursor, bool flip) {
    // Here s and t share w0 of the second half and the steps share its w1, whereas the list form
    // spreads them over the w1 of two commands. The cursor is not moved.
    const DisplayList c0 = (*cursor)[0];
    const DisplayList c1 = (*cursor)[1];
    state->rdp->texRect(static_cast<std::int32_t>(c0.w1Bits(12, 12)), static_cast<std::int32_t>(c0.w1Bits(0, 12)),
                        static_cast<std::int32_t>(c0.w0Bits(12, 12)), static_cast<std::int32_t>(c0.w0Bits(0, 12)),
                        static_cast<std::uint8_t>(c0.w1Bits(24, 3)), static_cast<std::int16_t>(c1.w0Bits(16, 16)),
                        static_cast<std::int16_t>(c1.w0Bits(0, 16)), static_cast<std::int16_t>(c1.w1Bits(16, 16)),
                        static_cast<std::int16_t>(c1.w1Bits(0, 16)), flip);
}

// Operands shared by the four tile load and size commands, each coordinate being a raw 12-bit
// field.
struct TileFields {
    std::uint8_t tile;
    std::uint16_t uls, ult, lrs, lrt;
};

TileFields tileFields(const DisplayList& c) {
    return TileFields{static_cast<std::uint8_t>(c.w1Bits(24, 3)), static_cast<std::uint16_t>(c.w0Bits(12, 12)),
                      static_cast<std::uint16_t>(c.w0Bits(0, 12)), static_cast<std::uint16_t>(c.w1Bits(12, 12)),
                      static_cast<std::uint16_t>(c.w1Bits(0, 12))};
}

} // namespace

// Gives code outside this unit the unflipped list form; like texRectList it moves the cursor on by
// two commands.
void gbi::textureRectangle(State* state, DisplayList** cursor) {
    texRectList(state, cursor, false);
}

namespace {

// Writes one slot per RDP opcode. Raw opcodes fit in six bits, so OR with 0xC0 works as an
// addition: 0x24 lands at 0xE4 and 0x3F at 0xFF. Slot 0x31 is not assigned. The base also selects
// the texture rectangle layout, since only those two commands differ in shape between the
// numberings.
void installRDP(GBI& gbi, std::uint32_t base) {
    auto& h = gbi.handlers;
    auto at = [&h, base](std::uint32_t raw) -> GBIFunction& { return h[raw | base]; };
    if (base != 0) {
        at(0x24) = [](State* s, DisplayList** c) { texRectList(s, c, false); };
        at(0x25) = [](State* s, DisplayList** c) { texRectList(s, c, true); };
    } else {
        at(0x24) = [](State* s, DisplayList** c) { texRectRaw(s, c, false); };
        at(0x25) = [](State* s, DisplayList** c) { texRectRaw(s, c, true); };
    }
    // The load, pipe and tile syncs order work inside the hardware pipeline and need no action
    // here.
    at(0x26) = &ignoredCommand;
    at(0x27) = &ignoredCommand;
    at(0x28) = &ignoredCommand;
    // The interrupt tells the program that the RDP has finished, so it must come after fullSync.
    at(0x29) = [](State* s, DisplayList**) {
        s->fullSync();
        s->dpInterrupt();
    };
    at(0x2A) = [](State* s, DisplayList** c) {
        const DisplayList& d = **c;
        s->rdp->setKeyGB(d.w1Bits(24, 8), d.w1Bits(16, 8), d.w0Bits(12, 12), d.w1Bits(8, 8), d.w1Bits(0, 8));
    };
    at(0x2B) = [](State* s, DisplayList** c) {
        const DisplayList& d = **c;
        s->rdp->setKeyR(d.w1Bits(8, 8), d.w1Bits(0, 8), d.w1Bits(16, 12));
    };
    at(0x2C) = [](State* s, DisplayList** c) {
        const DisplayList& d = **c;
        auto k = [](std::uint32_t v) { return static_cast<std::int32_t>(v); };
        // The third coefficient straddles the words: its upper 4 bits end w0 and its lower 5 bits
        // start w1. The casts change only the type, so a 9-bit field of 0x1FF is handed on as 511,
        // not as -1.
        s->rdp->setConvert(k(d.w0Bits(13, 9)), k(d.w0Bits(4, 9)), k((d.w0Bits(0, 4) << 5) | d.w1Bits(27, 5)),
                           k(d.w1Bits(18, 9)), k(d.w1Bits(9, 9)), k(d.w1Bits(0, 9)));
    };
    at(0x2D) = [](State* s, DisplayList** c) {
        const DisplayList& d = **c;
        s->rdp->setScissor(static_cast<std::uint8_t>(d.w1Bits(24, 2)), static_cast<std::int32_t>(d.w0Bits(12, 12)),
                           static_cast<std::int32_t>(d.w0Bits(0, 12)), static_cast<std::int32_t>(d.w1Bits(12, 12)),
                           static_cast<std::int32_t>(d.w1Bits(0, 12)));
    };
    at(0x2E) = [](State* s, DisplayList** c) {
        s->rdp->setPrimDepth(static_cast<std::uint16_t>((*c)->w1Bits(16, 16)),
                             static_cast<std::uint16_t>((*c)->w1Bits(0, 16)));
    };
    // Only 24 bits of w0 are mode bits; the top byte is the opcode and must be kept out.
    at(0x2F) = [](State* s, DisplayList** c) { s->rdp->setOtherMode((*c)->w0Bits(0, 24), (*c)->w1); };
    at(0x30) = [](State* s, DisplayList** c) {
        const TileFields f = tileFields(**c);
        s->rdp->loadTLUT(f.tile, f.uls, f.ult, f.lrs, f.lrt);
    };
    at(0x32) = [](State* s, DisplayList** c) {
        const TileFields f = tileFields(**c);
        s->rdp->setTileSize(f.tile, f.uls, f.ult, f.lrs, f.lrt);
    };
    at(0x33) = [](State* s, DisplayList** c) {
        const TileFields f = tileFields(**c);
        s->rdp->loadBlock(f.tile, f.uls, f.ult, f.lrs, f.lrt);
    };
    at(0x34) = [](State* s, DisplayList** c) {
        const TileFields f = tileFields(**c);
        s->rdp->loadTile(f.tile, f.uls, f.ult, f.lrs, f.lrt);
    };
    at(0x35) = [](State* s, DisplayList** c) {
        const DisplayList& d = **c;
        auto b = [](std::uint32_t v) { return static_cast<std::uint8_t>(v); };
        s->rdp->setTile(b(d.w1Bits(24, 3)), b(d.w0Bits(21, 3)), b(d.w0Bits(19, 2)),
                        static_cast<std::uint16_t>(d.w0Bits(9, 9)), static_cast<std::uint16_t>(d.w0Bits(0, 9)),
                        b(d.w1Bits(20, 4)), b(d.w1Bits(18, 2)), b(d.w1Bits(8, 2)), b(d.w1Bits(14, 4)),
                        b(d.w1Bits(4, 4)), b(d.w1Bits(10, 4)), b(d.w1Bits(0, 4)));
    };
    at(0x36) = [](State* s, DisplayList** c) {
        const DisplayList& d = **c;
        s->rdp->fillRect(static_cast<std::int32_t>(d.w1Bits(12, 12)), static_cast<std::int32_t>(d.w1Bits(0, 12)),
                         static_cast<std::int32_t>(d.w0Bits(12, 12)), static_cast<std::int32_t>(d.w0Bits(0, 12)));
    };
    at(0x37) = [](State* s, DisplayList** c) { s->rdp->setFillColor((*c)->w1); };
    at(0x38) = [](State* s, DisplayList** c) { s->rdp->setFogColor((*c)->w1); };
    at(0x39) = [](State* s, DisplayList** c) { s->rdp->setBlendColor((*c)->w1); };
    at(0x3A) = [](State* s, DisplayList** c) {
        s->rdp->setPrimColor(static_cast<std::uint8_t>((*c)->w0Bits(0, 8)),
                             static_cast<std::uint8_t>((*c)->w0Bits(8, 5)), (*c)->w1);
    };
    at(0x3B) = [](State* s, DisplayList** c) { s->rdp->setEnvColor((*c)->w1); };
    at(0x3C) = [](State* s, DisplayList** c) {
        // w0 goes in the low half and w1 in the high half, so the opcode byte ends up in bits
        // 24-31 of the value.
        s->rdp->setCombine(static_cast<std::uint64_t>((*c)->w0) | (static_cast<std::uint64_t>((*c)->w1) << 32));
    };
    at(0x3D) = [](State* s, DisplayList** c) {
        const DisplayList& d = **c;
        // The command stores the width minus one: 319 means 320. The sum is made before narrowing,
        // and the largest field, 4095, gives 4096. setColorImage does the same.
        s->rdp->setTextureImage(static_cast<std::uint8_t>(d.w0Bits(21, 3)), static_cast<std::uint8_t>(d.w0Bits(19, 2)),
                                static_cast<std::uint16_t>(d.w0Bits(0, 12) + 1), d.w1);
    };
    at(0x3E) = [](State* s, DisplayList** c) { s->rdp->setDepthImage((*c)->w1); };
    at(0x3F) = [](State* s, DisplayList** c) {
        const DisplayList& d = **c;
        s->rdp->setColorImage(static_cast<std::uint8_t>(d.w0Bits(21, 3)), static_cast<std::uint8_t>(d.w0Bits(19, 2)),
                              static_cast<std::uint16_t>(d.w0Bits(0, 12) + 1), d.w1);
    };
}

// An integer half and a fraction half of one s15.16 coefficient, as float.
float joined(std::uint32_t integerWord, std::uint32_t fractionWord, bool high) {
    // The halves are joined as bits before the signed cast, so the sign of the integer half covers
    // the whole number: 0x0001 and 0x8000 give 1.5, 0xFFFF and 0x8000 give -0.5.
    const std::uint32_t integer = high ? integerWord >> 16 : integerWord & 0xFFFFu;
    const std::uint32_t fraction = high ? fractionWord >> 16 : fractionWord & 0xFFFFu;
    return static_cast<float>(static_cast<std::int32_t>((integer << 16) | fraction)) * (1.0f / 65536.0f);
}

} // namespace

// Slot 0 is made a no-op in both numberings. Triangles go in slots 0x08-0x0F only for raw
// numbering; otherwise those slots keep what they held.
void GBI::setupRDP(GBI& gbi, bool displayListNumbering) {
    gbi.handlers[0x00] = &ignoredCommand;
    installRDP(gbi, displayListNumbering ? 0xC0u : 0u);
    if (!displayListNumbering) {
        for (std::uint32_t op = 0x08; op <= 0x0F; op++) {
            gbi.handlers[op] = [](State* s, DisplayList** c) {
                // The end pointer that drawRawTriangle returns is dropped and the cursor stays on
                // the command's first word.
                GBI::drawRawTriangle(s, reinterpret_cast<const std::uint8_t*>(*c));
            };
        }
    }
}

// Rebuilds a triangle from its coefficients, draws it and returns the address just past the
// command. The caller must supply the full length that the opcode implies, from 32 bytes for 0x08
// to 176 for 0x0F.
const std::uint8_t* GBI::drawRawTriangle(State* state, const std::uint8_t* command) {
    std::uint32_t words[44];
    // The length depends on the opcode, so one word is read first and the whole command only once
    // its size is known. The buffer's 44 words are the largest case, 8 + 16 + 16 + 4.
    std::memcpy(words, command, 4);
    const std::uint32_t opcode = (words[0] >> 24) & 0x3Fu;
    const bool shade = (opcode & 4u) != 0;
    const bool texture = (opcode & 2u) != 0;
    const bool depth = (opcode & 1u) != 0;
    const std::uint32_t count = 8 + (shade ? 16 : 0) + (texture ? 16 : 0) + (depth ? 4 : 0);
    std::memcpy(words, command, count * 4);

    // Y values are signed quarter pixels, so 41 means 10.25. X values and slopes are s15.16. Words
    // 3, 6 and 7 are not read, because the three corners can be found without the other two edges'
    // slopes.
    const float yl = static_cast<float>(static_cast<std::int16_t>(words[0] & 0xFFFFu)) * 0.25f;
    const auto tile = static_cast<std::uint8_t>((words[0] >> 16) & 7u);
    const auto levels = static_cast<std::uint8_t>((words[0] >> 19) & 7u);
    const float ym = static_cast<float>(static_cast<std::int16_t>(words[1] >> 16)) * 0.25f;
    const float yh = static_cast<float>(static_cast<std::int16_t>(words[1] & 0xFFFFu)) * 0.25f;
    const float xl = static_cast<float>(static_cast<std::int32_t>(words[2])) * (1.0f / 65536.0f);
    const float xh = static_cast<float>(static_cast<std::int32_t>(words[4])) * (1.0f / 65536.0f);
    const float dxhdy = static_cast<float>(static_cast<std::int32_t>(words[5])) * (1.0f / 65536.0f);
    // xh and the attribute bases apply at the whole scanline at or above the top corner, so
    // distances are measured from there. With yh = 10.25, xh = 100 and dxhdy = 2, y0 is 10 and the
    // top corner lies at x = 100.5.
    const float y0 = std::floor(yh);
    auto xAt = [&](float y) { return xh + dxhdy * (y - y0); };
    // Vertex order is top, bottom, middle, and xs and ys below must follow it. The first two lie
    // on the major edge; the middle one lies dx2 pixels to its side, negative when to the left.
    const float e[3] = {yh - y0, yl - y0, ym - y0};
    const float dx2 = xl - xAt(ym);
    // Walks down the major edge with de, then for the middle vertex across the scanline with dx.
    // If the edge is at x = 120 at ym and xl is 150, dx is added 30 times.
    auto attribute = [&](float base, float dx, float de, int vertex) {
        float value = base + de * e[vertex];
        if (vertex == 2) {
            value += dx * dx2;
        }
        return value;
    };

    RDP& rdp = *state->rdp;
    // The arrays are reused between triangles and only ever grown here. The size of the positions
    // stands for all three, so they must be resized together.
    if (rdp.trianglePositions.size() < 3) {
        rdp.trianglePositions.resize(3);
        rdp.triangleTexcoords.resize(3);
        rdp.triangleColors.resize(3);
    }
    const float xs[3] = {xAt(yh), xAt(yl), xl};
    const float ys[3] = {yh, yl, ym};
    // Optional blocks follow the 8 edge words in the fixed order shade, texture, depth, and an
    // absent one takes no room. Opcode 0x0B has texture at word 8 and depth at word 24.
    std::uint32_t next = 8;
    const std::uint32_t* shadeBlock = shade ? words + next : nullptr;
    next += shade ? 16 : 0;
    const std::uint32_t* textureBlock = texture ? words + next : nullptr;
    next += texture ? 16 : 0;
    const std::uint32_t* depthBlock = depth ? words + next : nullptr;
    const bool perspective = ((rdp.otherModeH >> 19) & 1u) != 0;

    for (int v = 0; v < 3; v++) {
        float4 color{};
        if (shadeBlock != nullptr) {
            // Integer halves of R, G | B, A at words 0 and 1, fractions at 4 and 5;
            // DxDx at 2, 3 (fractions 6, 7); DxDe at 8, 9 (fractions 12, 13).
            float rgba[4];
            for (int c = 0; c < 4; c++) {
                const int word = c / 2;
                const bool high = (c % 2) == 0;
                const float base = joined(shadeBlock[word], shadeBlock[word + 4], high);
                const float dx = joined(shadeBlock[word + 2], shadeBlock[word + 6], high);
                const float de = joined(shadeBlock[word + 8], shadeBlock[word + 12], high);
                // The factor is 1/255, which maps a colour of 255 to 1.0.
                rgba[c] = attribute(base, dx, de, v) * 0.003921568859368563f;
            }
            color = float4{rgba[0], rgba[1], rgba[2], rgba[3]};
        }
        float w = 1.0f;
        float2 uv{};
        if (textureBlock != nullptr) {
            float stw[3];
            // S, T and W use the same layout as R, G and B in the shade block; the fourth slot is
            // unused.
            for (int c = 0; c < 3; c++) {
                const int word = c / 2;
                const bool high = (c % 2) == 0;
                const float base = joined(textureBlock[word], textureBlock[word + 4], high);
                const float dx = joined(textureBlock[word + 2], textureBlock[word + 6], high);
                const float de = joined(textureBlock[word + 8], textureBlock[word + 12], high);
                stw[c] = attribute(base, dx, de, v);
            }
            if (perspective) {
                w = 65536000.0f / stw[2];
                // S and T are divided by the interpolated W. At W = 32768 the result matches the
                // plain branch: S = 640 gives 640 / 32768 * 1024 = 20 texels, as does 640 / 32.
                uv = float2{stw[0] / stw[2] * 1024.0f, stw[1] / stw[2] * 1024.0f};
            } else {
                // S and T are s10.5: 32 units a texel.
                uv = float2{stw[0] * (1.0f / 32.0f), stw[1] * (1.0f / 32.0f)};
            }
        }
        float z = 0.0f;
        if (depthBlock != nullptr) {
            // Depth coefficients are whole 32-bit words, not split halves. Dividing by 2^31 maps
            // 0x40000000 to 0.5. The fourth word of the block is not read.
            const float scale = 1.0f / 2147483648.0f;
            z = attribute(static_cast<float>(static_cast<std::int32_t>(depthBlock[0])) * scale,
                          static_cast<float>(static_cast<std::int32_t>(depthBlock[1])) * scale,
                          static_cast<float>(static_cast<std::int32_t>(depthBlock[2])) * scale, v);
        }
        rdp.trianglePositions[v] = float4{xs[v], ys[v], z, w};
        rdp.triangleTexcoords[v] = uv;
        rdp.triangleColors[v] = color;
    }
    rdp.drawTriangles(1, rdp.trianglePositions.data(), rdp.triangleTexcoords.data(), rdp.triangleColors.data(), tile,
                      levels);
    return command + count * 4;
}

} // namespace Lanth
