#pragma once

// What only tests reach of the launcher: mod queries of their own in place of the
// mod system's.

#include "zarnui/launcher.hpp"

namespace zarnui {

void set_launcher_mod_queries(const LauncherModQueries* queries);

} // namespace zarnui
