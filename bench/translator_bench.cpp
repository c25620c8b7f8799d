// Decoding and jump-table analysis of 10,000 instructions, in ms: no plainer
// host code does the same work, and it has no budget of its own (a mod's whole
// load has one, timed by bench_translate).
#include "n64zarn/analysis.hpp"
#include "n64zarn/decoder.hpp"
#include "support/bench_compare.hpp"

#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdint>
#include <cstring>
#include <functional>
#include <vector>

namespace {

// These counts depend on each other: 10000 / 1000 gives the 10 tables the benchmark expects to
// find, and the code takes 4 * 10000 bytes, after which the tables start.
constexpr std::size_t instruction_count = 10000;
constexpr std::size_t switch_every = 1000;
constexpr std::size_t table_entries = 4;
constexpr std::uint32_t function_vram = 0x80200000u;

// The opcode bits stay 0. No field is masked, so each argument must fit its width; a register
// above 31 would spill into the next field.
constexpr std::uint32_t r_type(std::uint32_t rs, std::uint32_t rt, std::uint32_t rd, std::uint32_t sa,
                               std::uint32_t function) {
    return (rs << 21) | (rt << 16) | (rd << 11) | (sa << 6) | function;
}
// Only the immediate is masked, which lets callers pass negative numbers or whole addresses:
// i_type(0x09, 29, 29, -24) keeps 0xFFE8 and gives 0x27BDFFE8.
constexpr std::uint32_t i_type(std::uint32_t opcode, std::uint32_t rs, std::uint32_t rt, std::uint32_t imm) {
    return (opcode << 26) | (rs << 21) | (rt << 16) | (imm & 0xFFFF);
}

// The function is kept beside the context and is not entered in the context's own list; analysis
// receives both, and finds the tables in the context's ROM.
struct Program {
    N64Zarn::Context context;
    N64Zarn::FunctionEntry function;
};

// Ordinary code (arithmetic, loads and stores, stack spills, branches, float
// moves) with a switch through its own table every 1,000 instructions.
Program make_program() {
    std::vector<std::uint32_t> words;
    const std::uint32_t tables_vram = function_vram + 4 * instruction_count;
    std::size_t table = 0;
    while (words.size() < instruction_count) {
        std::uint32_t n = static_cast<std::uint32_t>(words.size());
        // The switch takes words 992 to 997 of each thousand, and two ordinary words fill it up.
        // Other words are added one at a time, so no switch position is stepped over, and the last
        // switch ends at 9998, inside the function.
        if (n % switch_every == switch_every - 8) {
            std::uint32_t address = tables_vram + static_cast<std::uint32_t>(4 * table_entries * table++);
            // The load sign-extends its low half, so 0x8000 is added before the shift to make up
            // for it. Table 0 lies at 0x80209C40: hi becomes 0x8021, the low half 0x9C40 counts as
            // -0x63C0, and 0x80210000 - 0x63C0 is the address again.
            std::uint32_t hi = (address + 0x8000) >> 16;
            words.push_back(r_type(0, 4, 14, 2, 0x00));    // sll t6, a0, 2
            words.push_back(i_type(0x0F, 0, 1, hi));       // lui at, hi
            words.push_back(r_type(1, 14, 1, 0, 0x21));    // addu at, at, t6
            words.push_back(i_type(0x23, 1, 14, address)); // lw t6, lo(at)
            words.push_back(r_type(14, 0, 0, 0, 0x08));    // jr t6
            words.push_back(0);                            // nop
            continue;
        }
        // Cycles through registers 8 to 15, so reg + 1 and reg + 2 below stay within 5 bits.
        std::uint32_t reg = 8 + n % 8;
        switch (n % 10) {
        case 0: words.push_back(i_type(0x09, 29, 29, static_cast<std::uint32_t>(-24))); break; // addiu sp
        case 1: words.push_back(i_type(0x2B, 29, reg, 16 + 4 * (n % 4))); break;               // sw to stack
        case 2: words.push_back(i_type(0x23, 4, reg, 8 * (n % 16))); break;                    // lw
        case 3: words.push_back(r_type(reg, 5, reg + 1, 0, 0x21)); break;                      // addu
        // The offset counts from the next word, so the branch at n goes back to n - 2. The word
        // after it, in the delay slot, is the plain shift of case 5.
        case 4: words.push_back(i_type(0x04, reg, 0, static_cast<std::uint32_t>(-3))); break;  // beqz
        case 5: words.push_back(r_type(0, reg, reg, 3, 0x00)); break;                          // sll
        case 6: words.push_back(i_type(0x23, 29, reg, 16 + 4 * (n % 4))); break;               // lw from stack
        case 7: words.push_back((0x11u << 26) | (4u << 21) | (reg << 16) | (4u << 11)); break; // mtc1
        case 8: words.push_back(0x46062080u); break;                                           // add.s
        default: words.push_back(r_type(reg, 0, reg + 2, 0, 0x25)); break;                     // move
        }
    }
    words.resize(instruction_count);

    Program program;
    program.function.vram = function_vram;
    program.function.rom = 0;
    for (std::uint32_t word : words) {
        // Words go into the ROM high byte first, whatever the host's byte order: 0x27BDFFE8 is
        // stored as 27 BD FF E8.
        for (int shift = 24; shift >= 0; shift -= 8) {
            program.context.rom.push_back(static_cast<std::uint8_t>(word >> shift));
        }
    }
    // The tables follow the code directly, in the order their addresses were given out, so that
    // tables_vram matches their place in the ROM. Entries point at words 0, 7, 14 and 21 of the
    // table's own thousand: table 1, entry 2 is word 1014, at 0x80200FD8.
    for (std::size_t t = 0; t < table; t++) {
        for (std::size_t e = 0; e < table_entries; e++) {
            std::uint32_t target = function_vram + static_cast<std::uint32_t>(4 * (t * switch_every + e * 7));
            for (int shift = 24; shift >= 0; shift -= 8) {
                program.context.rom.push_back(static_cast<std::uint8_t>(target >> shift));
            }
        }
    }
    program.function.words.resize(instruction_count);
    // Copies the raw bytes, so the words keep the ROM's byte order and on a little-endian host the
    // first one reads as 0xE8FFBD27. The tables behind the code are not copied.
    std::memcpy(program.function.words.data(), program.context.rom.data(), 4 * instruction_count);
    return program;
}

double seconds(const std::function<void()>& work) {
    auto start = std::chrono::steady_clock::now();
    work();
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

void BM_DecodeAndAnalyze(benchmark::State& state) {
    static const Program program = make_program();
    // The decoder and both vectors outlive the iterations, so later ones can reuse memory that is
    // already allocated.
    N64Zarn::Decoder decoder;
    std::vector<N64Zarn::Instruction> instructions;
    std::vector<N64Zarn::JumpTable> tables;
    double subject_total = 0;
    for (auto _ : state) {
        double t = seconds([&] {
            decoder.decode_function(program.function.words, program.function.vram, instructions);
            // Emptied first, so that the count checked below covers this iteration alone. The
            // check makes sure the time belongs to an analysis that found all 10 switches; it does
            // not look at their entries.
            tables.clear();
            if (!N64Zarn::analyze_function(program.context, program.function, instructions, tables) ||
                tables.size() != instruction_count / switch_every) {
                state.SkipWithError("the switches were not found");
            }
        });
        subject_total += t;
        state.SetIterationTime(t);
    }
    zarn::bench::report_figure(state, "ms_per_function", subject_total / static_cast<double>(state.iterations()) * 1e3);
    state.SetItemsProcessed(static_cast<std::int64_t>(state.iterations() * instruction_count));
}
BENCHMARK(BM_DecodeAndAnalyze)->UseManualTime()->Unit(benchmark::kMillisecond);

} // namespace
