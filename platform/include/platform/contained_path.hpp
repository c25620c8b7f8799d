#pragma once

#include <string_view>

namespace zarn {

// True for a relative path that stays inside the folder it is joined to: not
// empty, no root or drive ("C:", "C:x"), no ".." component, "/" and "\\" both
// separating. Names read from packs and mods go through it before they touch
// the file system.
bool is_contained_path(std::string_view path);

} // namespace zarn
