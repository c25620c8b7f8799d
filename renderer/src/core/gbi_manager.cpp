/*
 * Finds out which microcode a task uses by hashing its text and data in guest memory, and returns
 * a table of command handlers for it. The constructor fills the extended-command table and sorts
 * the database, which matchGBI relies on. A match picks a descriptor common to both segments and
 * uses one record per family; later matches in that family reuse the record and refresh its build
 * flags. dispatchExtended works beside this, through a table that the whole program shares, and
 * its multi-word handlers move the cursor themselves.
 */
#include "lanth/core/gbi_manager.hpp"

#include "lanth/core/interpreter.hpp"
#include "lanth/records/rdram.hpp"
#include "lanth/core/state.hpp"

#include <xxhash.h>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <memory>
#include <string_view>

namespace Lanth {

namespace {

using ExtendedTable = std::array<GBIFunction, static_cast<std::size_t>(GBIExtendedOp::Count)>;

// Static storage starts out empty, so an operation without a handler stays null and
// dispatchExtended skips it. Each new manager writes the same entries again.
ExtendedTable& extendedTable() {
    static ExtendedTable table{};
    return table;
}

struct StateDeleter {
    void operator()(XXH3_state_t* s) const { XXH3_freeState(s); }
};

// Bytes of a segment that lie inside guest memory, up to wanted.
std::uint64_t available(std::uint64_t rdramSize, std::uint32_t address, std::uint64_t wanted) {
    // The address is tested first because the unsigned subtraction would wrap for one past the
    // end. With 0x800000 bytes of memory, address 0x7FFF00 and 0x1000 wanted, the result is 0x100.
    return address >= rdramSize ? 0 : std::min<std::uint64_t>(wanted, rdramSize - address);
}

// The row of the longest prefix that matches, or -1. Rows are sorted by size, so
// each size is hashed once, incrementally.
std::int64_t matchSegment(const std::vector<GBIDatabaseEntry>& rows, const std::uint8_t* rdram, std::uint64_t rdramSize,
                          std::uint32_t address) {
    std::unique_ptr<XXH3_state_t, StateDeleter> stream(XXH3_createState());
    if (stream == nullptr || XXH3_64bits_reset(stream.get()) == XXH_ERROR) {
        return -1;
    }
    const std::uint64_t limit = available(rdramSize, address, UINT64_MAX);
    std::uint64_t hashed = 0;
    std::uint64_t digest = XXH3_64bits_digest(stream.get());
    std::int64_t index = -1;
    for (std::size_t i = 0; i < rows.size(); i++) {
        const GBIDatabaseEntry& row = rows[i];
        if (row.size > limit) {
            // Past the end of guest memory: neither this row nor a longer one can match.
            break;
        }
        // Only the bytes beyond the last prefix are fed in: rows of 0x1000, 0x10B0 and 0x1390 take
        // 0x1000, 0xB0 and 0x2E0 bytes. Rows of equal size reuse the digest. Unsorted rows would
        // break this, since a shorter row after a longer one would be compared with the longer
        // prefix's digest.
        if (row.size > hashed) {
            XXH3_64bits_update(stream.get(), rdram + address + hashed, row.size - hashed);
            digest = XXH3_64bits_digest(stream.get());
            hashed = row.size;
        }
        if (row.hash == digest) {
            // The scan goes on after a hit, so a longer match replaces a shorter one and, at equal
            // size, the later row wins.
            index = static_cast<std::int64_t>(i);
        }
        if (row.hash == GBIDatabaseEntry::ProbeHash) {
            std::printf("HASH: 0x%016llXULL SIZE: 0x%X\n", static_cast<unsigned long long>(digest),
                        static_cast<unsigned>(hashed));
        }
    }
    return index;
}

unsigned long long prefixHash(const std::uint8_t* rdram, std::uint64_t rdramSize, std::uint32_t address,
                              std::uint32_t length) {
    const std::uint64_t bytes = available(rdramSize, address, length);
    // The length may have been cut at the end of guest memory, so the hash can cover fewer bytes
    // than the length printed beside it. With nothing left, no pointer outside memory is formed.
    return XXH3_64bits(bytes == 0 ? nullptr : rdram + address, bytes);
}

// Indexed by the numeric value of GBIUCode, so the order has to follow that enum. A null entry
// gets no setup beyond GBI::setupRDP.
void (*const setups[GBIUCodeCount])(GBI&) = {
    nullptr,          nullptr,           &GBI::setupF3D,     &GBI::setupGE007, &GBI::setupPD,     &GBI::setupWaveRace,
    &GBI::setupF3DEX, &GBI::setupF3DEX2, &GBI::setupF3DZEX2, &GBI::setupS2DEX, &GBI::setupS2DEX2, &GBI::setupL3DEX2,
};

} // namespace

// A null argument selects the shared shipped database. One passed in is kept by pointer and sorted
// in place, so it has to outlive the manager.
GBIManager::GBIManager(GBIDatabase* db) : database(db != nullptr ? db : &GBIDatabase::shipped()) {
    fillExtendedTable();
    database->sortBySize();
}

// Gives null when either segment is unknown or the two have no descriptor in common. The pointer
// refers to the record of the family, so two builds of one family give the same address and the
// later match decides its flags.
GBI* GBIManager::matchGBI(const std::uint8_t* rdram, std::uint64_t rdramSize, std::uint32_t textAddress,
                          std::uint32_t dataAddress) {
    const std::int64_t ti = matchSegment(database->textEntries, rdram, rdramSize, textAddress);
    const std::int64_t di = matchSegment(database->dataEntries, rdram, rdramSize, dataAddress);
    if (ti < 0 || di < 0) {
        std::fprintf(stderr,
                     "Unable to find a matching GBI in the current database. This game is not supported in HLE.\n");
        printUCodeInfo(rdram, rdramSize, dataAddress);
        for (std::uint32_t length : {0x1000u, 0x13A0u, 0x1408u}) {
            std::fprintf(stderr, "[qzv][gbi] texthash(len=0x%X)=0x%016llXULL text=0x%X\n", length,
                         prefixHash(rdram, rdramSize, textAddress, length), textAddress);
        }
        for (std::uint32_t length : {0x420u, 0x800u}) {
            std::fprintf(stderr, "[qzv][gbi] datahash(len=0x%X)=0x%016llXULL data=0x%X\n", length,
                         prefixHash(rdram, rdramSize, dataAddress, length), dataAddress);
        }
        return nullptr;
    }
    const GBIDatabaseEntry& textRow = database->textEntries[static_cast<std::size_t>(ti)];
    const GBIDatabaseEntry& dataRow = database->dataEntries[static_cast<std::size_t>(di)];
    const GBIDescriptor* candidate = nullptr;
    // Comparing pointers is enough, because GBIDatabase::row takes candidates from one descriptor
    // list. Without a break the last shared one wins: text candidates A, B, C against data
    // candidates B, C give C.
    for (const GBIDescriptor* descriptor : textRow.candidates) {
        if (std::find(dataRow.candidates.begin(), dataRow.candidates.end(), descriptor) != dataRow.candidates.end()) {
            candidate = descriptor;
        }
    }
    if (candidate == nullptr) {
        std::fprintf(stderr, "Unable to find a GBI that is shared between the text and data segment. Is the GBI "
                             "database configured incorrectly?\n");
        return nullptr;
    }
    const auto family = static_cast<std::uint32_t>(candidate->ucode);
    GBI& record = gbis[family];
    // Unsupported doubles as the mark of a record not yet filled. A descriptor that is itself
    // Unsupported leaves that mark in place, so its record is filled again on each match.
    if (record.ucode == GBIUCode::Unsupported) {
        std::fprintf(stderr, "[qzv][gbi] matched ucode: name='%s' enum=%d (text=0x%X data=0x%X)\n", candidate->name,
                     static_cast<int>(family), textAddress, dataAddress);
        record.ucode = candidate->ucode;
        // The family setup comes second so that its handlers replace the general ones in the slots
        // both assign.
        GBI::setupRDP(record, true);
        if (setups[family] != nullptr) {
            setups[family](record);
        }
    }
    // These belong to the build, not the family, and are therefore written on each match. Going
    // from "F3DEX2.fifo 2.08" to "F3DEX2.NoN.fifo 2.08" keeps the handlers but turns noN from 0 to
    // 1.
    record.noN = candidate->noN;
    record.special1MatrixUpdate = candidate->special1MatrixUpdate;
    record.pointLighting = candidate->pointLighting;
    return &record;
}

// The ucode field tells whether the record has been filled, so setup runs on the first call and
// later calls return the same record.
GBI* GBIManager::getRDPGBI() {
    GBI& record = gbis[static_cast<std::uint32_t>(GBIUCode::RDP)];
    if (record.ucode != GBIUCode::RDP) {
        record.ucode = GBIUCode::RDP;
        GBI::setupRDP(record, false);
    }
    return &record;
}

// Diagnostic output for an unmatched microcode: looks for a name beginning with "RSP" in the first
// 2048 bytes of the data and estimates sizes from fixed positions. It changes no state.
void GBIManager::printUCodeInfo(const std::uint8_t* rdram, std::uint64_t rdramSize, std::uint32_t dataAddress) {
    char buffer[2048] = {};
    const auto bytes = static_cast<std::uint32_t>(available(rdramSize, dataAddress, sizeof buffer));
    for (std::uint32_t i = 0; i < bytes; i++) {
        // Guest words are held with their bytes reversed, so text bytes 0, 1, 2, 3 are read from
        // 3, 2, 1, 0. The flip acts on the whole guest address, not on the index.
        buffer[i] = static_cast<char>(rdram[(static_cast<std::uint64_t>(dataAddress) + i) ^ 3u]);
    }
    const std::string_view text(buffer, bytes);
    const std::size_t start = text.find("RSP");
    if (start == std::string_view::npos) {
        return;
    }
    std::size_t end = start;
    // Bytes up to 10, such as zero and line feed, end the name. The cast keeps bytes above 127
    // from comparing as negative where char is signed.
    while (end < text.size() && static_cast<unsigned char>(text[end]) > 10) {
        end++;
    }
    const std::string_view name = text.substr(start, end - start);
    std::fprintf(stderr, "Detected name in data: %.*s\n", static_cast<int>(name.size()), name.data());
    if (name.size() <= 4) {
        return;
    }
    auto word = [&](std::uint32_t offset) -> std::uint32_t {
        const std::uint64_t at = static_cast<std::uint64_t>(dataAddress) + offset;
        return at + 4 <= rdramSize ? Rdram::wordAt(rdram, at) : 0;
    };
    auto half = [&](std::uint32_t offset) -> std::uint32_t {
        const std::uint64_t at = static_cast<std::uint64_t>(dataAddress) + offset;
        return at + 2 <= rdramSize ? Rdram::halfAt(rdram, at) : 0;
    };
    // The version test accepts "2." anywhere in the name. A name with "2." but without F3DEX, or
    // an S2DEX name without "2.", gets no size line.
    const bool version2 = name.find("2.") != std::string_view::npos;
    if (name.find("F3DEX") != std::string_view::npos && version2) {
        std::fprintf(stderr, "Detected text size is 0x%X\n", word(0x410) + half(0x414) + 1);
        std::fprintf(stderr, "Estimated data size is 0x%X\n", half(0x380));
    } else if (!version2 && name.find("S2DEX") == std::string_view::npos) {
        std::fprintf(stderr, "Detected text size is 0x%X\n", word(0x31C) + half(0x320) + 1);
    }
}

void GBIManager::dispatchExtended(State* state, DisplayList** cursor) {
    const std::uint32_t index = (*cursor)->w0Bits(0, 24);
    const ExtendedTable& table = extendedTable();
    // The index has 24 bits, far more than the table, so the bound is checked before the lookup.
    // An unknown operation leaves the cursor where it is and so skips no extra words.
    if (index >= table.size() || table[index] == nullptr) {
        return;
    }
    table[index](state, cursor);
}

namespace {

// Low half as a signed number: 0xFFFC gives -4. For the high half the caller shifts first.
std::int16_t s16(std::uint32_t value) {
    return static_cast<std::int16_t>(value & 0xFFFFu);
}

// The next command of a multi-word extended command.
const DisplayList& next(DisplayList** cursor) {
    // Moves before reading, so the cursor ends on the last command the handler consumed. Two calls
    // inside one argument list would have no fixed order, so handlers that need several commands
    // store each in a variable first.
    ++*cursor;
    return **cursor;
}

RectAlignment alignment(std::uint32_t left, std::uint32_t right) {
    RectAlignment a;
    a.leftOrigin = static_cast<std::uint16_t>(left);
    a.rightOrigin = static_cast<std::uint16_t>(right);
    return a;
}

void rectOffsets(RectAlignment& a, const DisplayList& c) {
    a.ulxOffset = s16(c.w0 >> 16);
    a.ulyOffset = s16(c.w0);
    a.lrxOffset = s16(c.w1 >> 16);
    a.lryOffset = s16(c.w1);
}

void matrixGroup(State* state, DisplayList** cursor, std::uint8_t edit) {
    const std::uint32_t id = (*cursor)->w1;
    const DisplayList& c = next(cursor);
    auto f = [&c](std::uint32_t shift, std::uint32_t width) {
        return static_cast<std::uint8_t>(c.w0Bits(shift, width));
    };
    // The arguments follow the parameter order of pushMatrixGroup, not the bit order: bits 22 and
    // 24 are used before 17. Sorting the reads by position would hand values to the wrong
    // parameters.
    state->rsp->pushMatrixGroup(id, f(0, 1), f(1, 1), f(2, 1), f(3, 2), f(5, 2), f(7, 2), f(9, 2), f(11, 2), f(13, 2),
                                f(22, 2), f(15, 2), f(24, 2), f(17, 2), f(20, 2), f(19, 1), edit, edit);
}

} // namespace

void GBIManager::fillExtendedTable() {
    ExtendedTable& t = extendedTable();
    using Op = GBIExtendedOp;
    auto at = [&t](Op op) -> GBIFunction& { return t[static_cast<std::size_t>(op)]; };
    at(Op::Noop) = [](State*, DisplayList**) {};
    at(Op::Noop1) = [](State*, DisplayList**) {};
    at(Op::TexRect) = [](State* state, DisplayList** cursor) {
        const DisplayList c0 = **cursor;
        const DisplayList c1 = next(cursor);
        const DisplayList c2 = next(cursor);
        state->rdp->texRectAligned(s16(c1.w0 >> 16), s16(c1.w0), s16(c1.w1 >> 16), s16(c1.w1),
                                   static_cast<std::uint8_t>(c0.w1Bits(0, 3)), s16(c2.w0 >> 16), s16(c2.w0),
                                   s16(c2.w1 >> 16), s16(c2.w1), c0.w1Bits(7, 1) != 0,
                                   alignment(c0.w1Bits(3, 12), c0.w1Bits(15, 12)));
    };
    at(Op::FillRect) = [](State* state, DisplayList** cursor) {
        const DisplayList c0 = **cursor;
        const DisplayList c1 = next(cursor);
        state->rdp->fillRectAligned(s16(c1.w0 >> 16), s16(c1.w0), s16(c1.w1 >> 16), s16(c1.w1),
                                    alignment(c0.w1Bits(0, 12), c0.w1Bits(12, 12)));
    };
    at(Op::SetViewport) = [](State* state, DisplayList** cursor) {
        // Taken from the first command, so it must be read before next moves on.
        const auto origin = static_cast<std::uint16_t>((*cursor)->w1Bits(0, 12));
        state->rsp->loadViewport(next(cursor).w1, origin, 0, 0);
    };
    at(Op::SetScissor) = [](State* state, DisplayList** cursor) {
        const DisplayList c0 = **cursor;
        const DisplayList c1 = next(cursor);
        state->rdp->setScissorAligned(static_cast<std::uint8_t>(c0.w1Bits(0, 2)), s16(c1.w0 >> 16), s16(c1.w0),
                                      s16(c1.w1 >> 16), s16(c1.w1), alignment(c0.w1Bits(2, 12), c0.w1Bits(14, 12)));
    };
    at(Op::SetRectAlign) = [](State* state, DisplayList** cursor) {
        RectAlignment a = alignment((*cursor)->w1Bits(0, 12), (*cursor)->w1Bits(12, 12));
        rectOffsets(a, next(cursor));
        state->rdp->setRectAlignment(a);
    };
    at(Op::SetViewportAlign) = [](State* state, DisplayList** cursor) {
        const auto origin = static_cast<std::uint16_t>((*cursor)->w1Bits(0, 12));
        const DisplayList& c1 = next(cursor);
        state->rsp->setViewportOrigin(origin, s16(c1.w0 >> 16), s16(c1.w0));
    };
    at(Op::SetScissorAlign) = [](State* state, DisplayList** cursor) {
        RectAlignment a = alignment((*cursor)->w1Bits(0, 12), (*cursor)->w1Bits(12, 12));
        rectOffsets(a, next(cursor));
        const DisplayList& c2 = next(cursor);
        // Bounds are read unsigned, unlike the offsets: 0xFFFF is 65535 here and would be -1
        // through s16.
        a.minX = static_cast<std::int32_t>(c2.w0Bits(16, 16));
        a.minY = static_cast<std::int32_t>(c2.w0Bits(0, 16));
        a.maxX = static_cast<std::int32_t>(c2.w1Bits(16, 16));
        a.maxY = static_cast<std::int32_t>(c2.w1Bits(0, 16));
        state->rdp->setScissorAlignment(a);
    };
    at(Op::SetRefreshRate) = [](State* state, DisplayList** cursor) {
        state->setRefreshRateOverride(static_cast<std::uint16_t>((*cursor)->w1Bits(0, 16)));
    };
    at(Op::VertexTestZ) = [](State* state, DisplayList** cursor) {
        state->rsp->recordVertexTest(static_cast<std::uint8_t>((*cursor)->w1Bits(0, 8)));
    };
    at(Op::EndVertexTestZ) = [](State* state, DisplayList**) { state->rsp->drawVertexTest(); };
    at(Op::MatrixGroup) = [](State* state, DisplayList** cursor) { matrixGroup(state, cursor, 0); };
    at(Op::PopMatrixGroup) = [](State* state, DisplayList** cursor) {
        state->rsp->popMatrixGroup(static_cast<std::uint8_t>((*cursor)->w1Bits(0, 8)), 0);
    };
    at(Op::SetFlagBit0) = [](State* state, DisplayList** cursor) {
        state->rdp->setExtendedFlagBit0((*cursor)->w1Bits(0, 1) != 0);
    };
    at(Op::SetFlagBits1To2) = [](State* state, DisplayList** cursor) {
        state->rdp->setExtendedFlagBits1To2((*cursor)->w1Bits(0, 2));
    };
    at(Op::SetFlagBit3) = [](State* state, DisplayList** cursor) {
        state->rdp->setExtendedFlagBit3((*cursor)->w1Bits(0, 1) != 0);
    };
    at(Op::ForceBranch) = [](State* state, DisplayList** cursor) {
        state->rsp->setForceBranch(static_cast<std::uint8_t>((*cursor)->w1Bits(0, 1)));
    };
    at(Op::SetRenderToRAM) = [](State* state, DisplayList** cursor) {
        state->setRenderToRAMOverride(static_cast<std::int8_t>((*cursor)->w1Bits(0, 1)));
    };
    at(Op::EditMatrixGroup) = [](State* state, DisplayList** cursor) { matrixGroup(state, cursor, 1); };
    at(Op::Vertex) = [](State* state, DisplayList** cursor) {
        // Count, in bits 8 to 15, and destination, in bits 0 to 7, sit in the first command; the
        // address comes from the second.
        const std::uint32_t count = (*cursor)->w1Bits(8, 8);
        const std::uint32_t destination = (*cursor)->w1Bits(0, 8);
        state->rsp->setVertexWithPrevious(next(cursor).w1, count, destination);
    };
    // The push and pop operations here take a single command and read no operands. A list has to
    // keep them balanced itself, as nothing in these handlers pairs a pop with its push.
    at(Op::PushViewport) = [](State* state, DisplayList**) { state->rsp->pushViewport(); };
    at(Op::PopViewport) = [](State* state, DisplayList**) { state->rsp->popViewport(); };
    at(Op::PushScissor) = [](State* state, DisplayList**) { state->rdp->pushScissor(); };
    at(Op::PopScissor) = [](State* state, DisplayList**) { state->rdp->popScissor(); };
    at(Op::PushOtherMode) = [](State* state, DisplayList**) { state->rsp->pushOtherMode(); };
    at(Op::PopOtherMode) = [](State* state, DisplayList**) { state->rsp->popOtherMode(); };
    at(Op::PushCombine) = [](State* state, DisplayList**) { state->rdp->pushCombine(); };
    at(Op::PopCombine) = [](State* state, DisplayList**) { state->rdp->popCombine(); };
    at(Op::PushProjectionMatrix) = [](State* state, DisplayList**) { state->rsp->pushProjectionMatrix(); };
    at(Op::PopProjectionMatrix) = [](State* state, DisplayList**) { state->rsp->popProjectionMatrix(); };
    at(Op::PushEnvColor) = [](State* state, DisplayList**) { state->rdp->pushEnvColor(); };
    at(Op::PopEnvColor) = [](State* state, DisplayList**) { state->rdp->popEnvColor(); };
    at(Op::PushBlendColor) = [](State* state, DisplayList**) { state->rdp->pushBlendColor(); };
    at(Op::PopBlendColor) = [](State* state, DisplayList**) { state->rdp->popBlendColor(); };
    at(Op::PushFogColor) = [](State* state, DisplayList**) { state->rdp->pushFogColor(); };
    at(Op::PopFogColor) = [](State* state, DisplayList**) { state->rdp->popFogColor(); };
    at(Op::PushFillColor) = [](State* state, DisplayList**) { state->rdp->pushFillColor(); };
    at(Op::PopFillColor) = [](State* state, DisplayList**) { state->rdp->popFillColor(); };
    at(Op::PushPrimColor) = [](State* state, DisplayList**) { state->rdp->pushPrimColor(); };
    at(Op::PopPrimColor) = [](State* state, DisplayList**) { state->rdp->popPrimColor(); };
    at(Op::PushGeometryMode) = [](State* state, DisplayList**) { state->rsp->pushGeometryMode(); };
    at(Op::PopGeometryMode) = [](State* state, DisplayList**) { state->rsp->popGeometryMode(); };
    at(Op::SetDitherNoiseStrength) = [](State* state, DisplayList** cursor) {
        // Fixed point with ten fraction bits: 512 is 0.5 and 1024 is 1.0.
        state->setDitherNoiseStrength(static_cast<float>((*cursor)->w1Bits(0, 16)) / 1024.0f);
    };
    at(Op::SetExtendedRDRAM) = [](State* state, DisplayList** cursor) {
        state->setExtendedRDRAM((*cursor)->w1Bits(0, 1) != 0);
    };
    at(Op::SetProjectionCorrection) = [](State* state, DisplayList** cursor) {
        state->rsp->setProjectionCorrection((*cursor)->w1);
    };
    at(Op::SetViewCorrection) = [](State* state, DisplayList** cursor) {
        state->rsp->setViewCorrection((*cursor)->w1);
    };
    at(Op::SetNearClipping) = [](State* state, DisplayList** cursor) {
        // noN is the opposite of near clipping, so the bit is inverted: 1 in the command clears
        // it.
        state->rsp->setNoN((*cursor)->w1Bits(0, 1) == 0 ? 1 : 0);
    };
    at(Op::MatrixFloat) = [](State* state, DisplayList** cursor) {
        std::uint32_t params = (*cursor)->w1Bits(0, 8);
        const Interpreter* interpreter = state->context.interpreter;
        if (interpreter != nullptr && interpreter->currentGBI != nullptr) {
            // The push bit is stored inverted, as in the F3DEX2 matrix command, but its position
            // depends on the active table: 0x1 for F3DEX2, 0x4 for F3D. Parameter 0x02 thus
            // becomes 0x03 or 0x06. Without a table the value passes unchanged.
            params ^= interpreter->currentGBI->constant(GBIConstant::MtxPush);
        }
        state->rsp->matrixFloat(next(cursor).w1, params);
    };
    at(Op::SetFloatVertexSource) = [](State* state, DisplayList** cursor) {
        const auto enabled = static_cast<std::uint8_t>((*cursor)->w1Bits(0, 1));
        const std::uint32_t slot = (*cursor)->w1Bits(1, 4);
        // The second command is consumed before the slot is checked, so a rejected slot (2 to 15)
        // does not leave it to be run as a command of its own.
        const DisplayList& c1 = next(cursor);
        if (slot < 2) {
            state->rsp->setFloatVertexSource(enabled, slot, c1.w0, c1.w1);
        }
    };
    at(Op::SetTexcoordParameters) = [](State* state, DisplayList** cursor) {
        // Signed steps of a quarter: 0xFFFE is -2 and gives -0.5.
        state->setTexcoordParameters(s16((*cursor)->w1 >> 16) * 0.25f, s16((*cursor)->w1) * 0.25f);
    };
    at(Op::SetRectExtendedMode) = [](State* state, DisplayList** cursor) {
        state->rdp->setRectExtendedMode(static_cast<std::uint8_t>((*cursor)->w1Bits(0, 2)));
    };
}

} // namespace Lanth
