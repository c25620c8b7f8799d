// Sets the adapted luminance directly.

struct HistogramSetCB {
    float luminanceValue;
};

[[vk::push_constant]] ConstantBuffer<HistogramSetCB> gConstants;
[[vk::binding(1, 0)]] RWTexture2D<float> LuminanceOutput;

[numthreads(1, 1, 1)]
void CSMain() {
    LuminanceOutput[uint2(0, 0)] = gConstants.luminanceValue;
}
