#pragma once

// The areas of a laid-out element: content, padding, border and margin, each
// edge in px.

#include "RmlUi/Core/Types.h"

namespace Rml {

enum class BoxArea { Margin = 0, Border = 1, Padding = 2, Content = 3 };
enum class BoxEdge { Top = 0, Right = 1, Bottom = 2, Left = 3 };

class Box {
public:
    Box() = default;
    explicit Box(Vector2f content_size) : content(content_size) {}

    // The size of an area (the content and every edge inside it).
    Vector2f GetSize(BoxArea area = BoxArea::Content) const {
        Vector2f size = content;
        for (int a = static_cast<int>(area); a < static_cast<int>(BoxArea::Content); a++) {
            size.x += edges[a][static_cast<int>(BoxEdge::Left)] + edges[a][static_cast<int>(BoxEdge::Right)];
            size.y += edges[a][static_cast<int>(BoxEdge::Top)] + edges[a][static_cast<int>(BoxEdge::Bottom)];
        }
        return size;
    }
    // The top-left corner of an area from the top-left corner of the border area.
    Vector2f GetPosition(BoxArea area = BoxArea::Content) const {
        Vector2f position;
        if (area == BoxArea::Margin) {
            return {-GetEdge(BoxArea::Margin, BoxEdge::Left), -GetEdge(BoxArea::Margin, BoxEdge::Top)};
        }
        for (int a = static_cast<int>(BoxArea::Border); a < static_cast<int>(area); a++) {
            position.x += edges[a][static_cast<int>(BoxEdge::Left)];
            position.y += edges[a][static_cast<int>(BoxEdge::Top)];
        }
        return position;
    }
    // The width of one edge of margin, border or padding; 0 for content.
    float GetEdge(BoxArea area, BoxEdge edge) const {
        return area == BoxArea::Content ? 0.0f : edges[static_cast<int>(area)][static_cast<int>(edge)];
    }
    void SetEdge(BoxArea area, BoxEdge edge, float size) {
        if (area != BoxArea::Content) {
            edges[static_cast<int>(area)][static_cast<int>(edge)] = size;
        }
    }
    void SetContent(Vector2f content_size) { content = content_size; }
    bool operator==(const Box& other) const = default;

private:
    Vector2f content;
    float edges[3][4] = {};
};

} // namespace Rml
