// Encodes a render target into a guest-memory image, in the guest's byte
// order. DEPTH encodes depth words; DEPTH_MS reads sample 0 of a multisampled
// depth target.

#include "pixel_formats.hlsli"

[[vk::push_constant]] ConstantBuffer<FbCommonCB> gConstants;
[[vk::binding(1, 0)]] RWBuffer<uint> gOutput;
#if defined(DEPTH_MS)
[[vk::binding(0, 1)]] Texture2DMS<float4> gInput;
#else
[[vk::binding(0, 1)]] Texture2D<float4> gInput;
#endif

[numthreads(8, 8, 1)]
void CSMain(uint3 id : SV_DispatchThreadID) {
    if (any(id.xy >= gConstants.resolution)) {
        return;
    }
    uint2 pixel = gConstants.offset + id.xy;
    uint index = pixel.y * gConstants.resolution.x + pixel.x;
#if defined(DEPTH_MS)
    gOutput[index] = swapPixelBytes(encodeDepth(gInput.Load(int2(pixel), 0).r), Siz16);
#elif defined(DEPTH)
    gOutput[index] = swapPixelBytes(encodeDepth(gInput.Load(int3(pixel, 0)).r), Siz16);
#else
    float4 color = gInput.Load(int3(pixel, 0));
    uint fmt = gConstants.fmt;
    uint siz = gConstants.siz;
    uint dither = transferDither(gConstants.ditherPattern, pixel, gConstants.ditherRandomSeed, index);
    uint value = 0;
    if (siz == Siz8) {
        value = encode8Bit(color, fmt, (pixel.x & 1u) != 0);
    } else if (siz == Siz16 && fmt == FmtRGBA) {
        value = encodeRGBA5551(color, dither, gConstants.usesHDR != 0);
    } else if (siz == Siz32 && fmt == FmtRGBA) {
        value = encodeRGBA32(color);
    }
    gOutput[index] = swapPixelBytes(value, siz);
#endif
}
