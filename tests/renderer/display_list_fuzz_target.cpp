// The fuzz entry over display lists and raw RDP streams: the input becomes
// guest memory contents, segment bases and a list (or a stream cut into up to
// three calls), run through the synthetic F3DEX2 build or the 2D table, then
// handed to a screen update whose VI registers come from the input too.

#include "display_list_fixture.hpp"

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstring>

namespace {

constexpr std::uint32_t ListAt = 0x10000;
constexpr std::uint32_t MaxListBytes = 0x8000;

lanth_test::RendererCore& core() {
    static lanth_test::RendererCore* instance = [] {
        auto* made = new lanth_test::RendererCore();
        made->startTask();
        // Branches back to earlier commands would loop for ever, as on the console.
        made->interpreter->commandLimit = 4096;
        return made;
    }();
    return *instance;
}

// The 2D family's table, built the way recognition builds it.
Lanth::GBI& s2dexTable() {
    static Lanth::GBI table = [] {
        Lanth::GBI gbi;
        Lanth::GBI::setupRDP(gbi, true);
        Lanth::GBI::setupS2DEX2(gbi);
        return gbi;
    }();
    return table;
}

} // namespace

// Triangles recorded over all inputs, so a driver can tell the lists reach the emitters.
std::uint64_t lanthFuzzTriangles = 0;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size < 8) {
        return 0;
    }
    lanth_test::RendererCore& c = core();
    const std::uint8_t flags = data[0];
    const std::uint8_t extendedOpcode = data[1];
    const std::uint16_t cut1 = static_cast<std::uint16_t>(data[2] | (data[3] << 8));
    const std::uint16_t cut2 = static_cast<std::uint16_t>(data[4] | (data[5] << 8));
    data += 8;
    size -= 8;
    const std::size_t bytes = std::min<std::size_t>(size, MaxListBytes) & ~std::size_t{7};

    Lanth::State& state = *c.state;
    // A list may have loaded another microcode: every input starts a task of the known one.
    c.startTask();
    if ((flags & 8u) != 0) {
        c.interpreter->currentGBI = &s2dexTable();
        state.rsp->setGBI(s2dexTable());
    }
    // Segments point at copies of the input spread over guest memory, so
    // addresses the list names find commands, matrices and vertices.
    for (std::uint32_t s = 0; s < 16; s++) {
        state.rsp->setSegment(s, (s * 0x1F000u + (flags & 0xF0u) * 0x100u) % 0x1F0000u);
    }
    for (std::uint32_t copy = 0; copy < 4 && bytes > 0; copy++) {
        std::memcpy(c.rdram.data() + 0x40000 + copy * 0x30000, data, bytes);
    }
    state.setExtendedRDRAM((flags & 2u) != 0);
    if ((flags & 4u) != 0) {
        state.setExtendedOpcode(extendedOpcode);
    }

    if ((flags & 1u) == 0) {
        std::memcpy(c.rdram.data() + ListAt, data, bytes);
        // An end-list command after the input so most runs end on their own.
        c.list(static_cast<std::uint32_t>(ListAt + bytes), {lanth_test::f3dex2::endList()});
        c.run(ListAt);
    } else {
        const std::uint8_t* first = data;
        const std::uint8_t* end = data + std::min<std::size_t>(size, MaxListBytes);
        const std::size_t length = static_cast<std::size_t>(end - first);
        const std::size_t a = std::min<std::size_t>(cut1 % (length + 1), length);
        const std::size_t b = std::max(a, std::min<std::size_t>(cut2 % (length + 1), length));
        c.interpreter->processRDPLists(0, first, first + a);
        c.interpreter->processRDPLists(0, first + a, first + b);
        c.interpreter->processRDPLists(0, first + b, end);
    }
    const Lanth::DrawData& drawn = state.currentWorkload().drawData;
    lanthFuzzTriangles += drawn.triIndices.size() / 3 + drawn.rdpPositions.size() / 12;
    // Every input ends its workload, so nothing grows from one input to the next.
    state.fullSync();
    state.displayListStack.clear();
    Lanth::VI vi;
    std::memcpy(&vi, data, std::min(sizeof vi, size));
    state.updateScreen(vi, false);
    return 0;
}
