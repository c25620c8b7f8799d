#pragma once

#include <nlohmann/json.hpp>

namespace zarn::mods {

// The member, or null when the value is no object or lacks it.
inline const nlohmann::json* json_member(const nlohmann::json& object, const char* key) {
    if (!object.is_object()) {
        return nullptr;
    }
    const auto found = object.find(key);
    return found != object.end() ? &*found : nullptr;
}

} // namespace zarn::mods
