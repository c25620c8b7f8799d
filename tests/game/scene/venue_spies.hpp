#pragma once
// Records of the venue code's calls to the kernel's model loaders (wrapped at the link).

#include <cstdint>
#include <set>
#include <string>
#include <vector>

namespace venue_test {

struct Call {
    std::string name;                // "group", "ungroup", "bind", "load", "texture", "unload"
    std::vector<std::uint32_t> args; // a0..a3
};

std::vector<Call>& calls();
inline constexpr std::uint32_t render_nodes_at = 0x80700000;
inline constexpr std::uint32_t model_data_at = 0x80780000;
std::uint32_t render_node_of(std::uint32_t node);
// Heap blocks taken and not given back (the character world records both).
std::set<std::uint32_t> outstanding_blocks();

} // namespace venue_test
