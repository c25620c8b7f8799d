#pragma once

// What the overlay's tests see of the routines around the one under test:
// the calls of routines recorded or answered at the link (recorded_calls.hpp),
// the answers and effects a test sets for them, and the watchers that look at
// guest memory when one is called.

#include "zarn/guest.hpp"

#include <array>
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
    std::vector<std::uint32_t> args; // a0..a3, then the stack words sp+16 and sp+20
    bool operator==(const Call&) const = default;
};
void PrintTo(const Call& call, std::ostream* out);

struct Neighbours {
    std::vector<Call> calls;
    // v0 of a stand-in by name; a list is answered in turn, its last value
    // standing once the others are used. A stand-in that works its result out
    // from its contract uses an answer in its place only when one is given.
    std::map<std::string, std::vector<std::uint32_t>> answers;
    // What a stand-in does besides its contract, by name, run once it has
    // recorded its call and before its contract: a test's scripted side
    // effect (a movement step that changes the state, say).
    std::map<std::string, std::function<void(std::uint8_t*, guest_context*)>> effects;
    // Run when the stand-in of that name is called, before it acts: a test
    // looks at guest memory as the caller left it at that point.
    std::map<std::string, std::function<void(const std::uint8_t* rdram, const guest_context* ctx)>> watchers;
    // Bits a recorder (recorded_calls.hpp) sets in v0 once the written
    // routine of that name has returned: bits above the result its callers
    // read, which they must ignore.
    std::map<std::string, std::uint32_t> result_noise;
};

// Reset by every OverlayBWorld.
Neighbours& neighbours();

std::vector<Call> calls_of(const std::string& name);
// The first n arguments of a recorded call.
std::vector<std::uint32_t> first_args(const Call& call, std::size_t n);
// What the animation setter was asked to play, in order: {actor, id, mode}
// (its calls recorded by the test program, recorded_calls.hpp).
std::vector<std::vector<std::uint32_t>> animations_played();
// The first call of a stand-in; a test failure and a call of zero arguments
// when there was none.
Call first_call(const std::string& name);
std::vector<std::string> call_names();

// What the stand-ins share: the record of a call and the answer set for it.
void record_call(const char* name, const std::uint8_t* rdram, const guest_context* ctx);
std::optional<std::uint32_t> answer_for(const char* name);
void run_effect(const char* name, std::uint8_t* rdram, guest_context* ctx);
// The written routines the test program records at the link
// (recorded_calls.hpp), by name.
bool register_recorded(const char* name);
bool is_recorded(const std::string& name);
// Whether a test set an answer or an effect for this routine (what makes a
// neighbour answered at the link stand in for the routine).
bool answered(const char* name);
// The noise set for a recorded routine, added to its result.
void add_result_noise(const char* name, guest_context* ctx);

} // namespace overlay_b_test
