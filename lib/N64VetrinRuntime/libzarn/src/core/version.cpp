/*
 * Parses version text of the form major.minor.patch with an optional suffix, and prints it back.
 * Parsing walks one position through the text, which each component read moves past its digits.
 */
#include "zarn/core/version.hpp"

namespace zarn {

namespace {

// Checked after each digit, so the running value peaks at 65535 * 10 + 9 = 655359 and cannot
// overflow 32 bits.
constexpr std::int32_t max_version_component = 65535;

// One component: digits up to the first character that is none; false when there
// are none or the value passes the limit.
bool read_component(std::string_view text, std::size_t& position, std::int32_t& value) {
    const std::size_t start = position;
    std::int32_t result = 0;
    while (position < text.size() && text[position] >= '0' && text[position] <= '9') {
        result = result * 10 + (text[position] - '0');
        if (result > max_version_component) {
            return false;
        }
        ++position;
    }
    value = result;
    // False for an empty component, as in "1..2".
    return position > start;
}

} // namespace

bool ProjectVersion::from_string(std::string_view text, ProjectVersion& out) {
    std::size_t position = 0;
    ProjectVersion parsed;
    if (!read_component(text, position, parsed.major) || position >= text.size() || text[position] != '.') {
        return false;
    }
    ++position;
    if (!read_component(text, position, parsed.minor) || position >= text.size() || text[position] != '.') {
        return false;
    }
    ++position;
    if (!read_component(text, position, parsed.patch)) {
        return false;
    }
    // The separator stays in the suffix: "1.2.3-rc1" gives "-rc1", so to_string can append it
    // unchanged. "1.2.3x" is refused.
    if (position < text.size()) {
        if (text[position] != '-' && text[position] != '+') {
            return false;
        }
        parsed.suffix = std::string(text.substr(position));
    }
    // Assigned last, so a failed parse leaves out untouched.
    out = std::move(parsed);
    return true;
}

} // namespace zarn

namespace zarn::Version {

std::string to_string(const ProjectVersion& version) {
    return std::to_string(version.major) + "." + std::to_string(version.minor) + "." + std::to_string(version.patch) +
           version.suffix;
}

} // namespace zarn::Version
