#pragma once

// The records the RSP writes into a workload's draw data, in the layout the
// vertex-processing shader reads them.

#include "lanth/math.hpp"

#include <cmath>
#include <cstdint>

namespace Lanth {

struct RSPViewport {
    float3 scale;
    float3 translate;
};

// A clip-space position on the screen of the viewport, in game pixels with y
// down; w is left 0.
inline float4 screenPosition(const float4& p, const RSPViewport& viewport) {
    return float4{p.x / p.w * viewport.scale.x + viewport.translate.x,
                  -p.y / p.w * viewport.scale.y + viewport.translate.y,
                  p.z / p.w * viewport.scale.z + viewport.translate.z, 0.0f};
}

// Whether a culling draw drops the triangle with screen corners a, b, c in the
// order it was stored: it turns the other way, or its turn cannot be told.
inline bool turnsAway(const float4& a, const float4& b, const float4& c) {
    const float cross = (b.y - a.y) * (c.x - a.x) - (c.y - a.y) * (b.x - a.x);
    return cross < 0.0f || std::isnan(cross);
}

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
