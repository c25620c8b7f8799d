#pragma once

// Basic types of the markup layer: strings, small vectors and colours, handles,
// and the owning pointer that gives an element back to the instancer that made it.

#include <cstddef>
#include <cstdint>
#include <memory>
#include <span>
#include <string>
#include <vector>

namespace Rml {

using byte = unsigned char;
using String = std::string;
using StringList = std::vector<String>;

template <typename T>
using UniquePtr = std::unique_ptr<T>;
template <typename T>
using SharedPtr = std::shared_ptr<T>;
template <typename T>
using Span = std::span<T>;

// Handles a render interface hands out; 0 is "none".
using TextureHandle = std::uintptr_t;
using CompiledGeometryHandle = std::uintptr_t;

class NonCopyMoveable {
public:
    NonCopyMoveable() = default;
    ~NonCopyMoveable() = default;
    NonCopyMoveable(const NonCopyMoveable&) = delete;
    NonCopyMoveable& operator=(const NonCopyMoveable&) = delete;
    NonCopyMoveable(NonCopyMoveable&&) = delete;
    NonCopyMoveable& operator=(NonCopyMoveable&&) = delete;
};

template <typename T>
struct Vector2 {
    T x{};
    T y{};

    constexpr Vector2() = default;
    constexpr Vector2(T in_x, T in_y) : x(in_x), y(in_y) {}

    constexpr Vector2 operator+(const Vector2& other) const { return {x + other.x, y + other.y}; }
    constexpr Vector2 operator-(const Vector2& other) const { return {x - other.x, y - other.y}; }
    constexpr Vector2 operator*(T scale) const { return {x * scale, y * scale}; }
    constexpr bool operator==(const Vector2& other) const = default;
};

using Vector2f = Vector2<float>;
using Vector2i = Vector2<int>;

// Four 8-bit channels, straight (not premultiplied) alpha.
struct Colourb {
    byte red = 0;
    byte green = 0;
    byte blue = 0;
    byte alpha = 255;

    constexpr Colourb() = default;
    constexpr Colourb(byte r, byte g, byte b, byte a = 255) : red(r), green(g), blue(b), alpha(a) {}
    constexpr bool operator==(const Colourb& other) const = default;
};

// An integer rectangle by its top-left corner and size.
class Rectanglei {
public:
    constexpr Rectanglei() = default;
    static constexpr Rectanglei FromPositionSize(Vector2i position, Vector2i size) {
        Rectanglei r;
        r.position = position;
        r.size = size;
        return r;
    }
    constexpr int Left() const { return position.x; }
    constexpr int Top() const { return position.y; }
    constexpr int Right() const { return position.x + size.x; }
    constexpr int Bottom() const { return position.y + size.y; }
    constexpr int Width() const { return size.x; }
    constexpr int Height() const { return size.y; }
    constexpr Vector2i Position() const { return position; }
    constexpr Vector2i Size() const { return size; }
    constexpr bool operator==(const Rectanglei& other) const = default;

private:
    Vector2i position;
    Vector2i size;
};

class Element;
class ElementDocument;
class ElementInstancer;
class Context;
class Event;
class EventListener;
class Transform;
using TransformPtr = SharedPtr<Transform>;

// Gives an element back to its instancer (or deletes it when none made it).
// While an event is being dispatched on this thread, the release waits until the
// outermost dispatch ends, so listeners may drop elements the dispatch still visits.
struct ElementReleaser {
    void operator()(Element* element) const;
};
using ElementPtr = std::unique_ptr<Element, ElementReleaser>;
using ElementList = std::vector<Element*>;

} // namespace Rml
