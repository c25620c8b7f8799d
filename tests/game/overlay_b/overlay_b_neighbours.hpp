#pragma once

// Stand-ins for the neighbours of the match overlay's code that are not
// written yet (standins_part1.cpp to standins_part3.cpp, by the part of the
// overlay each belongs to). Each is a definition of
// the guest function itself, so both direct calls and the function lookup
// reach it; it records its call and does what its contract promises, or, for
// a result the contract leaves to code not written, answers as a test sets.
// A neighbour that is written replaces its stand-in here (the link then
// refuses two definitions).

#include "zarn/guest.hpp"

#include <cstdint>
#include <functional>
#include <map>
#include <optional>
#include <ostream>
#include <string>
#include <vector>

namespace overlay_b_test {

struct Call {
    std::string name;
    std::vector<std::uint32_t> args;  // a0..a3, then the stack words sp+16 and sp+20
    bool operator==(const Call&) const = default;
};
void PrintTo(const Call& call, std::ostream* out);

struct Neighbours {
    std::vector<Call> calls;
    // v0 of a stand-in by name; a list is answered in turn, its last value
    // standing once the others are used. A stand-in that works its result out
    // from its contract uses an answer in its place only when one is given.
    std::map<std::string, std::vector<std::uint32_t>> answers;
    // Run when the stand-in of that name is called, before it acts: a test
    // looks at guest memory as the caller left it at that point.
    std::map<std::string, std::function<void(const std::uint8_t* rdram, const guest_context* ctx)>> watchers;
};

// Reset by every OverlayBWorld.
Neighbours& neighbours();

std::vector<Call> calls_of(const std::string& name);
std::vector<std::string> call_names();

// What the stand-ins share: the record of a call and the answer set for it.
void record_call(const char* name, const std::uint8_t* rdram, const guest_context* ctx);
std::optional<std::uint32_t> answer_for(const char* name);

} // namespace overlay_b_test
