#pragma once
// Records of the calls the figure slot code makes to the builders it drives
// (wrapped at the link). The description builder writes the flags word the
// test chose; the skeleton and texture passes only record; the model loader
// gives each node a render node of its own and writes its links.

#include "zarn/guest_context.hpp"

#include <cstdint>
#include <string>
#include <vector>

namespace slot_test {

struct Call {
    std::string name; // "sync", "describe", "skeleton", "textures", "blend", "bind", "load", "mix"
    std::vector<std::uint32_t> args;
    bool operator==(const Call&) const = default;
};

std::vector<Call>& calls();
std::vector<std::string> names();
// Flags word the wrapped description builder writes (description + 0x244).
std::uint32_t& description_flags();
// The edit record the wrapped description builder was last given (54 bytes).
std::vector<std::uint8_t>& described_record();
// Where the wrapped model loader takes render nodes from (184 bytes each).
inline constexpr std::uint32_t render_nodes_at = 0x80700000;
std::uint32_t render_node_of(std::uint32_t node);

} // namespace slot_test

extern "C" void __real__Z13func_800166B4PhP13guest_context(std::uint8_t* rdram, guest_context* ctx);
