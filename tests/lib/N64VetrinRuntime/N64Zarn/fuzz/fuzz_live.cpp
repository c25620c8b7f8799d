// Generated code of arbitrary straight-line words against the reference
// interpreter. The input's first bytes seed the start registers and choose the
// FR mode and whether words the translator refuses stay (otherwise they
// become nops); the rest are the words. Words are steered so that runs stay
// comparable: every load and store takes gp, which holds the middle of a 64 KiB
// scratch window, as its base; nothing writes gp or ra; control transfers and
// breaks become nops; unordered compares become their ordered twins (the
// operation tables make them so). A program the generator refuses must give a
// not-good output without code; one it accepts must end like the interpreter
// whenever the interpreter returns.

#include "differential.hpp"
#include "fuzz_driver.hpp"
#include "live_cases.hpp"
#include "live_runtime.hpp"

#include "n64zarn/decoder.hpp"
#include "n64zarn/operations.hpp"

#include <cstring>
#include <random>
#include <string>

namespace {

using n64zarn_test::program_base;

constexpr unsigned base_reg = 28;
constexpr unsigned redirected = 1;
// Every case starts with a known condition flag, hi and lo (generated code keeps
// them in host registers) and stores them and FCR31 where they are compared.
constexpr std::uint32_t prologue[] = {
    0x46000030u, // c.f.s $f0, $f0
    0x00000011u, // mthi $zero
    0x00000013u, // mtlo $zero
};
constexpr std::uint32_t epilogue[] = {
    0x3C018030u, // lui $at, 0x8030
    0x0000D010u, // mfhi $k0
    0xFC3A0000u, // sd $k0, 0($at)
    0x0000D012u, // mflo $k0
    0xFC3A0008u, // sd $k0, 8($at)
    0x445AF800u, // cfc1 $k0, $31
    0xAC3A0010u, // sw $k0, 16($at)
    0x45000002u, // bc1f +2
    0x241A0000u, // addiu $k0, $zero, 0
    0x241A0001u, // addiu $k0, $zero, 1
    0xAC3A0014u, // sw $k0, 20($at)
    0x03E00008u, // jr $ra
    0x00000000u, // nop
};

bool transfers_control(const N64Zarn::Instruction& instruction) {
    using Id = N64Zarn::InstructionId;
    switch (instruction.id) {
    case Id::J:
    case Id::Jal:
    case Id::Jr:
    case Id::Jalr:
    case Id::Break: return true;
    default: return instruction.is_branch();
    }
}

// What the translator turns into generator operations.
bool translated(const N64Zarn::Instruction& instruction) {
    using Id = N64Zarn::InstructionId;
    switch (instruction.id) {
    case Id::Mult: case Id::Multu: case Id::Dmult: case Id::Dmultu:
    case Id::Div: case Id::Divu: case Id::Ddiv: case Id::Ddivu:
    case Id::Syscall: case Id::Nop: return true;
    case Id::Mfc0: case Id::Mtc0: return instruction.rd() == 12;
    case Id::Cfc1: case Id::Ctc1: return instruction.fp_control() == 31;
    default:
        return N64Zarn::binary_ops.find(instruction.id) != nullptr || N64Zarn::unary_ops.find(instruction.id) != nullptr ||
               N64Zarn::store_ops.find(instruction.id) != nullptr;
    }
}

// keep_refused: words the translator refuses stay, so the program must be refused.
std::uint32_t steer(N64Zarn::Decoder& decoder, std::uint32_t word, bool keep_refused) {
    const N64Zarn::Instruction instruction = decoder.decode(word, program_base);
    if (transfers_control(instruction) || (!keep_refused && !translated(instruction))) {
        return 0;
    }
    const std::uint32_t opcode = word >> 26;
    if (opcode == 0x1A || opcode == 0x1B || opcode >= 0x20) {
        word = (word & ~(0x1Fu << 21)) | (base_reg << 21);
    }
    const unsigned rt = (word >> 16) & 0x1F;
    const unsigned rd = (word >> 11) & 0x1F;
    if (instruction.writes_rt() && (rt == base_reg || rt == 31)) {
        word = (word & ~(0x1Fu << 16)) | (redirected << 16);
    }
    if (instruction.writes_rd() && (rd == base_reg || rd == 31)) {
        word = (word & ~(0x1Fu << 11)) | (redirected << 11);
    }
    // c.cond.s and c.cond.d: bit 0 of the condition asks for unordered.
    const std::uint32_t format = (word >> 21) & 0x1F;
    if (opcode == 0x11 && (format == 0x10 || format == 0x11) && (word & 0x30) == 0x30) {
        word &= ~1u;
    }
    return word;
}

// Registers worth meeting: small, sign-extended edges, 64-bit values.
std::uint64_t register_value(std::mt19937_64& rng) {
    static constexpr std::uint64_t edges[] = {0,
                                              1,
                                              2,
                                              ~0ull,
                                              0x7FFFFFFF,
                                              0xFFFFFFFF80000000ull,
                                              0x0000000080000000ull,
                                              0x8000000000000000ull,
                                              0x7FFFFFFFFFFFFFFFull,
                                              0xFFFF,
                                              0xFFFFFFFFFFFF8000ull,
                                              31,
                                              32,
                                              63};
    switch (rng() % 4) {
    case 0: return edges[rng() % std::size(edges)];
    case 1: return static_cast<std::uint64_t>(static_cast<std::int32_t>(rng()));
    case 2: return rng() % 64;
    default: return rng();
    }
}

std::uint64_t float_value(std::mt19937_64& rng) {
    static constexpr float singles[] = {0.0f, -0.0f, 0.5f, 1.5f, 2.5f, -2.5f, 3.0f, 1e10f, -1e-30f, 65536.25f};
    static constexpr double doubles[] = {0.0, -0.0, 0.5, 2.5, -3.5, 1e300, -9.3e18, 4294967296.5, 0.1};
    switch (rng() % 3) {
    case 0: {
        std::uint32_t bits = 0;
        const float value = singles[rng() % std::size(singles)];
        std::memcpy(&bits, &value, 4);
        return (rng() & 0xFFFFFFFF00000000ull) | bits;
    }
    case 1: {
        std::uint64_t bits = 0;
        const double value = doubles[rng() % std::size(doubles)];
        std::memcpy(&bits, &value, 8);
        return bits;
    }
    default: return rng() & 0xBFFFFFFFBFFFFFFFull; // keeps NaN and infinity rare
    }
}

struct Program {
    std::vector<std::uint8_t> image; // code-image bytes
    std::vector<std::uint32_t> words; // as the CPU reads them
};

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size < 9) {
        return 0;
    }
    std::uint64_t seed = 0;
    std::memcpy(&seed, data, 8);
    const bool fr = (data[8] & 1) != 0;
    const bool keep_refused = (data[8] & 2) != 0;
    static N64Zarn::Decoder decoder;

    Program code;
    auto append = [&](std::uint32_t word) {
        code.words.push_back(word);
        for (int shift = 24; shift >= 0; shift -= 8) {
            code.image.push_back(static_cast<std::uint8_t>(word >> shift));
        }
    };
    for (std::uint32_t word : prologue) {
        append(word);
    }
    for (std::size_t at = 9; at + 4 <= size; at += 4) {
        append(steer(decoder, N64Zarn::read_big_endian(data + at), keep_refused));
    }
    for (std::uint32_t word : epilogue) {
        append(word);
    }

    N64Zarn::Context context;
    context.rom = code.image;
    N64Zarn::SectionEntry section;
    section.vram = program_base;
    section.size = static_cast<std::uint32_t>(code.image.size());
    context.sections.push_back(section);
    N64Zarn::FunctionEntry function;
    function.vram = program_base;
    function.words.resize(code.words.size());
    std::memcpy(function.words.data(), code.image.data(), code.image.size());
    function.name = "f";
    context.functions_by_vram[program_base].push_back(0);
    context.functions.push_back(function);

    N64Zarn::LiveGenerator generator(1, n64zarn_test::test_inputs());
    const bool translated = N64Zarn::translate_function_live(generator, context, 0);
    const bool errored = generator.errored();
    const N64Zarn::LiveGeneratorOutput output = generator.finish();
    if (!translated || errored) {
        n64zarn_fuzz::require(!output.good && output.code == nullptr, "a refused program gives no code");
        return 0;
    }
    n64zarn_fuzz::require(output.good && output.function_addresses.size() == 1 && output.function_addresses[0],
                          "an accepted program gives its function");

    std::mt19937_64 rng(seed);
    n64zarn_test::StartState start;
    start.fr = fr;
    for (unsigned r = 1; r < 32; r++) {
        start.gpr[r] = register_value(rng);
    }
    start.gpr[base_reg] = static_cast<std::uint64_t>(static_cast<std::int32_t>(n64zarn_test::data_base + 0x8000));
    for (unsigned f = 0; f < 32; f++) {
        start.fpr[f] = float_value(rng);
    }
    start.data.resize(n64zarn_test::data_size);
    for (std::uint8_t& byte : start.data) {
        byte = static_cast<std::uint8_t>(rng());
    }
    const n64zarn_test::MipsProgram program{code.image, {}};
    static n64zarn_test::Machine native;
    static n64zarn_test::Machine reference;
    const n64zarn_test::DifferentialRun run =
        n64zarn_test::run_both(native, reference, output.function_addresses[0], program_base, program, code.words, start);
    if (!run.difference.empty()) {
        const std::string what = "generated code ends like the interpreter (" + run.difference + ")";
        n64zarn_fuzz::fail(what.c_str());
    }
    return 0;
}

namespace n64zarn_fuzz {

// The differential cases' bodies, without their own start and end.
std::vector<std::vector<std::uint8_t>> seeds() {
    const auto& cases = n64zarn_test::live_cases::program;
    std::vector<std::vector<std::uint8_t>> out;
    for (const auto& symbol : cases.symbols) {
        const std::string name = symbol.name;
        if (name.ends_with("_end") || !n64zarn_test::has_symbol(cases, name + "_end")) {
            continue;
        }
        const std::uint32_t first = cases.offset(name) + 4 * std::size(prologue);
        const std::uint32_t end = cases.offset(name + "_end") - 4 * std::size(epilogue);
        if (end <= first) {
            continue;
        }
        std::vector<std::uint8_t> input(9);
        for (std::size_t i = 0; i < input.size(); i++) {
            input[i] = static_cast<std::uint8_t>(name.size() * 31 + i * 7);
        }
        input.insert(input.end(), cases.image.begin() + first, cases.image.begin() + end);
        out.push_back(std::move(input));
    }
    return out;
}

} // namespace n64zarn_fuzz
