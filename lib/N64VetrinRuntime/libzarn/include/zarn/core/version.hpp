#pragma once

// The program's version as the user and the files see it.

#include "zarn/core/runtime.hpp"

#include <string>

namespace zarn::Version {

// "major.minor.patch" followed directly by the suffix: 1.2.3 with "-dev" reads
// "1.2.3-dev".
std::string to_string(const ProjectVersion& version);

} // namespace zarn::Version
