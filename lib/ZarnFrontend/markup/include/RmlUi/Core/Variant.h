#pragma once

// A value of one of a few types: attribute values, event parameters and property
// values (a transform is shared, and two are the same value when they are one
// object). Get<T> converts between the numeric types and strings; a value that
// cannot become T gives the default.

#include "RmlUi/Core/Types.h"

#include <cstdint>
#include <limits>
#include <type_traits>
#include <variant>

namespace Rml {

class Variant {
public:
    enum Type {
        NONE,
        BOOL,
        INT,
        INT64,
        FLOAT,
        DOUBLE,
        STRING,
        VECTOR2,
        COLOURB,
        VOIDPTR,
        TRANSFORMPTR,
    };

    Variant() = default;
    Variant(bool value) : storage(value) {}
    Variant(int value) : storage(value) {}
    Variant(unsigned value) : storage(static_cast<std::int64_t>(value)) {}
    Variant(std::int64_t value) : storage(value) {}
    Variant(float value) : storage(value) {}
    Variant(double value) : storage(value) {}
    Variant(const char* value) : storage(String(value != nullptr ? value : "")) {}
    Variant(String value) : storage(std::move(value)) {}
    Variant(Vector2f value) : storage(value) {}
    Variant(Colourb value) : storage(value) {}
    Variant(void* value) : storage(value) {}
    Variant(TransformPtr value) : storage(std::move(value)) {}

    Type GetType() const { return static_cast<Type>(storage.index()); }
    void Clear() { storage = std::monostate{}; }

    // The value as T, or default_value when it has none or cannot be converted.
    template <typename T>
    T Get(T default_value = T()) const {
        T result = default_value;
        return GetInto(result) ? result : default_value;
    }

    // Stores the value converted to T in out; false (out untouched) when that fails.
    template <typename T>
    bool GetInto(T& out) const;

    bool operator==(const Variant& other) const = default;

private:
    bool GetNumber(double& out) const;
    bool GetInteger(std::int64_t& out) const;
    bool GetString(String& out) const;

    // Alternatives in the order of Type.
    std::variant<std::monostate, bool, int, std::int64_t, float, double, String, Vector2f, Colourb, void*, TransformPtr>
        storage;
};

template <typename T>
bool Variant::GetInto(T& out) const {
    if constexpr (std::is_same_v<T, String>) {
        return GetString(out);
    } else if constexpr (std::is_same_v<T, bool>) {
        std::int64_t value = 0;
        if (!GetInteger(value)) {
            return false;
        }
        out = value != 0;
        return true;
    } else if constexpr (std::is_integral_v<T>) {
        std::int64_t value = 0;
        if (!GetInteger(value)) {
            return false;
        }
        // Saturate instead of wrapping: an out-of-range value gives the nearest one.
        using Limits = std::numeric_limits<T>;
        if constexpr (std::is_signed_v<T>) {
            if (value < static_cast<std::int64_t>(Limits::min())) {
                value = static_cast<std::int64_t>(Limits::min());
            }
        } else if (value < 0) {
            value = 0;
        }
        if (static_cast<std::uint64_t>(value) > static_cast<std::uint64_t>(Limits::max()) && value > 0) {
            out = Limits::max();
            return true;
        }
        out = static_cast<T>(value);
        return true;
    } else if constexpr (std::is_floating_point_v<T>) {
        double value = 0;
        if (!GetNumber(value)) {
            return false;
        }
        out = static_cast<T>(value);
        return true;
    } else {
        if (const T* held = std::get_if<T>(&storage)) {
            out = *held;
            return true;
        }
        return false;
    }
}

} // namespace Rml
