#pragma once

// Recognises a task's microcode by hashing its text and data segments against
// the database and hands out the command table of its family, built on first
// use; also owns the raw RDP table and the extended command dispatch.

#include "lanth/core/gbi.hpp"
#include "lanth/core/gbi_database.hpp"

#include <array>
#include <cstdint>

namespace Lanth {

// The 52 extended commands.
enum class GBIExtendedOp : std::uint32_t {
    Noop,
    Noop1,
    TexRect,
    FillRect,
    SetViewport,
    SetScissor,
    SetRectAlign,
    SetViewportAlign,
    SetScissorAlign,
    SetRefreshRate,
    VertexTestZ,
    EndVertexTestZ,
    MatrixGroup,
    PopMatrixGroup,
    SetFlagBit0,
    SetFlagBits1To2,
    SetFlagBit3,
    ForceBranch,
    SetRenderToRAM,
    EditMatrixGroup,
    Vertex,
    PushViewport,
    PopViewport,
    PushScissor,
    PopScissor,
    PushOtherMode,
    PopOtherMode,
    PushCombine,
    PopCombine,
    PushProjectionMatrix,
    PopProjectionMatrix,
    PushEnvColor,
    PopEnvColor,
    PushBlendColor,
    PopBlendColor,
    PushFogColor,
    PopFogColor,
    PushFillColor,
    PopFillColor,
    PushPrimColor,
    PopPrimColor,
    PushGeometryMode,
    PopGeometryMode,
    SetDitherNoiseStrength,
    SetExtendedRDRAM,
    SetProjectionCorrection,
    SetViewCorrection,
    SetNearClipping,
    MatrixFloat,
    SetFloatVertexSource,
    SetTexcoordParameters,
    SetRectExtendedMode,
    Count
};

class GBIManager {
public:
    // The database is the shipped one unless a caller brings its own; it must
    // outlive the manager.
    explicit GBIManager(GBIDatabase* database = nullptr);

    // The addresses are physical and already masked; segments beyond the guest
    // memory's size are not read.
    GBI* matchGBI(const std::uint8_t* rdram, std::uint64_t rdramSize, std::uint32_t textAddress,
                  std::uint32_t dataAddress);
    GBI* getRDPGBI();
    GBI& gbi(GBIUCode ucode) { return gbis[static_cast<std::uint32_t>(ucode)]; }

    static GBIFunction getExtendedDispatcher() { return &dispatchExtended; }
    static void dispatchExtended(State* state, DisplayList** cursor);
    static void fillExtendedTable();
    static void printUCodeInfo(const std::uint8_t* rdram, std::uint64_t rdramSize, std::uint32_t dataAddress);

    std::array<GBI, GBIUCodeCount> gbis;

private:
    GBIDatabase* database;
};

} // namespace Lanth
