#pragma once

// The records the RSP writes into a workload's draw data, in the layout the
// vertex-processing shader reads them.

#include "lanth/math.hpp"

#include <cstdint>

namespace Lanth {

struct RSPViewport {
    float3 scale;
    float3 translate;
};

struct RSPFog {
    float mul = 0.0f;
    float offset = 0.0f;
};

struct RSPLight {
    float3 posDir;
    float3 col;
    float3 colc;
    std::uint32_t kc = 0;
    std::uint32_t kl = 0;
    std::uint32_t kq = 0;
};

struct RSPLookAt {
    float3 x;
    float3 y;
};

static_assert(sizeof(RSPViewport) == 24);
static_assert(sizeof(RSPFog) == 8);
static_assert(sizeof(RSPLight) == 48);
static_assert(sizeof(RSPLookAt) == 24);

} // namespace Lanth
