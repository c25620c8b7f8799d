#pragma once

// One microcode family's command table: a handler per opcode byte, the reset
// operations a task or a list runs on selecting it, and the family's constants.

#include "lanth/core/display_list.hpp"

#include <array>
#include <cstdint>
#include <unordered_map>

namespace Lanth {

class State;

// Microcode families; the value is also the family's index in the manager.
enum class GBIUCode : std::uint32_t {
    Unsupported = 0,
    RDP = 1,
    F3D = 2,
    F3DGE007 = 3,
    F3DPD = 4,
    F3DWaveRace = 5,
    F3DEX = 6,
    F3DEX2 = 7,
    F3DZEX2 = 8,
    S2DEX = 9,
    S2DEX2 = 10,
    L3DEX2 = 11,
};
inline constexpr std::uint32_t GBIUCodeCount = 12;

enum class GBIConstant : std::uint32_t {
    MtxProjection,
    MtxLoad,
    MtxPush,
    ShadingSmooth,
    CullFront,
    CullBoth,
};

// A handler runs with the cursor on its command; it may move the cursor over the
// commands it consumes, to (target - 8) to continue at target, or to null to end
// the list.
using GBIFunction = void (*)(State* state, DisplayList** cursor);
using GBIReset = void (*)(State* state);

// The signature in bits 0-23 of a no-op command's first word that marks the
// extended command protocol.
inline constexpr std::uint32_t GBI_EXTENDED_SIGNATURE = 0x4C4E54u;

struct GBI {
    GBIUCode ucode = GBIUCode::Unsupported;
    GBIReset taskReset = nullptr;
    GBIReset listReset = nullptr;
    std::array<GBIFunction, 256> handlers{};
    std::unordered_map<GBIConstant, std::uint32_t> constants;
    std::uint8_t noN = 0;
    std::uint8_t special1MatrixUpdate = 0;
    std::uint8_t pointLighting = 0;

    std::uint32_t constant(GBIConstant key) const;

    // The RDP commands, at (raw opcode | 0xC0) for display lists or at the raw
    // opcode (with the eight triangle commands) for raw streams.
    static void setupRDP(GBI& gbi, bool displayListNumbering);
    static void setupF3D(GBI& gbi);
    static void setupGE007(GBI& gbi);
    static void setupPD(GBI& gbi);
    static void setupWaveRace(GBI& gbi);
    static void setupF3DEX(GBI& gbi);
    static void setupF3DEX2(GBI& gbi);
    static void setupF3DZEX2(GBI& gbi);
    static void setupL3DEX2(GBI& gbi);
    static void setupS2DEX(GBI& gbi);
    static void setupS2DEX2(GBI& gbi);

    // Performs the texture load of a 24-byte texture-load record (host word
    // order) unless its status word already holds its flag.
    static void loadObjectTexture(State* state, const std::uint8_t* record);

    // The microcode's no-op command, which carries the extended protocol's signature.
    static void spNoOp(State* state, DisplayList** cursor);
    // Draws one raw RDP triangle; returns the pointer just after the command.
    static const std::uint8_t* drawRawTriangle(State* state, const std::uint8_t* command);
};

} // namespace Lanth
