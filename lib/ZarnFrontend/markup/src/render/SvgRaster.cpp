/*
 * Reads an SVG document from memory with librsvg and either draws it through cairo into RGBA bytes
 * or reports its own size. Both entry points open a handle of their own and release it before
 * returning, so nothing is kept between calls. Failure comes back as false, and RasteriseSvg adds
 * the reason as text.
 */
#include "SvgRaster.hpp"

#include <cairo.h>
#include <librsvg/rsvg.h>

#include <cmath>
#include <cstring>

namespace Rml::render {

namespace {

// Icons larger than this on a side are refused rather than allocated.
constexpr int max_svg_side = 4096;

// The caller owns the handle and must unref it. On failure the result is null and the message is
// copied into error before the GError that holds it is freed.
RsvgHandle* open(const byte* data, std::size_t size, String& error) {
    GError* failure = nullptr;
    RsvgHandle* handle = rsvg_handle_new_from_data(data, size, &failure);
    if (handle == nullptr) {
        error = failure != nullptr ? failure->message : "unreadable data";
        if (failure != nullptr) {
            g_error_free(failure);
        }
    }
    return handle;
}

} // namespace

bool RasteriseSvg(const byte* data, std::size_t size, int width, int height, std::vector<byte>& rgba, String& error) {
    if (width <= 0 || height <= 0 || width > max_svg_side || height > max_svg_side) {
        error = "no drawable size";
        return false;
    }
    RsvgHandle* handle = open(data, size, error);
    if (handle == nullptr) {
        return false;
    }
    cairo_surface_t* surface = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, width, height);
    cairo_t* cr = cairo_create(surface);
    const RsvgRectangle viewport{0.0, 0.0, static_cast<double>(width), static_cast<double>(height)};
    GError* failure = nullptr;
    const bool drawn = rsvg_handle_render_document(handle, cr, &viewport, &failure) != 0;
    if (!drawn) {
        error = failure != nullptr ? failure->message : "cannot be drawn";
        if (failure != nullptr) {
            g_error_free(failure);
        }
    }
    cairo_destroy(cr);
    if (drawn) {
        // Cairo may still have drawing pending; the flush must come before the pixels are read
        // directly.
        cairo_surface_flush(surface);
        const unsigned char* pixels = cairo_image_surface_get_data(surface);
        const int stride = cairo_image_surface_get_stride(surface);
        rgba.resize(static_cast<std::size_t>(width) * static_cast<std::size_t>(height) * 4);
        for (int y = 0; y < height; y++) {
            for (int x = 0; x < width; x++) {
                // Premultiplied ARGB in a native-endian word.
                std::uint32_t word = 0;
                // Rows are stride bytes apart, which may be more than width * 4, while the output
                // is packed tightly.
                std::memcpy(&word, pixels + static_cast<std::ptrdiff_t>(y) * stride + x * 4, 4);
                const unsigned a = word >> 24;
                const unsigned channels[3] = {(word >> 16) & 0xFF, (word >> 8) & 0xFF, word & 0xFF};
                byte* out = &rgba[(static_cast<std::size_t>(y) * static_cast<std::size_t>(width) +
                                   static_cast<std::size_t>(x)) *
                                  4];
                for (int c = 0; c < 3; c++) {
                    // Undoes the premultiplication, rounding to nearest: alpha 128 with channel 64
                    // gives (16320 + 64) / 128 = 128. Alpha 0 carries no colour and would divide
                    // by zero; the cap keeps a channel above its alpha from wrapping in a byte.
                    out[c] = a == 0 ? 0 : static_cast<byte>(std::min(255u, (channels[c] * 255u + a / 2) / a));
                }
                out[3] = static_cast<byte>(a);
            }
        }
    }
    cairo_surface_destroy(surface);
    g_object_unref(handle);
    return drawn;
}

bool SvgIntrinsicSize(const byte* data, std::size_t size, Vector2f& out) {
    String error;
    RsvgHandle* handle = open(data, size, error);
    if (handle == nullptr) {
        return false;
    }
    double w = 0.0, h = 0.0;
    const bool known = rsvg_handle_get_intrinsic_size_in_pixels(handle, &w, &h) != 0;
    g_object_unref(handle);
    if (!known || !std::isfinite(w) || !std::isfinite(h) || w <= 0.0 || h <= 0.0) {
        return false;
    }
    out = {static_cast<float>(w), static_cast<float>(h)};
    return true;
}

} // namespace Rml::render
