#pragma once

// What the live generator's source files share: the assembler with its error
// record, the host's calling convention, the register plan of every generated
// function, the generator's working state and the access to operands.

#include "n64zarn/context.hpp"
#include "n64zarn/live_generator.hpp"

#include <asmjit/x86.h>

#include <cstddef>
#include <cstdint>
#include <string>
#include <utility>
#include <vector>

namespace N64Zarn {

namespace x86 = asmjit::x86;

namespace live {

// Register plan. The five guest values a function keeps live sit in registers
// the host's calling convention preserves, so every call (to generated code or
// to the runtime) hands them back unchanged.
inline constexpr x86::Gp memory_base = x86::rbx; // S0: rdram + 0x80000000
inline constexpr x86::Gp context_reg = x86::r12; // S1: the guest context
inline constexpr x86::Gp condition = x86::r13;   // S2: the floating-point condition flag
inline constexpr x86::Gp hi = x86::r14;          // S3
inline constexpr x86::Gp lo = x86::r15;          // S4
// Scratch registers within one operation; none is preserved by a call. The
// odd-register pointer has one of its own.
inline constexpr x86::Gp odd_pointer = x86::r11;
inline constexpr x86::Gp table_pointer = x86::r10;

// Distance from rdram to the host address of guest address 0 sign-extended.
inline constexpr std::int64_t memory_bias = 0x80000000ll;

inline constexpr std::int32_t gpr_offset(int reg) {
    return 8 * reg;
}
inline constexpr std::int32_t fpr_offset(int fpr) {
    return 256 + 8 * fpr;
}
inline constexpr std::int32_t odd_pointer_offset = 528;

// Where the host's calling convention passes three integer arguments (the first
// float argument and both results use xmm0 and rax everywhere).
struct HostAbi {
    x86::Gp args[3];
    std::uint32_t spill_zone = 0; // the stack a caller keeps for its callee's arguments
};

// An asmjit code holder and assembler whose errors are recorded, not thrown.
class LiveCompiler {
public:
    LiveCompiler();
    LiveCompiler(const LiveCompiler&) = delete;
    LiveCompiler& operator=(const LiveCompiler&) = delete;

    bool failed() const { return errors_.failed; }
    void fail() { errors_.failed = true; }

    // Function entry and return of the register plan.
    void emit_prolog();
    void emit_epilog();

    // mov rax, address; call rax (rax is no argument register anywhere).
    template <class Function>
    void call_host(Function* function) {
        call_address(reinterpret_cast<std::uintptr_t>(function));
    }
    void call_address(std::uintptr_t address);
    // The two arguments every guest function takes.
    void load_guest_arguments();

    asmjit::CodeHolder code;
    x86::Assembler a;
    HostAbi abi;

private:
    struct Errors final : asmjit::ErrorHandler {
        void handleError(asmjit::Error, const char*, asmjit::BaseEmitter*) override { failed = true; }
        bool failed = false;
    };

    Errors errors_;
    asmjit::FuncFrame frame_;
};

// The host's calling convention for functions of up to three integer arguments.
HostAbi host_abi();

// Where an operand of an operation lives.
struct Place {
    enum class Kind : std::uint8_t {
        None,    // the operand kind names nothing
        Refused, // the operand kind cannot be expressed
        Immediate,
        Memory,   // a slot of the context, or a word of the odd-register view
        Register, // S2, S3 or S4
    };
    Kind kind = Kind::None;
    std::int64_t immediate = 0;
    x86::Mem memory; // its size is set by each access
    x86::Gp reg;

    bool is(Kind k) const { return kind == k; }
};

bool is_gpr_kind(OperandKind kind);
bool is_word_kind(OperandKind kind);
bool is_single_kind(OperandKind kind);
bool is_double_kind(OperandKind kind); // FdDouble to FtDouble, FdDword to FtDword

// The operand of a kind for this instruction. An odd register's word view first
// loads the context's odd-register pointer into odd_pointer, so one operation
// can use one such operand.
Place load_operand(x86::Assembler& a, OperandKind kind, const InstructionContext& instruction);

// Moves between places and registers; dst and src are 64-bit registers, and the
// 32-bit forms move the low word (a register place takes it sign-extended).
void load64(x86::Assembler& a, const x86::Gp& dst, const Place& place);
void load32(x86::Assembler& a, const x86::Gp& dst, const Place& place);
void load32_signed(x86::Assembler& a, const x86::Gp& dst, const Place& place);
void store64(x86::Assembler& a, const Place& place, const x86::Gp& src);
void store32(x86::Assembler& a, const Place& place, const x86::Gp& src);
// The place as the second operand of a 64-bit or 32-bit instruction.
asmjit::Operand operand64(const Place& place);
asmjit::Operand operand32(const Place& place);

// Adds an unsigned 32-bit value to a 64-bit register; rdx is spent when the
// value does not fit an immediate.
void add_u32(x86::Assembler& a, const x86::Gp& reg, std::uint32_t value);

// The host address of a guest address that reg holds sign-extended from 32
// bits: every such value lies inside the guest reservation.
x86::Mem guest_memory(const x86::Gp& reg);

} // namespace live

// The generator's working state.
struct LiveGeneratorContext {
    struct SwitchErrorStub {
        std::uint32_t jr_vram = 0;
        std::uint32_t table_vram = 0;
        asmjit::Label target; // where the out-of-range jump goes
        std::string function;
    };

    std::string function_name;
    bool function_open = false;
    // Labels placed in the current function, by name; the first of a name wins.
    NameMap<asmjit::Label> labels;
    // Labels gone to before they were placed, each still unbound.
    NameMap<asmjit::Label> pending_gotos;
    // Entry labels by function index, made when first started or called.
    std::vector<asmjit::Label> function_starts;
    std::vector<bool> started;
    std::vector<std::uint64_t> pending_local_calls;
    // Per switch of the current function: its case labels' names, in table order.
    std::vector<std::vector<std::string>> switch_label_names;
    std::vector<std::vector<std::uintptr_t>> pending_jump_tables;
    // The case labels of one switch and the table finish() fills with their addresses.
    std::vector<std::pair<std::vector<asmjit::Label>, std::vector<std::uintptr_t>>> resolved_jump_tables;
    // Calls out of the program: the key or import number and the call's slot label.
    std::vector<std::pair<std::uint64_t, asmjit::Label>> reference_symbol_calls;
    std::vector<std::pair<std::uint64_t, asmjit::Label>> import_calls;
    std::vector<SwitchErrorStub> switch_error_stubs;
    asmjit::Label open_branch; // invalid when no block is open
};

} // namespace N64Zarn
