/*
 * Keeps one process-wide record of the calls made to neighbouring routines, together with the
 * answers, effects, watchers and noise a test scripts for them. record_call fills the list and the
 * query functions filter it in call order, while answer_for, run_effect and add_result_noise look
 * the scripted behaviour up by routine name. The names of recorded routines live in a separate
 * set, which replacing the Neighbours object leaves alone.
 */
#include "overlay_b_neighbours.hpp"

#include <gtest/gtest.h>

#include <set>

namespace overlay_b_test {

Neighbours& neighbours() {
    static Neighbours n;
    return n;
}

void PrintTo(const Call& call, std::ostream* out) {
    *out << call.name << std::hex;
    for (const std::uint32_t a : call.args) {
        *out << " 0x" << a;
    }
    *out << std::dec;
}

std::vector<Call> calls_of(const std::string& name) {
    std::vector<Call> found;
    for (const Call& c : neighbours().calls) {
        if (c.name == name) {
            found.push_back(c);
        }
    }
    return found;
}

// Precondition: n is at most the call's argument count, which is six for calls made by
// record_call.
std::vector<std::uint32_t> first_args(const Call& call, std::size_t n) {
    return {call.args.begin(), call.args.begin() + static_cast<std::ptrdiff_t>(n)};
}

std::vector<std::vector<std::uint32_t>> animations_played() {
    std::vector<std::vector<std::uint32_t>> out;
    for (const Call& c : calls_of("func_8013B744")) {
        out.push_back(first_args(c, 3));
    }
    return out;
}

Call first_call(const std::string& name) {
    const std::vector<Call> calls = calls_of(name);
    if (calls.empty()) {
        ADD_FAILURE() << name << " was not called";
        return {name, std::vector<std::uint32_t>(6, 0)};
    }
    return calls[0];
}

std::vector<std::string> call_names() {
    std::vector<std::string> names;
    for (const Call& c : neighbours().calls) {
        names.push_back(c.name);
    }
    return names;
}

void record_call(const char* name, const std::uint8_t* rdram, const guest_context* ctx) {
    using namespace guest;
    // The fifth and sixth arguments of the MIPS calling convention lie on the stack above the 16
    // bytes reserved for a0 to a3.
    const u32 stack = reg_u32(ctx, sp);
    neighbours().calls.push_back({name,
                                  {reg_u32(ctx, a0), reg_u32(ctx, a1), reg_u32(ctx, a2), reg_u32(ctx, a3),
                                   read_u32(rdram, stack + 16), read_u32(rdram, stack + 20)}});
    // The call is already in the list here, so a watcher that looks at the calls finds its own as
    // the last one.
    if (auto it = neighbours().watchers.find(name); it != neighbours().watchers.end()) {
        it->second(rdram, ctx);
    }
}

void run_effect(const char* name, std::uint8_t* rdram, guest_context* ctx) {
    auto it = neighbours().effects.find(name);
    if (it != neighbours().effects.end()) {
        // The contract still reads the stand-in's own arguments.
        using namespace guest;
        // An effect may call guest routines that overwrite a0 to a3, so these are put back
        // afterwards; its other register and memory changes remain.
        const std::uint32_t saved[] = {reg_u32(ctx, a0), reg_u32(ctx, a1), reg_u32(ctx, a2), reg_u32(ctx, a3)};
        it->second(rdram, ctx);
        for (unsigned r = 0; r < 4; r++) {
            set_reg(ctx, a0 + r, saved[r]);
        }
    }
}

namespace {
std::set<std::string>& recorded_routines() {
    // A function-local static is built on first use, so registration also works during the static
    // initialisation of another source file.
    static std::set<std::string> names;
    return names;
}
} // namespace

bool register_recorded(const char* name) {
    recorded_routines().insert(name);
    return true;
}

bool is_recorded(const std::string& name) {
    return recorded_routines().count(name) != 0;
}

bool answered(const char* name) {
    const auto it = neighbours().answers.find(name);
    // An empty answer list does not count as an answer, in line with answer_for, which returns
    // nothing for one.
    return (it != neighbours().answers.end() && !it->second.empty()) || neighbours().effects.count(name) != 0;
}

void add_result_noise(const char* name, guest_context* ctx) {
    const auto it = neighbours().result_noise.find(name);
    if (it != neighbours().result_noise.end()) {
        // The bits are ORed in, so result 1 with noise 0x100 becomes 0x101 and no bit of the real
        // result is lost.
        guest::set_reg(ctx, guest::v0, guest::reg_u32(ctx, guest::v0) | it->second);
    }
}

std::optional<std::uint32_t> answer_for(const char* name) {
    auto& answers = neighbours().answers;
    auto it = answers.find(name);
    if (it == answers.end() || it->second.empty()) {
        return std::nullopt;
    }
    const std::uint32_t value = it->second.front();
    // The last value is never removed: {3, 7} answers 3, then 7 on every later call.
    if (it->second.size() > 1) {
        it->second.erase(it->second.begin());
    }
    return value;
}

} // namespace overlay_b_test

#include "standin_helpers.hpp"

namespace overlay_b_test::standin {

// Without an answer this does nothing. With one, the word at offset 8 of the record in a0 becomes
// the first argument of the guest call and the answer the second.
void state_body(u8* rdram, guest_context* ctx, std::optional<u32> answer) {
    if (answer) {
        const u32 current = read_u32(rdram, reg_u32(ctx, a0) + 0x08);
        call(rdram, ctx, func_800F4F50, {current, *answer});
    }
}

} // namespace overlay_b_test::standin
