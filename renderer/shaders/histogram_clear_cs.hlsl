// Empties the 64 bins of the luminance histogram.

[[vk::binding(0, 0)]] RWByteAddressBuffer LuminanceHistogram;

[numthreads(8, 8, 1)]
void CSMain(uint groupIndex : SV_GroupIndex) {
    LuminanceHistogram.Store(groupIndex * 4, 0u);
}
