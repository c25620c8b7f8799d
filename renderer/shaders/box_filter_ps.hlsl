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
    float4 sum = 0.0;
    for (int j = 0; j < scale.y; j++) {
        for (int i = 0; i < scale.x; i++) {
            int2 texel = clamp(origin + int2(i, j), int2(0, 0), gConstants.Resolution - 1);
            sum += gInput.Load(int3(texel, 0));
        }
    }
    return sum / float(scale.x * scale.y);
}
