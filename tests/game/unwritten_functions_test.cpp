// Which functions of the game's section table still resolve to their trap in
// a program that links the whole game: none may, in any section.
#include "game/functions.hpp"
#include "trap_section.hpp"
#include "zarn/sections.hpp"

#include <gtest/gtest.h>

#include <cstdio>
#include <map>
#include <string>
#include <vector>

namespace unwritten_functions_cases {
namespace {

constexpr std::uint64_t overlay_b = 9;

struct Unwritten {
    std::uint64_t section;
    std::string name;
};

// Every function of the table whose entry is its trap, in table order, named
// as the table names it: an address that several sections list carries _sN.
std::vector<Unwritten> unwritten_functions() {
    game::register_game_sections();
    const zarn::SectionInfo* sections = zarn::registered_sections();
    const std::size_t count = zarn::registered_section_count();
    std::map<std::uint32_t, int> listings;
    for (std::size_t s = 0; s < count; s++) {
        for (std::uint64_t f = 0; f < sections[s].num_funcs; f++) {
            listings[sections[s].vram + sections[s].funcs[f].offset]++;
        }
    }
    std::vector<Unwritten> out;
    for (std::size_t s = 0; s < count; s++) {
        for (std::uint64_t f = 0; f < sections[s].num_funcs; f++) {
            if (!zarn::test::resolves_to_trap(sections[s].funcs[f].func)) {
                continue;
            }
            const std::uint32_t vram = sections[s].vram + sections[s].funcs[f].offset;
            char name[32];
            std::snprintf(name, sizeof name, listings[vram] > 1 ? "func_%08X_s%llu" : "func_%08X", vram,
                          static_cast<unsigned long long>(sections[s].index));
            out.push_back({sections[s].index, name});
        }
    }
    return out;
}

TEST(UnwrittenFunctions, NoFunctionOutsideOverlayBIsLeftToItsTrap) {
    std::string outside;
    std::string inside;
    std::size_t in_overlay_b = 0;
    for (const Unwritten& u : unwritten_functions()) {
        if (u.section == overlay_b) {
            inside += (in_overlay_b++ % 6 == 0 ? "\n  " : " ") + u.name;
        } else {
            outside += "\n  section " + std::to_string(u.section) + ": " + u.name;
        }
    }
    std::printf("overlay B functions still left to their traps: %zu%s\n", in_overlay_b, inside.c_str());
    EXPECT_EQ(outside, "") << "functions left to their traps outside overlay B";
}

// Every function and mid-routine entry of the table has its translation: the
// list of those still left to a trap, by section, must be empty. It fails,
// naming them, for as long as any routine of the table is unwritten.
TEST(UnwrittenFunctions, NoFunctionOfTheTableIsLeftToItsTrap) {
    std::map<std::uint64_t, std::vector<std::string>> by_section;
    for (const Unwritten& u : unwritten_functions()) {
        by_section[u.section].push_back(u.name);
    }
    std::string list;
    std::size_t total = 0;
    for (const auto& [section, names] : by_section) {
        list += "\nsection " + std::to_string(section) + ": " + std::to_string(names.size());
        for (std::size_t i = 0; i < names.size(); i++) {
            list += (i % 6 == 0 ? "\n  " : " ") + names[i];
        }
        total += names.size();
    }
    EXPECT_EQ(total, 0u) << "functions left to their traps:" << list;
}

} // namespace
} // namespace unwritten_functions_cases
