/*
 * Builds the triangles of boxes and plain quads and appends them to a mesh; indices are offset by
 * the vertices already there, so several shapes can share one mesh. BuildBox lays three outlines
 * with equal point counts: the inner border edge, and the outer edge moved half a pixel in and
 * out. A fan fills the inside and rings join the outlines, with colours set per vertex. Fill,
 * border and feather are added in that order, so later ones draw over earlier ones.
 */
#include "Geometry.hpp"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace Rml::render {

namespace {

enum Side { Top, Right, Bottom, Left };
enum Corner { TopLeft, TopRight, BottomRight, BottomLeft };

// A rounded rectangle's outline, clockwise from the top-left corner's left end:
// points_per_corner[c] points along each corner's arc (all on the corner when
// its radius is 0), so outlines made with the same counts pair up point by point.
struct Outline {
    std::vector<Vector2f> points;
};

struct Radius {
    float x = 0, y = 0;
};

// Each corner is a quarter turn about its own centre, with y pointing down, so a growing angle
// runs clockwise. The top-left arc starts at pi, the point (x0, y0 + radius), and ends at 1.5 pi,
// the point (x0 + radius, y0).
Outline make_outline(float x0, float y0, float x1, float y1, const Radius (&radii)[4], const int (&counts)[4]) {
    constexpr float pi = std::numbers::pi_v<float>;
    const Vector2f centres[4] = {{x0 + radii[TopLeft].x, y0 + radii[TopLeft].y},
                                 {x1 - radii[TopRight].x, y0 + radii[TopRight].y},
                                 {x1 - radii[BottomRight].x, y1 - radii[BottomRight].y},
                                 {x0 + radii[BottomLeft].x, y1 - radii[BottomLeft].y}};
    const float start_angles[4] = {pi, 1.5f * pi, 0.0f, 0.5f * pi};
    Outline outline;
    for (int c = 0; c < 4; c++) {
        for (int i = 0; i < counts[c]; i++) {
            // Both ends of the arc are included, so a count must be at least 2: four points lie 0,
            // 30, 60 and 90 degrees into the turn.
            const float angle = start_angles[c] + 0.5f * pi * static_cast<float>(i) / static_cast<float>(counts[c] - 1);
            outline.points.push_back(
                {centres[c].x + radii[c].x * std::cos(angle), centres[c].y + radii[c].y * std::sin(angle)});
        }
    }
    return outline;
}

Colourb transparent(Colourb colour) {
    return {colour.red, colour.green, colour.blue, 0};
}

int add_vertex(Mesh& mesh, Vector2f position, Colourb colour) {
    mesh.vertices.push_back({position, colour, {0, 0}});
    return static_cast<int>(mesh.vertices.size()) - 1;
}

// Triangles between two outlines of the same point counts; the colours per point.
void add_ring(Mesh& mesh, const Outline& inner, const std::vector<Colourb>& inner_colours, const Outline& outer,
              const std::vector<Colourb>& outer_colours) {
    // Both outlines and both colour lists must have the same length. Inner point i lands at base +
    // 2i and outer point i right after it.
    const std::size_t n = inner.points.size();
    const int base = static_cast<int>(mesh.vertices.size());
    for (std::size_t i = 0; i < n; i++) {
        add_vertex(mesh, inner.points[i], inner_colours[i]);
        add_vertex(mesh, outer.points[i], outer_colours[i]);
    }
    for (std::size_t i = 0; i < n; i++) {
        const int a = base + static_cast<int>(2 * i), b = a + 1;
        // The modulo closes the ring: with 8 points, point 7 joins point 0.
        const int c = base + static_cast<int>(2 * ((i + 1) % n)), d = c + 1;
        mesh.indices.insert(mesh.indices.end(), {a, b, d, a, d, c});
    }
}

} // namespace

void BuildBox(const BoxLook& look, Mesh& mesh) {
    const float w = look.size.x, h = look.size.y;
    // Written as a negation so that NaN is turned away too.
    if (!(w > 0.0f) || !(h > 0.0f)) {
        return;
    }
    float borders[4];
    bool any_border = false;
    for (int s = 0; s < 4; s++) {
        borders[s] = std::isfinite(look.borders[s]) ? std::max(look.borders[s], 0.0f) : 0.0f;
        // A transparent border draws nothing, yet its width stays in borders and still pushes the
        // background inwards.
        any_border = any_border || (borders[s] > 0.0f && look.border_colours[s].alpha > 0);
    }
    if (look.background.alpha == 0 && !any_border) {
        return;
    }
    // Radii too large for a side shrink together, all by one factor.
    float radii[4];
    for (int c = 0; c < 4; c++) {
        radii[c] = std::isfinite(look.radii[c]) ? std::max(look.radii[c], 0.0f) : 0.0f;
    }
    // With a width of 100 and top radii of 80 and 40, the factor is 100 / 120, giving about 66.7
    // and 33.3. The smallest factor over the four sides wins.
    float scale = 1.0f;
    const auto limit = [&](float length, float a, float b) {
        if (a + b > length) {
            scale = std::min(scale, length / (a + b));
        }
    };
    limit(w, radii[TopLeft], radii[TopRight]);
    limit(w, radii[BottomLeft], radii[BottomRight]);
    limit(h, radii[TopLeft], radii[BottomLeft]);
    limit(h, radii[TopRight], radii[BottomRight]);
    int counts[4];
    for (int c = 0; c < 4; c++) {
        radii[c] *= scale;
        // A radius of 10 gives 5 + 2 = 7 points, made 8 so that a corner splits evenly between its
        // two sides. A square corner still gets 2 points, one per side, which lets the colour
        // change there without a blend.
        const int n = radii[c] > 0.0f ? std::clamp(static_cast<int>(std::ceil(radii[c] * 0.5f)) + 2, 4, 24) : 2;
        counts[c] = n + (n & 1);
    }
    // The sides a corner's two halves belong to.
    const int first_side[4] = {Left, Top, Right, Bottom};
    const int second_side[4] = {Top, Right, Bottom, Left};
    // The point must be below the sum of the counts. With counts 8, 2, 2, 2, point 9 is the second
    // point of the top-right corner and so belongs to the right side.
    const auto side_of = [&](std::size_t point) {
        int c = 0;
        while (point >= static_cast<std::size_t>(counts[c])) {
            point -= static_cast<std::size_t>(counts[c]);
            c++;
        }
        return static_cast<int>(point) < counts[c] / 2 ? first_side[c] : second_side[c];
    };
    // The outer edge, 0.5 px in and out, and the inner edge (the padding box; at
    // least 0.5 px in, so thin or missing borders leave only the feather).
    const float feather = 0.5f;
    Radius in_radii[4], out_radii[4], inner_radii[4];
    const int horizontal[4] = {Left, Right, Right, Left};
    const int vertical[4] = {Top, Top, Bottom, Bottom};
    float inner[4];
    for (int s = 0; s < 4; s++) {
        inner[s] = std::max(borders[s], feather);
    }
    for (int c = 0; c < 4; c++) {
        const float r = radii[c];
        in_radii[c] = {std::max(r - feather, 0.0f), std::max(r - feather, 0.0f)};
        out_radii[c] = r > 0.0f ? Radius{r + feather, r + feather} : Radius{};
        // Taking off as much as the edge moves keeps the arcs concentric. A radius of 10 with a
        // left border of 4 and a top border of 2 becomes 6 by 8; a border thicker than the radius
        // leaves a sharp inner corner.
        inner_radii[c] = {std::max(r - inner[horizontal[c]], 0.0f), std::max(r - inner[vertical[c]], 0.0f)};
    }
    const Outline outer_in = make_outline(feather, feather, w - feather, h - feather, in_radii, counts);
    const Outline outer_out = make_outline(-feather, -feather, w + feather, h + feather, out_radii, counts);
    const Outline inner_edge =
        make_outline(inner[Left], inner[Top], w - inner[Right], h - inner[Bottom], inner_radii, counts);

    const std::size_t n = outer_in.points.size();
    std::vector<Colourb> border_colours(n), feather_colours(n), faded(n);
    for (std::size_t i = 0; i < n; i++) {
        const int s = side_of(i);
        border_colours[i] = look.border_colours[s];
        feather_colours[i] = borders[s] > 0.0f ? look.border_colours[s] : look.background;
        faded[i] = transparent(feather_colours[i]);
    }
    if (look.background.alpha > 0 && w > inner[Left] + inner[Right] && h > inner[Top] + inner[Bottom]) {
        const int centre = add_vertex(
            mesh, {(inner[Left] + w - inner[Right]) * 0.5f, (inner[Top] + h - inner[Bottom]) * 0.5f}, look.background);
        const int base = static_cast<int>(mesh.vertices.size());
        for (const Vector2f& point : inner_edge.points) {
            add_vertex(mesh, point, look.background);
        }
        for (std::size_t i = 0; i < n; i++) {
            mesh.indices.insert(mesh.indices.end(),
                                {centre, base + static_cast<int>(i), base + static_cast<int>((i + 1) % n)});
        }
    }
    if (any_border) {
        add_ring(mesh, inner_edge, border_colours, outer_in, border_colours);
    }
    add_ring(mesh, outer_in, feather_colours, outer_out, faded);
}

void AddQuad(Mesh& mesh, Vector2f position, Vector2f size, Colourb colour, Vector2f uv0, Vector2f uv1) {
    const int base = static_cast<int>(mesh.vertices.size());
    mesh.vertices.push_back({position, colour, uv0});
    mesh.vertices.push_back({{position.x + size.x, position.y}, colour, {uv1.x, uv0.y}});
    mesh.vertices.push_back({{position.x + size.x, position.y + size.y}, colour, uv1});
    mesh.vertices.push_back({{position.x, position.y + size.y}, colour, {uv0.x, uv1.y}});
    mesh.indices.insert(mesh.indices.end(), {base, base + 1, base + 2, base, base + 2, base + 3});
}

// The side strips skip the top and bottom rows: in a 10 x 10 frame they run from 1 to 9, so a
// translucent colour is not laid twice on the corners.
void AddOutline(Mesh& mesh, Vector2f position, Vector2f size, Colourb colour) {
    const float w = std::max(size.x, 1.0f), h = std::max(size.y, 1.0f);
    AddQuad(mesh, position, {w, 1.0f}, colour);
    AddQuad(mesh, {position.x, position.y + h - 1.0f}, {w, 1.0f}, colour);
    AddQuad(mesh, {position.x, position.y + 1.0f}, {1.0f, h - 2.0f}, colour);
    AddQuad(mesh, {position.x + w - 1.0f, position.y + 1.0f}, {1.0f, h - 2.0f}, colour);
}

} // namespace Rml::render
