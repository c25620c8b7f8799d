/*
 * Formats a version as major.minor.patch, with the suffix appended directly, without a separator.
 */
#include "zarn/version.hpp"

namespace zarn::Version {

std::string to_string(const ProjectVersion& version) {
    return std::to_string(version.major) + "." + std::to_string(version.minor) + "." +
           std::to_string(version.patch) + version.suffix;
}

} // namespace zarn::Version
