// Build tool: rasterises an SVG at its own size into a PNG file.
//   svg_to_png input.svg output.png

#include <cairo.h>
#include <librsvg/rsvg.h>

#include <cmath>
#include <cstdio>

// Exits with 2 for a wrong argument count, 1 when the SVG cannot be read, sized, drawn or stored,
// and 0 once the PNG is written.
int main(int argc, char** argv) {
    if (argc != 3) {
        std::fprintf(stderr, "usage: svg_to_png input.svg output.png\n");
        return 2;
    }
    GError* error = nullptr;
    RsvgHandle* handle = rsvg_handle_new_from_file(argv[1], &error);
    if (handle == nullptr) {
        std::fprintf(stderr, "svg_to_png: %s: %s\n", argv[1], error != nullptr ? error->message : "unreadable");
        return 1;
    }
    gdouble width = 0;
    gdouble height = 0;
    if (!rsvg_handle_get_intrinsic_size_in_pixels(handle, &width, &height) || width < 1 || height < 1) {
        std::fprintf(stderr, "svg_to_png: %s has no size in pixels\n", argv[1]);
        return 1;
    }
    // Rounded up so that a fractional size loses no edge: a width of 10.2 gives 11 pixels, while
    // the viewport keeps 10.2 and the drawing is not stretched.
    cairo_surface_t* surface = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, static_cast<int>(std::ceil(width)),
                                                          static_cast<int>(std::ceil(height)));
    cairo_t* cr = cairo_create(surface);
    const RsvgRectangle viewport{0, 0, width, height};
    const bool drawn = rsvg_handle_render_document(handle, cr, &viewport, &error) != 0;
    cairo_destroy(cr);
    // A failed render skips the write, so no PNG of a half-drawn surface is made; both failures
    // end in the message below.
    const bool written = drawn && cairo_surface_write_to_png(surface, argv[2]) == CAIRO_STATUS_SUCCESS;
    cairo_surface_destroy(surface);
    g_object_unref(handle);
    if (!written) {
        std::fprintf(stderr, "svg_to_png: could not make %s\n", argv[2]);
        return 1;
    }
    return 0;
}
