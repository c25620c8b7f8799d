#pragma once

// The runtime services generated code calls, as tests supply them: each call is
// recorded, the function lookup answers from a table the test fills, and the
// section tables are arrays the test may change while code runs. LiveProgram
// translates a whole assembled program with them.

#include "program_context.hpp"

#include "n64zarn/live_generator.hpp"

#include "zarn/guest_context.hpp"

#include <array>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

namespace n64zarn_test {

struct RuntimeCalls {
    std::vector<std::string> sequence; // hooks and events in the order they ran
    std::vector<std::uint32_t> events;
    std::vector<std::uint64_t> hooks;
    std::vector<std::uint32_t> syscalls;
    std::vector<std::uint32_t> breaks;
    std::vector<std::uint32_t> lookups;
    std::vector<std::uint32_t> status_writes;
    std::vector<std::string> switch_errors; // "function jr table"

    int pauses = 0;
    std::unordered_map<std::uint32_t, zarn::GuestFunction*> functions; // what the lookup finds
    std::array<std::int32_t, 8> reference_sections{};
    std::array<std::int32_t, 8> local_sections{};
};

// One record for the whole test program; tests reset it.
inline RuntimeCalls& runtime_calls() {
    static RuntimeCalls calls;
    return calls;
}

// Clears what was recorded and what the lookup finds; the section tables stay
// where generated code reads them.
inline void reset_runtime_calls() {
    runtime_calls() = RuntimeCalls{};
}

inline void record_event(std::uint8_t*, guest_context*, std::uint32_t event) {
    runtime_calls().events.push_back(event);
    runtime_calls().sequence.push_back("event " + std::to_string(event));
}
inline void record_hook(std::uint8_t*, guest_context*, std::uint64_t slot) {
    runtime_calls().hooks.push_back(slot);
    runtime_calls().sequence.push_back("hook " + std::to_string(slot));
}
inline void record_syscall(std::uint8_t*, guest_context*, std::uint32_t vram) {
    runtime_calls().syscalls.push_back(vram);
}
// Returns, unlike the runtime's: the test reads what was asked.
inline void record_break(std::uint32_t vram) {
    runtime_calls().breaks.push_back(vram);
}
inline void record_pause(std::uint8_t*) {
    runtime_calls().pauses++;
}

inline zarn::GuestFunction* lookup_function(std::uint32_t vram) {
    runtime_calls().lookups.push_back(vram);
    auto found = runtime_calls().functions.find(vram);
    if (found == runtime_calls().functions.end()) {
        std::fprintf(stderr, "no function at 0x%08X\n", vram);
        std::abort();
    }
    return found->second;
}

// Stores the value and switches the odd-register view, as the runtime does for
// the bits it accepts, and as the reference interpreter does for all bits.
inline void write_status(guest_context* ctx, std::uint32_t value) {
    runtime_calls().status_writes.push_back(value);
    zarn::set_fr_view(ctx, (value & zarn::status_fr_bit) != 0);
    ctx->status_reg = value;
}

inline std::int64_t read_status(guest_context* ctx) {
    return static_cast<std::int32_t>(ctx->status_reg);
}

// Returns, unlike the runtime's: the stub's exit then returns from the function.
inline void record_switch_error(const char* function, std::uint32_t jr, std::uint32_t table) {
    char text[160];
    std::snprintf(text, sizeof(text), "%s 0x%08X 0x%08X", function, jr, table);
    runtime_calls().switch_errors.push_back(text);
}

[[noreturn]] inline void unexpected_switch_error(const char* function, std::uint32_t jr, std::uint32_t table) {
    std::fprintf(stderr, "switch error in %s at 0x%08X (table 0x%08X)\n", function, jr, table);
    std::abort();
}

inline N64Zarn::LiveGeneratorInputs test_inputs() {
    N64Zarn::LiveGeneratorInputs inputs;
    inputs.cop0_status_write = &write_status;
    inputs.cop0_status_read = &read_status;
    inputs.switch_error = &unexpected_switch_error;
    inputs.do_break = &record_break;
    inputs.get_function = &lookup_function;
    inputs.syscall_handler = &record_syscall;
    inputs.pause_self = &record_pause;
    inputs.trigger_event = &record_event;
    inputs.reference_section_addresses = runtime_calls().reference_sections.data();
    inputs.reference_section_count = runtime_calls().reference_sections.size();
    inputs.local_section_addresses = runtime_calls().local_sections.data();
    inputs.local_section_count = runtime_calls().local_sections.size();
    inputs.run_hook = &record_hook;
    return inputs;
}

// Every function of an assembled program translated into one generator; the
// lookup finds each of them by its guest address.
class LiveProgram {
public:
    explicit LiveProgram(const MipsProgram& program, const N64Zarn::LiveGeneratorInputs& inputs = test_inputs())
        : LiveProgram(program_context(program), inputs) {}

    explicit LiveProgram(N64Zarn::Context program, const N64Zarn::LiveGeneratorInputs& inputs = test_inputs())
        : context(std::move(program)) {
        N64Zarn::LiveGenerator generator(context.functions.size(), inputs);
        translated = true;
        for (std::size_t i = 0; i < context.functions.size() && translated; i++) {
            translated = N64Zarn::translate_function_live(generator, context, i);
        }
        output = generator.finish();
        register_functions();
    }

    // Makes the lookup find the program's functions (again, after a reset).
    void register_functions() const {
        if (output.good) {
            for (std::size_t i = 0; i < context.functions.size(); i++) {
                runtime_calls().functions[context.functions[i].vram] = output.function_addresses[i];
            }
        }
    }

    bool good() const { return translated && output.good; }

    zarn::GuestFunction* function(std::string_view name) const {
        return output.function_addresses[function_index(context, name)];
    }

    N64Zarn::Context context;
    N64Zarn::LiveGeneratorOutput output;
    bool translated = false;
};

} // namespace n64zarn_test
