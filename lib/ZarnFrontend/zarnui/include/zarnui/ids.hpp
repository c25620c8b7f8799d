#pragma once

// Handles of UI resources: keys of a context's resource slot map.

#include <cstdint>

namespace zarnui {

struct ResourceId {
    std::uint32_t slot_id;

    bool operator==(const ResourceId&) const = default;
};

// Style objects held as members of widgets, outside any context.
inline constexpr ResourceId no_resource_id{0xFFFFFFFFu};

} // namespace zarnui
