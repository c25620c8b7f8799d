// Generated code of three kernels as compiled MIPS code has them (checksum,
// word copy, 4x4 single-precision matrix product; live_kernels.s), timed side
// by side with the same kernels in C built here at -O2 over the same guest
// bytes (their results into guest memory beside the generated code's, and
// compared with them), and with the reference interpreter running the same
// words. The floor is the kernel in C; the interpreter's time stands beside it.
#include "live_kernels.hpp"
#include "program_context.hpp"
#include "support/bench_compare.hpp"
#include "support/bench_machine.hpp"

#include "mips_interpreter.hpp"
#include "n64zarn/live_generator.hpp"

#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdint>
#include <cstring>
#include <functional>
#include <random>
#include <vector>

namespace {

using n64zarn_test::program_base;
using n64zarn_test::live_kernels::program;
using namespace guest;

// The source block takes 4 * 4096 = 16384 bytes, 0x80200000 up to 0x80204000, well short of the
// next area at 0x80300000. A larger word count has to keep the blocks apart.
constexpr std::uint32_t source = 0x80200000u;
constexpr std::uint32_t destination = 0x80300000u;
constexpr std::uint32_t words = 4096;
// Each matrix is 16 floats, 64 = 0x40 bytes, so a, b, c and the C kernel's result lie back to back
// with no gap. Moving one or making it larger would overwrite its neighbour.
constexpr std::uint32_t matrix_a = 0x80400000u;
constexpr std::uint32_t matrix_b = 0x80400040u;
constexpr std::uint32_t matrix_c = 0x80400080u;
// Where the kernels in C put their results.
constexpr std::uint32_t c_destination = 0x80500000u;
constexpr std::uint32_t c_matrix = 0x804000C0u;
// How many times one run repeats the same product; both sides get the same count.
constexpr std::uint32_t products = 256;

// ---- The kernels in C ----

__attribute__((noinline)) std::uint32_t checksum_c(const std::uint32_t* data, std::uint32_t count) {
    std::uint32_t hash = 0x811C9DC5u;
    for (std::uint32_t i = 0; i < count; i++) {
        // The xor comes before the multiply, and the unsigned product wraps modulo 2^32. A count
        // of 0 returns the starting value.
        hash ^= data[i];
        hash *= 0x01000193u;
    }
    return hash;
}

__attribute__((noinline)) void copy_words_c(std::uint32_t* to, const std::uint32_t* from, std::uint32_t count) {
    for (std::uint32_t i = 0; i < count; i++) {
        to[i] = from[i];
    }
}

__attribute__((noinline)) void matmul4_c(float* c, const float* a, const float* b, std::uint32_t times) {
    for (std::uint32_t n = 0; n < times; n++) {
        for (int i = 0; i < 4; i++) {
            for (int j = 0; j < 4; j++) {
                float sum = 0.0f;
                for (int k = 0; k < 4; k++) {
                    // Row-major in both operands: for i = 1, j = 2 the sum is a[4]*b[2] +
                    // a[5]*b[6] + a[6]*b[10] + a[7]*b[14].
                    sum += a[4 * i + k] * b[4 * k + j];
                }
                c[4 * i + j] = sum;
            }
        }
        // Every pass stores the same values in c. Without this barrier the compiler could drop the
        // repeats, and the time would no longer cover all the passes.
        benchmark::ClobberMemory();
    }
}

double seconds(const std::function<void()>& work) {
    auto start = std::chrono::steady_clock::now();
    work();
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

// The kernels translated once, and a guest machine holding their data.
struct Kernels {
    Kernels() : context(n64zarn_test::program_context(program)), machine(zarn::bench::new_machine(0x80800000u)) {
        // Functions are translated in index order, since function() later uses the context's index
        // to pick the address from the output. The output is taken only after the last one.
        N64Zarn::LiveGenerator generator(context.functions.size(), N64Zarn::LiveGeneratorInputs{});
        for (std::size_t i = 0; i < context.functions.size(); i++) {
            N64Zarn::translate_function_live(generator, context, i);
        }
        output = generator.finish();
        // The fixed seed gives the same source words in every run of the benchmark.
        std::mt19937 rng(7);
        for (std::uint32_t i = 0; i < words; i++) {
            write_u32(machine.rdram, source + 4 * i, static_cast<std::uint32_t>(rng()));
        }
        for (std::uint32_t i = 0; i < 16; i++) {
            // Entries of a are multiples of 0.5 from -1 to 1, those of b multiples of 0.25 from
            // 0.5 to 2; i = 7 gives 0.0 and 0.5. Products and their sums are therefore exact in
            // single precision, so rounding cannot upset the byte comparison of the results.
            write_f32(machine.rdram, matrix_a + 4 * i, static_cast<float>(i % 5) * 0.5f - 1.0f);
            write_f32(machine.rdram, matrix_b + 4 * i, static_cast<float>(i % 7) * 0.25f + 0.5f);
        }
        // The image's size is in bytes, hence the step of 4; these words are what the interpreter
        // loads at program_base.
        for (std::uint32_t at = 0; at < program.image.size(); at += 4) {
            code.push_back(program.word_at(program_base + at));
        }
    }

    // Needs a good output, which run_kernel checks first.
    zarn::GuestFunction* function(const char* name) const {
        return output.function_addresses[n64zarn_test::function_index(context, name)];
    }

    // Guest words as the kernels in C take them: a guest word is a host word.
    std::uint32_t* words_at(std::uint32_t address) {
        return reinterpret_cast<std::uint32_t*>(word_ptr(machine.rdram, address));
    }
    float* floats_at(std::uint32_t address) { return reinterpret_cast<float*>(word_ptr(machine.rdram, address)); }
    // Compares bits, not float values: 0.0 and -0.0 would count as different.
    bool same_bytes(std::uint32_t one, std::uint32_t other, std::uint32_t bytes) {
        return std::memcmp(word_ptr(machine.rdram, one), word_ptr(machine.rdram, other), bytes) == 0;
    }

    N64Zarn::Context context;
    N64Zarn::LiveGeneratorOutput output;
    zarn::bench::Machine machine;
    std::vector<std::uint32_t> code;
};

// Built on the first call and shared by all three benchmarks. run_kernel calls it before any
// timing, so the kernels in C that call it inside their timed part don't pay for the translation.
Kernels& kernels() {
    static Kernels instance;
    return instance;
}

// The name has to be found both among the translated functions and in the program's own addresses,
// as run_kernel looks it up in each.
struct Kernel {
    const char* name;
    std::function<void(guest_context*)> arguments;
    std::function<void()> in_c;
    // Whether the guest's result matches C's.
    std::function<bool(Kernels&)> same_result;
};

void run_kernel(benchmark::State& state, const Kernel& kernel) {
    Kernels& k = kernels();
    if (!k.output.good) {
        state.SkipWithError("the kernels did not translate");
        return;
    }
    zarn::GuestFunction* generated = k.function(kernel.name);
    // The interpreter works on the same guest memory and registers as the generated code.
    zarn::test::MipsInterpreter interpreter(k.machine.rdram, &k.machine.ctx);
    interpreter.load(program_base, k.code);
    double generated_total = 0;
    double c_total = 0;
    double interpreter_total = 0;
    for (auto _ : state) {
        // Registers are set outside the timed call, and again before the interpreter, because the
        // generated code may have changed them.
        kernel.arguments(&k.machine.ctx);
        const double t = seconds([&] { generated(k.machine.rdram, &k.machine.ctx); });
        c_total += seconds(kernel.in_c);
        // Has to come before the interpreter runs, which writes to the same result register and
        // memory.
        if (!kernel.same_result(k)) {
            state.SkipWithError("generated code and C disagree");
            break;
        }
        kernel.arguments(&k.machine.ctx);
        interpreter_total += seconds([&] { interpreter.call(program.address(kernel.name), 100000000); });
        generated_total += t;
        // With UseManualTime only the generated code's time counts as the iteration's; the C and
        // interpreter times are summed separately.
        state.SetIterationTime(t);
    }
    const double runs = static_cast<double>(state.iterations());
    // Mean seconds turned into microseconds: 0.002 s over 100 runs gives 20.
    zarn::bench::report_against_floor(state, "us_per_run", generated_total / runs * 1e6, c_total / runs * 1e6);
    zarn::bench::report_figure(state, "interpreter_us_per_run", interpreter_total / runs * 1e6);
}

void BM_LiveChecksum(benchmark::State& state) {
    // Written by the C kernel and read by the comparison, both through a reference, so it must
    // outlive run_kernel.
    std::uint32_t in_c = 0;
    run_kernel(state, {"checksum",
                       [](guest_context* ctx) {
                           set_reg(ctx, a0, source);
                           set_reg(ctx, a1, words);
                       },
                       [&] { in_c = checksum_c(kernels().words_at(source), words); },
                       [&](Kernels& k) { return reg_u32(&k.machine.ctx, v0) == in_c; }});
}
BENCHMARK(BM_LiveChecksum)->UseManualTime()->Unit(benchmark::kMicrosecond);

void BM_LiveCopyWords(benchmark::State& state) {
    run_kernel(state, {"copy_words",
                       [](guest_context* ctx) {
                           set_reg(ctx, a0, destination);
                           set_reg(ctx, a1, source);
                           set_reg(ctx, a2, words);
                       },
                       [] {
                           Kernels& k = kernels();
                           copy_words_c(k.words_at(c_destination), k.words_at(source), words);
                       },
                       [](Kernels& k) {
                           // Both copies are held against the source, so two copies wrong in the
                           // same way would still fail.
                           return k.same_bytes(destination, source, 4 * words) &&
                                  k.same_bytes(c_destination, source, 4 * words);
                       }});
}
BENCHMARK(BM_LiveCopyWords)->UseManualTime()->Unit(benchmark::kMicrosecond);

void BM_LiveMatmul4(benchmark::State& state) {
    run_kernel(state, {"matmul4",
                       [](guest_context* ctx) {
                           set_reg(ctx, a0, matrix_c);
                           set_reg(ctx, a1, matrix_a);
                           set_reg(ctx, a2, matrix_b);
                           set_reg(ctx, a3, products);
                       },
                       [] {
                           Kernels& k = kernels();
                           matmul4_c(k.floats_at(c_matrix), k.floats_at(matrix_a), k.floats_at(matrix_b), products);
                       },
                       [](Kernels& k) { return k.same_bytes(c_matrix, matrix_c, 64); }});
}
BENCHMARK(BM_LiveMatmul4)->UseManualTime()->Unit(benchmark::kMicrosecond);

} // namespace
