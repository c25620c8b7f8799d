// What the readback passes share: the pixel a readback reads and its element
// in the guest-memory image, and a colour's word in the guest's byte order.

#include "pixel_formats.hlsli"

// The pixel a readback reads at id and its element in the image; false past the rows.
bool readbackPixel(uint2 offset, uint2 resolution, uint2 id, out uint2 pixel, out uint index) {
    pixel = offset + id;
    index = pixel.y * resolution.x + pixel.x;
    return all(id < resolution);
}

uint colorWord(float4 color, uint fmt, uint siz, uint ditherPattern, uint ditherRandomSeed, uint usesHDR,
               uint2 pixel, uint index) {
    uint dither = transferDither(ditherPattern, pixel, ditherRandomSeed, index);
    uint value = 0;
    if (siz == Siz8) {
        value = encode8Bit(color, fmt, (pixel.x & 1u) != 0);
    } else if (siz == Siz16 && fmt == FmtRGBA) {
        value = encodeRGBA5551(color, dither, usesHDR != 0);
    } else if (siz == Siz32 && fmt == FmtRGBA) {
        value = encodeRGBA32(color);
    }
    return swapPixelBytes(value, siz);
}
