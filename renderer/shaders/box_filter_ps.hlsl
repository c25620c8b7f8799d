// Downsamples by averaging each output pixel's block of input texels. A pixel
// pass over the whole output: on a device that runs shaders on the CPU, a
// colour target's writes cost a fraction of a storage image's.

#include "fullscreen_input.hlsli"

struct BoxFilterCB {
    int2 Resolution;
    int2 ResolutionScale;
    int2 Misalignment;
};

[[vk::push_constant]] ConstantBuffer<BoxFilterCB> gConstants;
[[vk::binding(1, 0)]] Texture2D<float4> gInput;

float4 PSMain(float4 position : SV_Position, float2 uv : TEXCOORD0) : SV_Target {
    keepCoordinates(uv);
    int2 scale = gConstants.ResolutionScale;
    if (scale.x <= 0 || scale.y <= 0) {
        discard;
    }
    int2 origin = int2(position.xy) * scale + gConstants.Misalignment;
    int2 last = gConstants.Resolution - 1;
    if (scale.x == 2 && scale.y == 2) {
        // The usual filter unrolled, its texels added in the loop's order: a
        // device that runs shaders on the CPU pays for a loop of unknown length
        // several times the reads.
        int2 low = clamp(origin, int2(0, 0), last);
        int2 high = clamp(origin + 1, int2(0, 0), last);
        float4 block = gInput.Load(int3(low.x, low.y, 0)) + gInput.Load(int3(high.x, low.y, 0)) +
                       gInput.Load(int3(low.x, high.y, 0)) + gInput.Load(int3(high.x, high.y, 0));
        return block / 4.0;
    }
    float4 sum = 0.0;
    for (int j = 0; j < scale.y; j++) {
        for (int i = 0; i < scale.x; i++) {
            int2 texel = clamp(origin + int2(i, j), int2(0, 0), last);
            sum += gInput.Load(int3(texel, 0));
        }
    }
    return sum / float(scale.x * scale.y);
}
