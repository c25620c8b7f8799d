// Downsamples by averaging each output pixel's block of input texels.

struct BoxFilterCB {
    int2 Resolution;
    int2 ResolutionScale;
    int2 Misalignment;
};

[[vk::push_constant]] ConstantBuffer<BoxFilterCB> gConstants;
[[vk::binding(1, 0)]] Texture2D<float4> gInput;
[[vk::binding(2, 0)]] RWTexture2D<float4> gOutput;

[numthreads(8, 8, 1)]
void CSMain(uint3 id : SV_DispatchThreadID) {
    uint2 outputSize;
    gOutput.GetDimensions(outputSize.x, outputSize.y);
    int2 scale = gConstants.ResolutionScale;
    if (any(id.xy >= outputSize) || scale.x <= 0 || scale.y <= 0) {
        return;
    }
    int2 origin = int2(id.xy) * scale + gConstants.Misalignment;
    float4 sum = 0.0;
    for (int j = 0; j < scale.y; j++) {
        for (int i = 0; i < scale.x; i++) {
            int2 texel = clamp(origin + int2(i, j), int2(0, 0), gConstants.Resolution - 1);
            sum += gInput.Load(int3(texel, 0));
        }
    }
    gOutput[id.xy] = sum / float(scale.x * scale.y);
}
