// Generated code of arbitrary straight-line words against the reference
// interpreter. The input's first bytes seed the start registers and choose the
// FR mode, whether words the translator refuses stay (otherwise they become
// nops) and whether the words carry relocations; the rest are the words. Words
// are steered so that runs stay comparable: every load and store takes gp,
// which holds the middle of a 64 KiB scratch window, as its base; nothing
// writes gp or ra; control transfers and breaks become nops; unordered
// compares become their ordered twins (the operation tables make them so). A
// program the generator refuses must give a not-good output without code; one
// it accepts must end like the interpreter whenever the interpreter returns.
//
// With relocations, words get HI16/LO16 pairs (on lui, addiu, loads and
// stores), R_MIPS_26 calls (on jal) and R_MIPS_32 words, against the code's own
// two sections, three game sections, the imports and the events, in range and
// out of it. The section tables end where an unmapped region starts, so a read
// past one ends the run. A relocation naming a section without a table entry,
// or a call of an import the program does not declare, must be refused; an
// accepted program runs: the interpreter runs the same words with the
// relocations already applied when the program calls nothing and keeps its
// offsets small, and otherwise the generated code runs alone, calling only
// imports the program declares.

#include "differential.hpp"
#include "fuzz_driver.hpp"
#include "live_cases.hpp"
#include "live_runtime.hpp"

#include "n64zarn/decoder.hpp"
#include "n64zarn/operations.hpp"

#include <sys/mman.h>
#include <unistd.h>

#include <cfenv>
#include <cstdlib>
#include <cstring>
#include <random>
#include <string>
#include <vector>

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
    case Id::Mult:
    case Id::Multu:
    case Id::Dmult:
    case Id::Dmultu:
    case Id::Div:
    case Id::Divu:
    case Id::Ddiv:
    case Id::Ddivu:
    case Id::Syscall:
    case Id::Nop: return true;
    case Id::Mfc0:
    case Id::Mtc0: return instruction.rd() == 12;
    case Id::Cfc1:
    case Id::Ctc1: return instruction.fp_control() == 31;
    default:
        return N64Zarn::binary_ops.find(instruction.id) != nullptr ||
               N64Zarn::unary_ops.find(instruction.id) != nullptr || N64Zarn::store_ops.find(instruction.id) != nullptr;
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
    std::vector<std::uint8_t> image;  // code-image bytes
    std::vector<std::uint32_t> words; // as the CPU reads them
};

// Section tables whose last entry ends a page, with an unmapped region behind
// it longer than any section index could reach.
class GuardedTable {
public:
    explicit GuardedTable(std::size_t count) : count_(count) {
        const std::size_t page = static_cast<std::size_t>(sysconf(_SC_PAGESIZE));
        const std::size_t guard = 0x10000 * sizeof(std::int32_t) * 2;
        auto* base = static_cast<std::uint8_t*>(
            mmap(nullptr, page + guard, PROT_NONE, MAP_PRIVATE | MAP_ANONYMOUS | MAP_NORESERVE, -1, 0));
        if (base == MAP_FAILED || mprotect(base, page, PROT_READ | PROT_WRITE) != 0) {
            std::abort();
        }
        entries_ = reinterpret_cast<std::int32_t*>(base + page) - count;
    }
    std::int32_t* entries() const { return entries_; }
    std::size_t count() const { return count_; }

private:
    std::int32_t* entries_;
    std::size_t count_;
};

// The code's own sections: the program and the data window.
constexpr std::size_t local_sections = 2;
constexpr std::size_t game_sections = 3;
constexpr std::int32_t game_section_addresses[game_sections] = {static_cast<std::int32_t>(0x80001000u),
                                                                static_cast<std::int32_t>(0x80180000u),
                                                                static_cast<std::int32_t>(0x80208000u)};
constexpr std::size_t most_imports = 3;

struct Calls {
    std::vector<std::uint64_t> imports;
    std::vector<std::uint32_t> events;
    int game_functions = 0;
};

Calls& calls() {
    static Calls recorded;
    return recorded;
}

template <std::size_t Import>
void import_stub(std::uint8_t*, guest_context*) {
    calls().imports.push_back(Import);
}
zarn::GuestFunction* const import_stubs[most_imports] = {&import_stub<0>, &import_stub<1>, &import_stub<2>};

void game_function_stub(std::uint8_t*, guest_context*) {
    calls().game_functions++;
}
void event_stub(std::uint8_t*, guest_context*, std::uint32_t event) {
    calls().events.push_back(event);
}

bool is_pair_low_half_word(std::uint32_t opcode) {
    switch (opcode) {
    case 0x09: // addiu
    case 0x20:
    case 0x21:
    case 0x23:
    case 0x24:
    case 0x25:
    case 0x27:
    case 0x37: // lb lh lw lbu lhu lwu ld
    case 0x28:
    case 0x29:
    case 0x2B:
    case 0x3F: // sb sh sw sd
    case 0x31:
    case 0x39: return true; // lwc1 swc1
    default: return false;
    }
}

// What one relocated word does, as the test sees it.
struct PlannedReloc {
    N64Zarn::RelocEntry entry;
    bool needs_table_entry = false; // an address half the generator must read a table for
    bool in_table = false;          // ... and the table has its entry
    std::int64_t value = 0;         // the address it gives, for an in-table half
};

// Relocations on the body's words, chosen by rng, with the words steered to
// what each type sits on. Address halves go to the code's two sections, a local
// index without a section, the three game sections, game section 7 (no table
// entry), the imports and the events; calls to the imports (mostly declared
// ones, sometimes the one past the last), the events, the game sections and,
// rarely, the code itself (which no call can reach by relocation).
std::vector<PlannedReloc> plan_relocations(std::mt19937_64& rng, std::vector<std::uint32_t>& words, std::size_t first,
                                           std::size_t count, std::size_t imports, const GuardedTable& local_table) {
    std::vector<PlannedReloc> planned;
    const auto chance = [&](unsigned percent) { return rng() % 100 < percent; };
    for (std::size_t i = first; i < first + count; i++) {
        if (!chance(20)) {
            continue;
        }
        PlannedReloc plan;
        N64Zarn::RelocEntry& reloc = plan.entry;
        reloc.address = n64zarn_test::program_base + static_cast<std::uint32_t>(4 * i);
        const unsigned kind = static_cast<unsigned>(rng() % 100);
        reloc.type = kind < 35   ? N64Zarn::reloc_mips_hi16
                     : kind < 70 ? N64Zarn::reloc_mips_lo16
                     : kind < 90 ? N64Zarn::reloc_mips_26
                                 : N64Zarn::reloc_mips_32;
        const unsigned target = static_cast<unsigned>(rng() % 100);
        const auto local = [&](std::uint16_t section) { reloc.target_section = section; };
        const auto game = [&](std::uint16_t section) {
            reloc.target_section = section;
            reloc.reference_symbol = true;
        };
        const auto symbol = [&](std::uint16_t section, std::uint32_t index) {
            game(section);
            reloc.symbol_index = index;
        };
        if (reloc.type == N64Zarn::reloc_mips_26) {
            if (target < 45) {
                symbol(N64Zarn::import_section, static_cast<std::uint32_t>(rng() % (imports + 1)));
            } else if (target < 70) {
                symbol(N64Zarn::event_section, static_cast<std::uint32_t>(rng() % 4));
            } else if (target < 90) {
                game(static_cast<std::uint16_t>(rng() % game_sections));
            } else {
                local(0);
            }
        } else if (target < 40) {
            local(static_cast<std::uint16_t>(rng() % local_sections));
        } else if (target < 70) {
            game(static_cast<std::uint16_t>(rng() % game_sections));
        } else if (target < 75) {
            local(local_sections);
        } else if (target < 83) {
            game(7);
        } else if (target < 91) {
            symbol(N64Zarn::import_section, static_cast<std::uint32_t>(rng() % (imports + 1)));
        } else {
            symbol(N64Zarn::event_section, static_cast<std::uint32_t>(rng() % 4));
        }
        if (!reloc.reference_symbol || reloc.target_section < N64Zarn::event_section) {
            reloc.target_section_offset =
                chance(20) ? static_cast<std::uint32_t>(rng()) : static_cast<std::uint32_t>(rng() % 0x40) * 4;
        }

        unsigned rt = static_cast<unsigned>(rng() % 31) + 1;
        if (rt == base_reg || rt == 31) {
            rt = redirected;
        }
        std::uint32_t& word = words[i];
        if (reloc.type == N64Zarn::reloc_mips_hi16) {
            word = 0x3C000000u | (rt << 16) | static_cast<std::uint32_t>(rng() & 0xFFFF); // lui
        } else if (reloc.type == N64Zarn::reloc_mips_lo16 && !is_pair_low_half_word(word >> 26)) {
            word = 0x24000000u | (static_cast<std::uint32_t>(rng() % 26 + 1) << 21) | (rt << 16); // addiu
        } else if (reloc.type == N64Zarn::reloc_mips_26) {
            word = 0x0C000000u; // jal, its target from the relocation
        }
        const bool half = reloc.type == N64Zarn::reloc_mips_hi16 || reloc.type == N64Zarn::reloc_mips_lo16;
        // An operation whose output is r0 emits nothing; a local target without
        // a section is no relocatable section: the word stays as it is.
        const std::uint32_t opcode = word >> 26;
        const bool writes_gpr =
            opcode == 0x09 || opcode == 0x0F || (opcode >= 0x20 && opcode <= 0x27) || opcode == 0x37;
        const bool writes_r0 = writes_gpr && ((word >> 16) & 0x1F) == 0;
        plan.needs_table_entry =
            half && !writes_r0 && (reloc.reference_symbol || reloc.target_section < local_sections);
        if (plan.needs_table_entry) {
            if (reloc.reference_symbol) {
                plan.in_table = reloc.target_section < game_sections;
                if (plan.in_table) {
                    plan.value = game_section_addresses[reloc.target_section];
                }
            } else {
                plan.in_table = true;
                plan.value = local_table.entries()[reloc.target_section];
            }
            plan.value += reloc.target_section_offset;
        }
        planned.push_back(plan);
    }
    return planned;
}

// The start state a seed gives.
n64zarn_test::StartState start_state(std::uint64_t seed, bool fr) {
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
    return start;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    using n64zarn_fuzz::require;
    if (size < 9) {
        return 0;
    }
    std::uint64_t seed = 0;
    std::memcpy(&seed, data, 8);
    const bool fr = (data[8] & 1) != 0;
    const bool keep_refused = (data[8] & 2) != 0;
    const bool relocated = (data[8] & 4) != 0;
    static N64Zarn::Decoder decoder;
    static const GuardedTable local_table = [] {
        GuardedTable table(local_sections);
        table.entries()[0] = static_cast<std::int32_t>(program_base);
        table.entries()[1] = static_cast<std::int32_t>(n64zarn_test::data_base);
        return table;
    }();
    static const GuardedTable game_table = [] {
        GuardedTable table(game_sections);
        std::memcpy(table.entries(), game_section_addresses, sizeof game_section_addresses);
        return table;
    }();

    std::vector<std::uint32_t> words(std::begin(prologue), std::end(prologue));
    for (std::size_t at = 9; at + 4 <= size; at += 4) {
        words.push_back(steer(decoder, N64Zarn::read_big_endian(data + at), keep_refused));
    }
    const std::size_t body = words.size() - std::size(prologue);
    words.insert(words.end(), std::begin(epilogue), std::end(epilogue));

    N64Zarn::Context context;
    std::mt19937_64 plan_rng(seed ^ 0x9E3779B97F4A7C15ull);
    std::vector<PlannedReloc> planned;
    std::size_t imports = 0;
    if (relocated) {
        imports = static_cast<std::size_t>(plan_rng() % (most_imports + 1));
        planned = plan_relocations(plan_rng, words, std::size(prologue), body, imports, local_table);
        context.add_dependency("d");
        for (std::size_t i = 0; i < imports; i++) {
            context.add_import("f" + std::to_string(i), 0);
        }
        for (std::uint64_t i = plan_rng() % 3; i > 0; i--) {
            context.add_event_symbol("e" + std::to_string(i));
        }
        context.all_reference_sections_relocatable = true;
    }

    Program code;
    for (std::uint32_t word : words) {
        code.words.push_back(word);
        for (int shift = 24; shift >= 0; shift -= 8) {
            code.image.push_back(static_cast<std::uint8_t>(word >> shift));
        }
    }
    context.rom = code.image;
    N64Zarn::SectionEntry section;
    section.vram = program_base;
    section.size = static_cast<std::uint32_t>(code.image.size());
    section.relocatable = relocated;
    for (const PlannedReloc& plan : planned) {
        section.relocs.push_back(plan.entry);
    }
    context.sections.push_back(section);
    if (relocated) {
        N64Zarn::SectionEntry window;
        window.vram = n64zarn_test::data_base;
        window.size = n64zarn_test::data_size;
        window.relocatable = true;
        context.sections.push_back(window);
    }
    N64Zarn::FunctionEntry function;
    function.vram = program_base;
    function.words.resize(code.words.size());
    std::memcpy(function.words.data(), code.image.data(), code.image.size());
    function.name = "f";
    context.functions_by_vram[program_base].push_back(0);
    context.functions.push_back(function);

    N64Zarn::LiveGeneratorInputs inputs = n64zarn_test::test_inputs();
    inputs.local_section_addresses = local_table.entries();
    inputs.local_section_count = local_table.count();
    inputs.reference_section_addresses = game_table.entries();
    inputs.reference_section_count = game_table.count();
    inputs.trigger_event = &event_stub;
    N64Zarn::LiveGenerator generator(1, inputs);
    const bool translated = N64Zarn::translate_function_live(generator, context, 0);
    const bool errored = generator.errored();
    N64Zarn::LiveGeneratorOutput output = generator.finish();

    // What the relocations ask of the generator, and the words with them applied.
    bool must_refuse = false;
    std::string refusal; // the first relocation that must refuse the program
    bool comparable = true;
    std::vector<std::uint32_t> applied = code.words;
    for (const PlannedReloc& plan : planned) {
        const N64Zarn::RelocEntry& reloc = plan.entry;
        if ((plan.needs_table_entry && !plan.in_table) ||
            (reloc.type == N64Zarn::reloc_mips_26 && reloc.target_section == N64Zarn::import_section &&
             reloc.symbol_index >= imports)) {
            if (!must_refuse) {
                refusal = fmt::format("type {} at 0x{:08X} (0x{:08X}) to section 0x{:X}, index {}, of {} imports",
                                      reloc.type, reloc.address, code.words[(reloc.address - program_base) / 4],
                                      reloc.target_section, reloc.symbol_index, imports);
            }
            must_refuse = true;
        }
        if (reloc.type == N64Zarn::reloc_mips_26 || reloc.type == N64Zarn::reloc_mips_32) {
            comparable = false;
        }
        if (!plan.needs_table_entry || !plan.in_table) {
            continue;
        }
        const auto low = static_cast<std::uint16_t>(plan.value);
        const auto high = static_cast<std::uint16_t>(static_cast<std::uint64_t>(plan.value + 0x8000) >> 16);
        const std::int64_t upper = plan.value - static_cast<std::int16_t>(low);
        // The generated high half is 64 bits wide; a lui's is a sign-extended word.
        if (upper != static_cast<std::int32_t>(static_cast<std::uint32_t>(high) << 16)) {
            comparable = false;
        }
        std::uint32_t& word = applied[(reloc.address - program_base) / 4];
        word = (word & 0xFFFF0000u) | (reloc.type == N64Zarn::reloc_mips_hi16 ? high : low);
    }

    if (!translated || errored) {
        require(!output.good && output.code == nullptr, "a refused program gives no code");
        return 0;
    }
    if (must_refuse) {
        const std::string what = "a relocation without a table entry or an undeclared import is refused: " + refusal;
        n64zarn_fuzz::fail(what.c_str());
    }
    require(output.good && output.function_addresses.size() == 1 && output.function_addresses[0],
            "an accepted program gives its function");

    const n64zarn_test::StartState start = start_state(seed, fr);
    const n64zarn_test::MipsProgram program{code.image, {}};
    static n64zarn_test::Machine native;
    static n64zarn_test::Machine reference;
    if (comparable) {
        const n64zarn_test::DifferentialRun run = n64zarn_test::run_both(
            native, reference, output.function_addresses[0], program_base, program, applied, start);
        if (!run.difference.empty()) {
            const std::string what = "generated code ends like the interpreter (" + run.difference + ")";
            n64zarn_fuzz::fail(what.c_str());
        }
        return 0;
    }
    // Calls out: every slot bound, as an owner binds them, then the code alone.
    for (std::size_t i = 0; i < imports; i++) {
        output.set_import_address(i, import_stubs[i]);
    }
    for (std::size_t i = 0; i < output.num_reference_symbols(); i++) {
        output.set_reference_symbol_address(i, &game_function_stub);
    }
    calls() = Calls{};
    n64zarn_test::prepare(native, start, program);
    const int host_mode = std::fegetround();
    std::fesetround(FE_TONEAREST);
    output.function_addresses[0](native.rdram(), native.ctx());
    std::fesetround(host_mode);
    for (const std::uint64_t import : calls().imports) {
        require(import < imports, "only declared imports are called");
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
        // The same body without relocations and with them.
        input[8] &= ~4u;
        std::vector<std::uint8_t> relocated = input;
        relocated[8] |= 4;
        out.push_back(std::move(input));
        out.push_back(std::move(relocated));
    }
    return out;
}

} // namespace n64zarn_fuzz
