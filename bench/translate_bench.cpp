// Translation of 10,000 assembled instructions (100 functions with calls,
// branches, likely branches and a switch each) into a generator that emits
// nothing (the translator's own share of loading a mod's code) and into the
// live generator (all of it), in ms per translation: no plainer host code does
// a translator's work, and a mod's load has no budget of its own.
#include "translate_bench_program.hpp"
#include "support/bench_compare.hpp"

#include "n64zarn/generator.hpp"
#include "n64zarn/live_generator.hpp"
#include "n64zarn/translator.hpp"

#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdint>
#include <functional>
#include <string>

namespace {

using n64zarn_test::program_base;
using n64zarn_test::translate_bench_program::program;

// Takes the translator's output and drops it: an emit call lands in an empty body, so a
// translation through this class costs the translator's own work plus the calls themselves. It
// holds no state, so one object can take any number of functions in any order.
class NullGenerator final : public N64Zarn::Generator {
public:
    void emit_binary_op(const N64Zarn::BinaryOp&, const N64Zarn::InstructionContext&) override {}
    void emit_unary_op(const N64Zarn::UnaryOp&, const N64Zarn::InstructionContext&) override {}
    void emit_store_op(const N64Zarn::StoreOp&, const N64Zarn::InstructionContext&) override {}
    void emit_function_start(std::string_view, std::uint64_t) override {}
    void emit_function_end() override {}
    void emit_call_by_lookup(std::uint32_t) override {}
    void emit_call_by_register(int) override {}
    void emit_call_reference_symbol(const N64Zarn::Context&, std::uint16_t, std::uint64_t, std::uint32_t) override {}
    void emit_call_local(const N64Zarn::Context&, std::uint64_t) override {}
    void emit_call_named(std::string_view) override {}
    void emit_goto(std::string_view) override {}
    void emit_label(std::string_view) override {}
    void emit_jump_table_addend(const N64Zarn::JumpTable&, int) override {}
    void emit_branch_condition(const N64Zarn::ConditionalBranchOp&, const N64Zarn::InstructionContext&) override {}
    void emit_branch_close() override {}
    void emit_switch(const N64Zarn::Context&, const N64Zarn::JumpTable&, int) override {}
    void emit_switch_case(std::int32_t, std::string_view) override {}
    void emit_switch_error(std::uint32_t, std::uint32_t) override {}
    void emit_switch_close() override {}
    void emit_return(const N64Zarn::Context&, std::uint64_t) override {}
    void emit_fpr_mode_check(int) override {}
    void emit_nan_check(int, bool) override {}
    void emit_cop0_status_read(int) override {}
    void emit_cop0_status_write(int) override {}
    void emit_fcr31_read(int) override {}
    void emit_fcr31_write(int) override {}
    void emit_mul_div(N64Zarn::InstructionId, int, int) override {}
    void emit_syscall(std::uint32_t) override {}
    void emit_break(std::uint32_t) override {}
    void emit_pause_self() override {}
    void emit_trigger_event(std::uint32_t) override {}
    void emit_comment(std::string_view) override {}
};

// Section 0 is the program; func_N runs to func_N_end.
N64Zarn::Context make_context() {
    // The image is copied to the start of the ROM, so an offset into the image is also a ROM
    // offset, which is what function.rom below relies on.
    N64Zarn::Context context;
    context.rom.assign(program.image.begin(), program.image.end());
    N64Zarn::SectionEntry section;
    section.vram = program_base;
    section.size = static_cast<std::uint32_t>(program.image.size());
    context.sections.push_back(section);
    // Functions are found by counting up from func_0 until a name is missing, so the numbering
    // must have no gaps: with func_0 to func_99 the loop ends at n = 100, and a func_101 after
    // such a gap would be left out. Whole names are compared, so func_1_end does not pass for
    // func_1. The search through all symbols for each n is slow but lies outside the timed work.
    for (int n = 0;; n++) {
        const std::string name = "func_" + std::to_string(n);
        bool present = false;
        for (const auto& symbol : program.symbols) {
            present = present || name == symbol.name;
        }
        if (!present) {
            break;
        }
        N64Zarn::FunctionEntry function;
        function.vram = program.address(name);
        function.rom = program.offset(name);
        function.words = program.stored_words(name, name + "_end");
        function.name = name;
        // The index is taken before the push_back below, while size() still equals the position
        // the function is about to get. Swapping the two lines would make each entry point one
        // past its function.
        context.functions_by_vram[function.vram].push_back(context.functions.size());
        context.functions.push_back(std::move(function));
    }
    return context;
}

// Wall time of one call, from the steady clock, so that a change of the system time cannot distort
// it.
double seconds(const std::function<void()>& work) {
    auto start = std::chrono::steady_clock::now();
    work();
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

// Times translate_all on the program.
void time_translation(benchmark::State& state,
                      const std::function<void(const N64Zarn::Context&, benchmark::State&)>& translate_all) {
    // Built on the first call and then shared by both benchmarks and all their runs, which is why
    // the work comes in as a std::function: a template would get one static context per callable.
    // It is const, so each translation starts from the same input.
    static const N64Zarn::Context context = make_context();
    std::size_t instructions = 0;
    for (const auto& function : context.functions) {
        instructions += function.words.size();
    }
    double subject_total = 0;
    for (auto _ : state) {
        // Only the callable is timed; building the context and counting its words stay outside.
        // The state is passed along so that the callable can report a failure.
        double t = seconds([&] { translate_all(context, state); });
        subject_total += t;
        state.SetIterationTime(t);
    }
    // The figure is the mean over the iterations, turned from seconds into milliseconds: 0.5 s
    // over 100 iterations gives 5 ms.
    const double iterations = static_cast<double>(state.iterations());
    zarn::bench::report_figure(state, "ms_per_translation", subject_total / iterations * 1e3);
    zarn::bench::report_figure(state, "instructions", static_cast<double>(instructions));
    state.SetItemsProcessed(static_cast<std::int64_t>(state.iterations() * instructions));
}

void BM_TranslateToNullGenerator(benchmark::State& state) {
    time_translation(state, [](const N64Zarn::Context& context, benchmark::State& s) {
        // A new generator for each iteration, inside the timed work.
        NullGenerator generator;
        for (std::size_t i = 0; i < context.functions.size(); i++) {
            // SkipWithError marks the run as failed but does not leave the loop, so the remaining
            // functions are still translated.
            if (!N64Zarn::translate_function(generator, context, i)) {
                s.SkipWithError("a function did not translate");
            }
        }
    });
}
// UseManualTime makes the library use the value given to SetIterationTime; without it that value
// would be ignored.
BENCHMARK(BM_TranslateToNullGenerator)->UseManualTime()->Unit(benchmark::kMillisecond);

// The same into the live generator, with finish(): all a mod's code becomes
// one executable block.
void BM_TranslateToLiveGenerator(benchmark::State& state) {
    // The inputs are set up once, outside the timing. The generated code is never run here, so a
    // lookup that returns null and an empty error handler are enough.
    N64Zarn::LiveGeneratorInputs inputs;
    inputs.get_function = [](std::uint32_t) -> zarn::GuestFunction* { return nullptr; };
    inputs.switch_error = [](const char*, std::uint32_t, std::uint32_t) {};
    time_translation(state, [&](const N64Zarn::Context& context, benchmark::State& s) {
        // The generator is told the number of functions up front. It is built and destroyed inside
        // the callable, so both count towards the time, as does finish().
        N64Zarn::LiveGenerator generator(context.functions.size(), inputs);
        for (std::size_t i = 0; i < context.functions.size(); i++) {
            if (!N64Zarn::translate_function_live(generator, context, i)) {
                s.SkipWithError("a function did not translate");
            }
        }
        // This comes after the loop because the block is to hold every function. The result is not
        // kept: it is a temporary that ends with this condition, so each iteration pays for its
        // own block.
        if (!generator.finish().good) {
            s.SkipWithError("no executable block");
        }
    });
}
BENCHMARK(BM_TranslateToLiveGenerator)->UseManualTime()->Unit(benchmark::kMillisecond);

} // namespace
