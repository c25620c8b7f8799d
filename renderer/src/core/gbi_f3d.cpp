// The 3D microcode families' command tables: F3DEX2 in full, F3DZEX2 and
// L3DEX2 as changes to it, then F3D, F3DEX and the three F3D variants.

#include "lanth/core/gbi.hpp"

#include "gbi_handlers.hpp"
#include "lanth/core/interpreter.hpp"
#include "lanth/core/state.hpp"

#include <array>
#include <cstdio>

namespace Lanth {

namespace gbi {

void nothing(State*, DisplayList**) {}

std::uint32_t b(const DisplayList& c, std::uint32_t shift, std::uint32_t width) {
    return c.w0Bits(shift, width);
}

const GBI* currentGBI(const State* state) {
    return state->context.interpreter != nullptr ? state->context.interpreter->currentGBI : nullptr;
}

// With jump set, the list is entered without touching the return stack, so its end returns to an
// earlier caller. Otherwise the offset of the calling command itself is pushed, and endDisplayList
// later puts the cursor back on that command, not on the one after it.
void displayList(State* state, DisplayList** cursor, bool jump) {
    const std::uint32_t target = (*cursor)->w1;
    if (!jump && !state->pushReturnAddress(
                     static_cast<std::uint64_t>(reinterpret_cast<std::uint8_t*>(*cursor) - state->rdram))) {
        // Deeper than the return stack allows: the call is not made.
        return;
    }
    *cursor = state->branchCursor(state->rsp->fromSegmented(target));
}

// A return address of zero means that no caller is left, and the cursor then becomes null. Other
// values are offsets from the start of guest memory.
void endDisplayList(State* state, DisplayList** cursor) {
    const std::uint64_t address = state->popReturnAddress();
    *cursor = address == 0 ? nullptr : reinterpret_cast<DisplayList*>(state->rdram + address);
}

// One of the two values comes from state->rdpHalf1, so the half-word command that stores it has to
// run earlier in the list.
void loadUCode(State* state, DisplayList** cursor) {
    if (state->context.interpreter != nullptr) {
        state->context.interpreter->loadUCodeGBI((*cursor)->w1, state->rdpHalf1, false);
    }
}

// The width is stored less one. For w0 = 0xFD10013F the fields are 0 from bits 21 to 23, 2 from
// bits 19 and 20, and 0x13F + 1 = 320.
void textureImage(State* state, DisplayList** cursor) {
    const DisplayList& c = **cursor;
    state->rsp->setTextureImage(static_cast<std::uint8_t>(b(c, 21, 3)), static_cast<std::uint8_t>(b(c, 19, 2)),
                                static_cast<std::uint16_t>(b(c, 0, 12) + 1), c.w1);
}

void colorImage(State* state, DisplayList** cursor) {
    const DisplayList& c = **cursor;
    state->rsp->setColorImage(static_cast<std::uint8_t>(b(c, 21, 3)), static_cast<std::uint8_t>(b(c, 19, 2)),
                              static_cast<std::uint16_t>(b(c, 0, 12) + 1), c.w1);
}

void depthImage(State* state, DisplayList** cursor) {
    state->rsp->setDepthImage((*cursor)->w1);
}

void rdpHalf1(State* state, DisplayList** cursor) {
    state->rdpHalf1 = (*cursor)->w1;
}

void rdpHalf2(State* state, DisplayList** cursor) {
    state->rdpHalf2 = (*cursor)->w1;
}

// Has to run after GBI::setupRDP, which matchGBI calls first, so that these three handlers are the
// ones that remain in the table.
void installImages(GBI& gbi) {
    gbi.handlers[0xFD] = &textureImage;
    gbi.handlers[0xFE] = &depthImage;
    gbi.handlers[0xFF] = &colorImage;
}

// Three slots of 7 bits at bits 17, 9 and 1 of one word.
void triangle7(State* state, std::uint32_t word) {
    // The indices are stored doubled, which is why each field starts at bit 1 of its byte:
    // 0x00020406 draws slots 1, 2 and 3.
    state->rsp->drawIndexedTriangle((word >> 17) & 0x7Fu, (word >> 9) & 0x7Fu, (word >> 1) & 0x7Fu);
}

std::array<std::uint32_t, 256>& unimplementedCounts() {
    static std::array<std::uint32_t, 256> counts{};
    return counts;
}

void f3dex2MoveMemory(State* state, DisplayList** cursor) {
    const DisplayList& c = **cursor;
    const std::uint32_t index = b(c, 0, 8);
    const std::uint32_t offset = b(c, 8, 8);
    RSP& rsp = *state->rsp;
    switch (index) {
    case 8: rsp.setViewport(c.w1); break;
    case 10: {
        // The offset counts units of 8 bytes, and an entry takes 24 bytes. The first two entries
        // are look-at vectors and the lights follow: offset 3 is byte 24, look-at 1; offset 6 is
        // byte 48, entry 2, light 0. The mask keeps the byte position within 255, so offset 32
        // wraps to entry 0.
        const std::uint32_t bytes = (offset * 8) & 0xFFu;
        const std::uint32_t slot = bytes / 24;
        if (bytes < 48) {
            rsp.setLookAt(static_cast<std::uint8_t>(slot), c.w1);
        } else {
            rsp.setLight(static_cast<std::uint8_t>(slot - 2), c.w1);
        }
        break;
    }
    case 14: rsp.forceMatrix(c.w1); break;
    default: {
        std::uint32_t& count = unimplementedCounts()[index];
        const std::uint32_t previous = count++;
        // Prints the first 16 uses of an index and then each 256th, so 300 uses give 17 lines.
        if (previous < 16 || count % 256 == 0) {
            std::fprintf(stderr, "[qzvx][movemem] UNIMPLEMENTED index=0x%02X ofs=0x%02X w1=0x%08X n=%d\n", index,
                         offset, c.w1, static_cast<int>(count));
        }
        break;
    }
    }
}

// Here the index sits above the offset; f3dMoveWord has the two the other way round, so neither
// handler can stand in for the other. An index without a case is ignored.
void f3dex2MoveWord(State* state, DisplayList** cursor) {
    const DisplayList& c = **cursor;
    const std::uint32_t index = b(c, 16, 8);
    const auto offset = static_cast<std::uint16_t>(b(c, 0, 16));
    RSP& rsp = *state->rsp;
    switch (index) {
    case 0: rsp.insertMatrix(offset, c.w1); break;
    case 2: rsp.setLightCount(static_cast<std::uint8_t>(c.w1 / 24)); break;
    case 4:
        rsp.setClipRatio(static_cast<std::uint8_t>((offset - 4) >> 3), static_cast<std::int16_t>(c.w1 & 0xFFFFu));
        break;
    // The offset is four times the segment number, so the read starts at its bit 2: offset 0x18 is
    // segment 6.
    case 6: rsp.setSegment(b(c, 2, 4), c.w1); break;
    case 8: rsp.setFog(static_cast<std::int16_t>(c.w1 >> 16), static_cast<std::int16_t>(c.w1 & 0xFFFFu)); break;
    case 10: rsp.setLightColor(static_cast<std::uint8_t>(offset / 24), c.w1); break;
    case 12: rsp.setModelViewChanged(c.w1 == 0 ? 1 : 0); break;
    default: break;
    }
}

// Undoes the F3DEX2 packing, where the length is stored less one and the position as 32 - length -
// shift. A low byte of 1 and a next byte of 10 give length 2 and shift 32 - 2 - 10 = 20. A length
// and position that add up to more than 32 would make the shift negative, so it is held at 0.
void otherModeFields(const DisplayList& c, std::uint32_t& length, std::uint32_t& shift) {
    length = b(c, 0, 8) + 1;
    const std::int32_t k = static_cast<std::int32_t>(b(c, 8, 8));
    const std::int32_t s = 32 - static_cast<std::int32_t>(length) - k;
    shift = s < 0 ? 0 : static_cast<std::uint32_t>(s);
}

void clipRatioReset(State* state) {
    state->rsp->setClipRatioAll(2);
}

void f3dReset(State* state) {
    state->rsp->setLookAtVectors(float3{0.0f, 1.0f, 0.0f}, float3{1.0f, 0.0f, 0.0f});
    state->rsp->setFog(256, 0);
}

void f3dMoveMemory(State* state, DisplayList** cursor) {
    const DisplayList& c = **cursor;
    const std::uint32_t index = b(c, 16, 8);
    RSP& rsp = *state->rsp;
    if (index == 0x80) {
        rsp.setViewport(c.w1);
    } else if (index == 0x82) {
        rsp.setLookAt(1, c.w1);
    } else if (index == 0x84) {
        rsp.setLookAt(0, c.w1);
    } else if (index >= 0x86 && index <= 0x94 && (index & 1u) == 0) {
        // Even indices from 0x86 to 0x94 are lights 0 to 7, as (0x94 - 0x86) / 2 = 7. Odd ones
        // match no branch and do nothing.
        rsp.setLight(static_cast<std::uint8_t>((index - 0x86) / 2), c.w1);
    } else if (index == 0x9E) {
        rsp.forceMatrix(c.w1);
        // The three commands that carry the rest of the matrix.
        *cursor += 3;
    }
}

void f3dMoveWord(State* state, DisplayList** cursor) {
    const DisplayList& c = **cursor;
    const std::uint32_t index = b(c, 0, 8);
    const auto offset = static_cast<std::uint16_t>(b(c, 8, 16));
    RSP& rsp = *state->rsp;
    switch (index) {
    // A top bit set in the word is dropped by the mask: 0x80000040 >> 5 is 0x04000002, and less
    // one and masked that gives a count of 1.
    case 2: rsp.setLightCount(static_cast<std::uint8_t>(((c.w1 >> 5) - 1) & 0xFFu)); break;
    case 4:
        rsp.setClipRatio(static_cast<std::uint8_t>((offset - 4) >> 3), static_cast<std::int16_t>(c.w1 & 0xFFFFu));
        break;
    case 6: rsp.setSegment(b(c, 10, 4), c.w1); break;
    case 8: rsp.setFog(static_cast<std::int16_t>(c.w1 >> 16), static_cast<std::int16_t>(c.w1 & 0xFFFFu)); break;
    case 10: rsp.setLightColor(static_cast<std::uint8_t>(offset >> 5), c.w1); break;
    case 12:
        // Vertices take 40 bytes each in this offset: 136 is slot 3, byte 16.
        rsp.modifyVertex(static_cast<std::uint16_t>(offset / 40), static_cast<std::uint16_t>(offset % 40), c.w1);
        break;
    default: break;
    }
}

// Draws up to four triangles from 4-bit indices: w1 gives two per triangle and w0 the third. With
// w1 = 0x4321 and a low byte of 0x65 in w0 it draws (1, 2, 5) and (3, 4, 6). A zero w1 draws
// nothing.
void fourTriangles(State* state, DisplayList** cursor) {
    std::uint32_t a = (*cursor)->w1;
    std::uint32_t c = (*cursor)->w0;
    if (a == 0) {
        return;
    }
    for (;;) {
        state->rsp->drawIndexedTriangle(a & 0xFu, (a >> 4) & 0xFu, c & 0xFu);
        // Stops once no higher bits of w1 remain, so zero pairs at the top end the command, while
        // a zero pair below a used one is still drawn.
        if (a < 256) {
            break;
        }
        a >>= 8;
        c >>= 4;
    }
}

void setF3DConstants(GBI& gbi) {
    gbi.constants = {{GBIConstant::MtxProjection, 0x1}, {GBIConstant::MtxLoad, 0x2},
                     {GBIConstant::MtxPush, 0x4},       {GBIConstant::ShadingSmooth, 0x200},
                     {GBIConstant::CullFront, 0x1000},  {GBIConstant::CullBoth, 0x3000}};
}

// The push and projection bits trade places against F3D, so shared code such as the MatrixFloat
// command asks the table for a flag instead of using a literal.
void setF3DEX2Constants(GBI& gbi) {
    gbi.constants = {{GBIConstant::MtxProjection, 0x4}, {GBIConstant::MtxLoad, 0x2},
                     {GBIConstant::MtxPush, 0x1},       {GBIConstant::ShadingSmooth, 0x200000},
                     {GBIConstant::CullFront, 0x200},   {GBIConstant::CullBoth, 0x600}};
}

} // namespace gbi

using namespace gbi;

// Assigns the slots it knows and leaves the others as GBI::setupRDP filled them. The F3DZEX2 and
// L3DEX2 setups start from this table, so a change here reaches them too.
void GBI::setupF3DEX2(GBI& gbi) {
    setF3DEX2Constants(gbi);
    auto& h = gbi.handlers;
    h[0x01] = [](State* s, DisplayList** c) {
        // The command holds the count and the slot after the last one: count 3 with end 10 fills
        // slots 7 to 9.
        const std::uint32_t n = b(**c, 12, 8);
        const std::uint32_t end = b(**c, 1, 7);
        // An end slot below the count names no slot; the load is not made.
        if (end >= n) {
            s->rsp->setVertex((*c)->w1, n, end - n);
        }
    };
    h[0x02] = [](State* s, DisplayList** c) {
        s->rsp->modifyVertex(static_cast<std::uint16_t>(b(**c, 1, 15)), static_cast<std::uint16_t>(b(**c, 16, 8)),
                             (*c)->w1);
    };
    h[0x03] = &nothing;
    // Depends on an earlier 0xE1 command for state->rdpHalf1, and is given the cursor itself so
    // that a branch can move it.
    h[0x04] = [](State* s, DisplayList** c) {
        s->rsp->branchZ(s->rdpHalf1, static_cast<std::uint16_t>(b(**c, 1, 11)), (*c)->w1, c);
    };
    h[0x05] = [](State* s, DisplayList** c) { triangle7(s, (*c)->w0); };
    h[0x06] = [](State* s, DisplayList** c) {
        triangle7(s, (*c)->w0);
        triangle7(s, (*c)->w1);
    };
    h[0x07] = h[0x06];
    h[0x08] = &nothing;
    h[0xD5] = [](State* s, DisplayList** c) {
        const GBI* current = currentGBI(s);
        // Asked at run time because builds of one family share a single table, and matchGBI
        // rewrites the flag when the build changes.
        if (b(**c, 0, 8) == 1 && current != nullptr && current->special1MatrixUpdate == 1) {
            s->rsp->computeModelViewProjection();
        }
    };
    h[0xD6] = &nothing;
    h[0xD7] = [](State* s, DisplayList** c) {
        const DisplayList& d = **c;
        s->rsp->setTexture(static_cast<std::uint8_t>(b(d, 8, 3)), static_cast<std::uint8_t>(b(d, 11, 3)),
                           static_cast<std::uint8_t>(b(d, 1, 7)), static_cast<std::uint16_t>(d.w1 >> 16),
                           static_cast<std::uint16_t>(d.w1 & 0xFFFFu));
    };
    // w1 counts bytes and a matrix has 64: 128 pops two.
    h[0xD8] = [](State* s, DisplayList** c) { s->rsp->popMatrix((*c)->w1 >> 6); };
    h[0xD9] = [](State* s, DisplayList** c) { s->rsp->modifyGeometryMode(b(**c, 0, 24), (*c)->w1); };
    // The command stores the push bit inverted; flipping bit 0 gives it the MtxPush meaning from
    // setF3DEX2Constants, so parameter 0x02 becomes 0x03, load with push.
    h[0xDA] = [](State* s, DisplayList** c) { s->rsp->matrix((*c)->w1, b(**c, 0, 8) ^ 0x1u); };
    h[0xDB] = &f3dex2MoveWord;
    h[0xDC] = &f3dex2MoveMemory;
    h[0xDD] = &loadUCode;
    h[0xDE] = [](State* s, DisplayList** c) { displayList(s, c, b(**c, 16, 1) != 0); };
    h[0xDF] = &endDisplayList;
    h[0xE0] = &GBI::spNoOp;
    h[0xE1] = &rdpHalf1;
    h[0xE2] = [](State* s, DisplayList** c) {
        std::uint32_t length, shift;
        otherModeFields(**c, length, shift);
        s->rsp->setOtherModeLow(length, shift, (*c)->w1);
    };
    h[0xE3] = [](State* s, DisplayList** c) {
        std::uint32_t length, shift;
        otherModeFields(**c, length, shift);
        s->rsp->setOtherModeHigh(length, shift, (*c)->w1);
    };
    h[0xEF] = [](State* s, DisplayList** c) { s->rsp->setOtherMode(b(**c, 0, 24), (*c)->w1); };
    h[0xF1] = &rdpHalf2;
    installImages(gbi);
    gbi.taskReset = &clipRatioReset;
    gbi.listReset = &clipRatioReset;
}

void GBI::setupF3DZEX2(GBI& gbi) {
    setupF3DEX2(gbi);
    // Replaces the depth branch installed just before, so the base setup has to run first. The
    // vertex field is 7 bits wide here, not 11.
    gbi.handlers[0x04] = [](State* s, DisplayList** c) {
        s->rsp->branchW(s->rdpHalf1, static_cast<std::uint16_t>(b(**c, 1, 7)), (*c)->w1, c);
    };
}

void GBI::setupL3DEX2(GBI& gbi) {
    setupF3DEX2(gbi);
}

// Base for F3DEX and the three variants, which call it first and then overwrite single slots; a
// handler assigned here stays theirs unless they replace it.
void GBI::setupF3D(GBI& gbi) {
    setF3DConstants(gbi);
    auto& h = gbi.handlers;
    h[0x00] = &GBI::spNoOp;
    h[0x01] = [](State* s, DisplayList** c) { s->rsp->matrix((*c)->w1, b(**c, 16, 8)); };
    h[0x03] = &f3dMoveMemory;
    // The count is stored less one to fit 16 into 4 bits: 0xF0 in the second byte loads 16
    // vertices from slot 0.
    h[0x04] = [](State* s, DisplayList** c) { s->rsp->setVertex((*c)->w1, b(**c, 20, 4) + 1, b(**c, 16, 4)); };
    h[0x06] = [](State* s, DisplayList** c) { displayList(s, c, b(**c, 16, 1) != 0); };
    h[0x09] = &nothing;
    h[0xB3] = &rdpHalf2;
    h[0xB4] = &rdpHalf1;
    h[0xB5] = [](State* s, DisplayList** c) {
        // Indices are stored times ten. w1 = 0x000A141E decodes to 0, 1, 2, 3 and draws (0, 1, 2)
        // and (0, 2, 3), two triangles that share the edge from a to cc.
        const std::uint32_t w = (*c)->w1;
        const std::uint32_t a = ((w >> 24) & 0xFFu) / 10, bb = ((w >> 16) & 0xFFu) / 10;
        const std::uint32_t cc = ((w >> 8) & 0xFFu) / 10, d = (w & 0xFFu) / 10;
        s->rsp->drawIndexedTriangle(a, bb, cc);
        s->rsp->drawIndexedTriangle(a, cc, d);
    };
    h[0xB6] = [](State* s, DisplayList** c) { s->rsp->clearGeometryMode((*c)->w1); };
    h[0xB7] = [](State* s, DisplayList** c) { s->rsp->setGeometryMode((*c)->w1); };
    h[0xB8] = &endDisplayList;
    // Length and shift are stored plainly in this family, so otherModeFields must not be applied.
    h[0xB9] = [](State* s, DisplayList** c) { s->rsp->setOtherModeLow(b(**c, 0, 8), b(**c, 8, 8), (*c)->w1); };
    h[0xBA] = [](State* s, DisplayList** c) { s->rsp->setOtherModeHigh(b(**c, 0, 8), b(**c, 8, 8), (*c)->w1); };
    h[0xBB] = [](State* s, DisplayList** c) {
        const DisplayList& d = **c;
        s->rsp->setTexture(static_cast<std::uint8_t>(b(d, 8, 3)), static_cast<std::uint8_t>(b(d, 11, 3)),
                           static_cast<std::uint8_t>(b(d, 0, 8)), static_cast<std::uint16_t>(d.w1 >> 16),
                           static_cast<std::uint16_t>(d.w1 & 0xFFFFu));
    };
    h[0xBC] = &f3dMoveWord;
    h[0xBD] = [](State* s, DisplayList** c) {
        if ((*c)->w1 == 0) {
            s->rsp->popMatrix(1);
        }
    };
    h[0xBE] = &nothing;
    h[0xBF] = [](State* s, DisplayList** c) {
        const std::uint32_t w = (*c)->w1;
        s->rsp->drawIndexedTriangle(((w >> 16) & 0xFFu) / 10, ((w >> 8) & 0xFFu) / 10, (w & 0xFFu) / 10);
    };
    h[0xC0] = &nothing;
    installImages(gbi);
    gbi.taskReset = &f3dReset;
    gbi.listReset = nullptr;
}

void GBI::setupF3DEX(GBI& gbi) {
    setupF3D(gbi);
    auto& h = gbi.handlers;
    // Count and slot have wider fields than in F3D, and the slot is doubled: w0 = 0x04041000 loads
    // 4 vertices from slot 2.
    h[0x04] = [](State* s, DisplayList** c) { s->rsp->setVertex((*c)->w1, b(**c, 10, 6), b(**c, 17, 7)); };
    h[0xAF] = &loadUCode;
    h[0xB0] = [](State* s, DisplayList** c) {
        s->rsp->branchZ(s->rdpHalf1, static_cast<std::uint16_t>(b(**c, 1, 11)), (*c)->w1, c);
    };
    h[0xB1] = [](State* s, DisplayList** c) {
        triangle7(s, (*c)->w0);
        triangle7(s, (*c)->w1);
    };
    h[0xB2] = [](State* s, DisplayList** c) {
        s->rsp->modifyVertex(static_cast<std::uint16_t>(b(**c, 1, 15)), static_cast<std::uint16_t>(b(**c, 16, 8)),
                             (*c)->w1);
    };
    h[0xB5] = [](State* s, DisplayList** c) {
        const std::uint32_t w = (*c)->w1;
        const std::uint32_t a = (w >> 25) & 0x7Fu, bb = (w >> 17) & 0x7Fu, cc = (w >> 9) & 0x7Fu, d = (w >> 1) & 0x7Fu;
        s->rsp->drawIndexedTriangle(a, bb, cc);
        s->rsp->drawIndexedTriangle(a, cc, d);
    };
    h[0xBF] = [](State* s, DisplayList** c) { triangle7(s, (*c)->w1); };
    gbi.taskReset = &f3dReset;
    gbi.listReset = &f3dReset;
}

void GBI::setupGE007(GBI& gbi) {
    setupF3D(gbi);
    gbi.handlers[0xB1] = &fourTriangles;
    gbi.handlers[0xBD] = &f3dMoveWord;
}

void GBI::setupPD(GBI& gbi) {
    setupF3D(gbi);
    gbi.handlers[0x04] = [](State* s, DisplayList** c) {
        s->rsp->setVertexColorIndexed((*c)->w1, b(**c, 20, 4) + 1, b(**c, 16, 4));
    };
    gbi.handlers[0x07] = [](State* s, DisplayList** c) { s->rsp->setVertexColorBase((*c)->w1); };
    gbi.handlers[0xB1] = &fourTriangles;
}

void GBI::setupWaveRace(GBI& gbi) {
    setupF3D(gbi);
    auto& h = gbi.handlers;
    // Slots are stored times five in this variant: a byte of 15 is slot 3.
    h[0x04] = [](State* s, DisplayList** c) { s->rsp->setVertex((*c)->w1, b(**c, 9, 7), b(**c, 16, 8) / 5); };
    h[0xB1] = [](State* s, DisplayList** c) {
        for (std::uint32_t w : {(*c)->w0, (*c)->w1}) {
            s->rsp->drawIndexedTriangle(((w >> 16) & 0xFFu) / 5, ((w >> 8) & 0xFFu) / 5, (w & 0xFFu) / 5);
        }
    };
    // The half-word commands sit one opcode lower than in F3D. 0xB4 has to be cleared, since the
    // inherited handler would otherwise still overwrite rdpHalf1.
    h[0xB2] = &rdpHalf2;
    h[0xB3] = &rdpHalf1;
    h[0xB4] = &nothing;
    h[0xB5] = [](State* s, DisplayList** c) {
        const std::uint32_t w = (*c)->w1;
        const std::uint32_t a = ((w >> 24) & 0xFFu) / 5, bb = ((w >> 16) & 0xFFu) / 5;
        const std::uint32_t cc = ((w >> 8) & 0xFFu) / 5, d = (w & 0xFFu) / 5;
        s->rsp->drawIndexedTriangle(a, bb, cc);
        s->rsp->drawIndexedTriangle(a, cc, d);
    };
    h[0xBF] = [](State* s, DisplayList** c) {
        const std::uint32_t w = (*c)->w1;
        s->rsp->drawIndexedTriangle(((w >> 16) & 0xFFu) / 5, ((w >> 8) & 0xFFu) / 5, (w & 0xFFu) / 5);
    };
}

} // namespace Lanth
