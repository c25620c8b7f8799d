// Decodes a guest-memory image into the change textures. With COMPARE, only
// pixels that differ from the current image are written and counted.

#include "pixel_formats.hlsli"

[[vk::push_constant]] ConstantBuffer<FbCommonCB> gConstants;
[[vk::binding(1, 0)]] Buffer<uint> gNewInput;
#ifdef COMPARE
[[vk::binding(2, 0)]] Buffer<uint> gCurInput;
[[vk::binding(3, 0)]] RWStructuredBuffer<uint> gOutputCount;
#endif
[[vk::binding(0, 1)]] RWTexture2D<float4> gOutputChangeColor;
// Four components: the slot may hold a colour scratch texture, whose format
// has four, though only depth images are written through it.
[[vk::binding(1, 1)]] RWTexture2D<float4> gOutputChangeDepth;
[[vk::binding(2, 1)]] RWTexture2D<uint> gOutputChangeBoolean;

float4 decodeColor(uint value, uint fmt, uint siz) {
    if (fmt == FmtRGBA && siz == Siz16) {
        return decodeRGBA5551(value);
    }
    if (fmt == FmtRGBA && siz == Siz32) {
        return decodeRGBA32(value);
    }
    if (siz == Siz8) {
        return decode8Bit(value);
    }
    return 0.0;
}

[numthreads(8, 8, 1)]
void CSMain(uint3 id : SV_DispatchThreadID) {
    if (any(id.xy >= gConstants.resolution)) {
        return;
    }
    uint index = id.y * gConstants.resolution.x + id.x;
    uint2 pixel = gConstants.offset + id.xy;
    uint raw = gNewInput[index];
#ifdef COMPARE
    if (raw == gCurInput[index]) {
        gOutputChangeBoolean[pixel] = 0;
        return;
    }
#endif
    uint value = swapPixelBytes(raw, gConstants.siz);
    if (gConstants.fmt == FmtDepth) {
        gOutputChangeDepth[pixel] = float4(decodeDepth(value), 0.0, 0.0, 0.0);
    } else {
        gOutputChangeColor[pixel] = decodeColor(value, gConstants.fmt, gConstants.siz);
    }
    gOutputChangeBoolean[pixel] = 1;
#ifdef COMPARE
    InterlockedAdd(gOutputCount[0], 1u);
#endif
}
