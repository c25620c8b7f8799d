/*
 * Runs MIPS code one instruction at a time against guest memory and a guest context, and reports
 * where and why it stopped. Loading decodes all words up front; a call then walks the decoded
 * list, and each instruction answers with a step that says how control goes on. Integer
 * instructions, jumps and traps are tried first, then branches, then loads and stores, then
 * floating point, which has the last word on what is unsupported. Floating-point arithmetic is
 * done by the host in the guest's rounding mode, so a call changes the host's mode and puts it
 * back at the end.
 */
#include "mips_interpreter.hpp"

#include "zarn/guest.hpp"
#include "zarn/guest_memory.hpp"

#include <cfenv>
#include <cmath>

namespace zarn::test {
namespace {

using Instruction = MipsInterpreter::Decoded;
using Id = N64Zarn::InstructionId;
using namespace guest;

// Registers are 64 bits wide and hold a 32-bit result sign-extended: 0x80000000 becomes
// 0xFFFFFFFF80000000.
constexpr u64 sext32(u32 value) {
    return static_cast<u64>(static_cast<s64>(static_cast<s32>(value)));
}
// Used for immediates and load offsets: 0xFFFC becomes 0xFFFFFFFFFFFFFFFC, which is -4 and also
// works in unsigned addition, since that wraps.
constexpr u64 sext16(u16 value) {
    return static_cast<u64>(static_cast<s64>(static_cast<s16>(value)));
}

// Wide enough for the full product of two 64-bit registers, whose upper half goes to hi. The
// __extension__ mark keeps pedantic builds from warning about a type outside the standard.
__extension__ typedef __int128 s128;
__extension__ typedef unsigned __int128 u128;

// Indexed by the low two bits of fcr31, so the order is that of the guest's rounding field: 0
// nearest, 1 toward zero, 2 up, 3 down.
constexpr int host_modes[4] = {FE_TONEAREST, FE_TOWARDZERO, FE_UPWARD, FE_DOWNWARD};

// Decides both what may not stand in a delay slot and what execute hands to branch. An id added
// here needs a case in branch as well, or it stops the run as unsupported.
bool is_branch(Id id) {
    switch (id) {
    case Id::B:
    case Id::Beq:
    case Id::Bne:
    case Id::Blez:
    case Id::Bgtz:
    case Id::Beql:
    case Id::Bnel:
    case Id::Blezl:
    case Id::Bgtzl:
    case Id::Bltz:
    case Id::Bgez:
    case Id::Bltzl:
    case Id::Bgezl:
    case Id::Bltzal:
    case Id::Bgezal:
    case Id::Bltzall:
    case Id::Bgezall:
    case Id::Bc1f:
    case Id::Bc1t:
    case Id::Bc1fl:
    case Id::Bc1tl: return true;
    default: return false;
    }
}

// These are the instructions with a delay slot of their own. One inside another's slot would leave
// two pending targets, which the single next address in call cannot hold.
bool transfers_control(Id id) {
    return is_branch(id) || id == Id::J || id == Id::Jal || id == Id::Jr || id == Id::Jalr;
}

// The instruction set's opcode maps; I is Invalid, an encoding the CPU lacks.
constexpr Id I = Id::Invalid;

// Indexed by the top six bits of the word. The entries for 0x00, 0x01, 0x10 and 0x11 are Invalid
// because decode takes those opcodes apart by other fields and does not look here; it also settles
// 0x04 itself, to tell b from beq.
constexpr Id primary[64] = {
    I,         I,          Id::J,    Id::Jal,   Id::Beq,  Id::Bne,  Id::Blez,  Id::Bgtz,  // 0x00
    Id::Addi,  Id::Addiu,  Id::Slti, Id::Sltiu, Id::Andi, Id::Ori,  Id::Xori,  Id::Lui,   // 0x08
    I,         I,          I,        I,         Id::Beql, Id::Bnel, Id::Blezl, Id::Bgtzl, // 0x10
    Id::Daddi, Id::Daddiu, Id::Ldl,  Id::Ldr,   I,        I,        I,         I,         // 0x18
    Id::Lb,    Id::Lh,     Id::Lwl,  Id::Lw,    Id::Lbu,  Id::Lhu,  Id::Lwr,   Id::Lwu,   // 0x20
    Id::Sb,    Id::Sh,     Id::Swl,  Id::Sw,    Id::Sdl,  Id::Sdr,  Id::Swr,   Id::Cache, // 0x28
    Id::Ll,    Id::Lwc1,   I,        I,         Id::Lld,  Id::Ldc1, I,         Id::Ld,    // 0x30
    Id::Sc,    Id::Swc1,   I,        I,         Id::Scd,  Id::Sdc1, I,         Id::Sd,    // 0x38
};

// For opcode 0, indexed by the low six bits. The all-zero word would come out as Sll here, so
// decode names it Nop before looking.
constexpr Id special[64] = {
    Id::Sll,  I,         Id::Srl,  Id::Sra,  Id::Sllv,    I,          Id::Srlv,   Id::Srav,   // 0x00
    Id::Jr,   Id::Jalr,  I,        I,        Id::Syscall, Id::Break,  I,          Id::Sync,   // 0x08
    Id::Mfhi, Id::Mthi,  Id::Mflo, Id::Mtlo, Id::Dsllv,   I,          Id::Dsrlv,  Id::Dsrav,  // 0x10
    Id::Mult, Id::Multu, Id::Div,  Id::Divu, Id::Dmult,   Id::Dmultu, Id::Ddiv,   Id::Ddivu,  // 0x18
    Id::Add,  Id::Addu,  Id::Sub,  Id::Subu, Id::And,     Id::Or,     Id::Xor,    Id::Nor,    // 0x20
    I,        I,         Id::Slt,  Id::Sltu, Id::Dadd,    Id::Daddu,  Id::Dsub,   Id::Dsubu,  // 0x28
    Id::Tge,  Id::Tgeu,  Id::Tlt,  Id::Tltu, Id::Teq,     I,          Id::Tne,    I,          // 0x30
    Id::Dsll, I,         Id::Dsrl, Id::Dsra, Id::Dsll32,  I,          Id::Dsrl32, Id::Dsra32, // 0x38
};

// For opcode 1, indexed by bits 16 to 20, where other instructions keep rt. The link forms stand
// 0x10 above their plain ones.
constexpr Id regimm[32] = {
    Id::Bltz,   Id::Bgez,   Id::Bltzl,   Id::Bgezl,   I,        I, I,        I, // 0x00
    Id::Tgei,   Id::Tgeiu,  Id::Tlti,    Id::Tltiu,   Id::Teqi, I, Id::Tnei, I, // 0x08
    Id::Bltzal, Id::Bgezal, Id::Bltzall, Id::Bgezall, I,        I, I,        I, // 0x10
    I,          I,          I,           I,           I,        I, I,        I, // 0x18
};

// Single and double precision by function field; the conversions to another
// format and the compares are decoded apart.
constexpr Id single_ops[16] = {Id::AddS,    Id::SubS,    Id::MulS,    Id::DivS,    Id::SqrtS,  Id::AbsS,
                               Id::MovS,    Id::NegS,    Id::RoundLS, Id::TruncLS, Id::CeilLS, Id::FloorLS,
                               Id::RoundWS, Id::TruncWS, Id::CeilWS,  Id::FloorWS};
// Must keep the order of single_ops, since the same function number indexes either table.
constexpr Id double_ops[16] = {Id::AddD,    Id::SubD,    Id::MulD,    Id::DivD,    Id::SqrtD,  Id::AbsD,
                               Id::MovD,    Id::NegD,    Id::RoundLD, Id::TruncLD, Id::CeilLD, Id::FloorLD,
                               Id::RoundWD, Id::TruncWD, Id::CeilWD,  Id::FloorWD};
// Indexed by the low four bits of the function, the same condition field that execute_fpu
// evaluates bit by bit. Entry 12 is CLtS: 12 has bit 2 set, the one for less.
constexpr Id single_compares[16] = {Id::CFS,   Id::CUnS,  Id::CEqS, Id::CUeqS,  Id::COltS, Id::CUltS,
                                    Id::COleS, Id::CUleS, Id::CSfS, Id::CNgleS, Id::CSeqS, Id::CNglS,
                                    Id::CLtS,  Id::CNgeS, Id::CLeS, Id::CNgtS};
constexpr Id double_compares[16] = {Id::CFD,   Id::CUnD,  Id::CEqD, Id::CUeqD,  Id::COltD, Id::CUltD,
                                    Id::COleD, Id::CUleD, Id::CDfD, Id::CNgleD, Id::CDeqD, Id::CNglD,
                                    Id::CLtD,  Id::CNgeD, Id::CLeD, Id::CNgtD};

// Splits the coprocessor 1 words by the format field in bits 21 to 25. Low formats are register
// moves, 0x08 is the branches, and the others give the type of the source operand.
Id decode_cop1(std::uint32_t word) {
    const std::uint32_t format = (word >> 21) & 0x1F;
    const std::uint32_t function = word & 0x3F;
    switch (format) {
    case 0x00: return Id::Mfc1;
    case 0x01: return Id::Dmfc1;
    case 0x02: return Id::Cfc1;
    case 0x04: return Id::Mtc1;
    case 0x05: return Id::Dmtc1;
    case 0x06: return Id::Ctc1;
    case 0x08: {
        constexpr Id branches[4] = {Id::Bc1f, Id::Bc1t, Id::Bc1fl, Id::Bc1tl};
        // Bit 16 picks true or false and bit 17 the likely form. A value of 4 or more would name
        // another condition flag, and only one is kept here. For 0x45010003 the field is 1, so the
        // word is Bc1t.
        return ((word >> 16) & 0x1F) < 4 ? branches[(word >> 16) & 3] : I;
    }
    case 0x10:
    case 0x11: {
        const bool single = format == 0x10;
        if (function < 16) {
            return single ? single_ops[function] : double_ops[function];
        }
        // Functions 0x30 to 0x3F are the compares. Function 0x3C with format 0x10 gives index 12,
        // so CLtS.
        if (function >= 0x30) {
            return single ? single_compares[function & 0xF] : double_compares[function & 0xF];
        }
        // A conversion to the format the operand already has is no instruction, hence the Invalid
        // on one side of the first two cases.
        switch (function) {
        case 0x20: return single ? I : Id::CvtSD;
        case 0x21: return single ? Id::CvtDS : I;
        case 0x24: return single ? Id::CvtWS : Id::CvtWD;
        case 0x25: return single ? Id::CvtLS : Id::CvtLD;
        default: return I;
        }
    }
    // Integer sources, 32-bit here and 64-bit in the next case, can only be converted to single or
    // double; there is no arithmetic on them.
    case 0x14: return function == 0x20 ? Id::CvtSW : function == 0x21 ? Id::CvtDW : I;
    case 0x15: return function == 0x20 ? Id::CvtSL : function == 0x21 ? Id::CvtDL : I;
    default: return I;
    }
}

// A 64-bit integer from a value already rounded to an integer; NaN and values
// out of range give the accessor header's invalid result.
s64 to_l(double integral) {
    // The range is tested before the cast because C++ leaves converting an out-of-range or NaN
    // double to an integer undefined.
    return fits_l(integral) ? static_cast<s64>(integral) : invalid_l;
}

// Nearest, ties to even, whatever the current mode.
double round_even(double value) {
    // std::remainder measures from the nearest integer, with ties going to the even one, and does
    // not depend on the rounding mode. For 2.5 it gives 0.5 and the result is 2; for 3.5 it gives
    // -0.5 and the result is 4. An infinity turns into NaN, which to_l then maps to the invalid
    // result.
    return value - std::remainder(value, 1.0);
}

// Bytes a load or store reaches (for the unaligned forms, the unit around the
// address); 0 for every other instruction.
u32 access_size(Id id) {
    // The sizes are powers of two, which the alignment masks in load_store and accessible rely on.
    // The 0 is how load_store recognizes an instruction that is not its own.
    switch (id) {
    case Id::Lb:
    case Id::Lbu:
    case Id::Sb: return 1;
    case Id::Lh:
    case Id::Lhu:
    case Id::Sh: return 2;
    case Id::Lw:
    case Id::Lwu:
    case Id::Sw:
    case Id::Ll:
    case Id::Sc:
    case Id::Lwc1:
    case Id::Swc1:
    case Id::Lwl:
    case Id::Lwr:
    case Id::Swl:
    case Id::Swr: return 4;
    case Id::Ld:
    case Id::Sd:
    case Id::Lld:
    case Id::Scd:
    case Id::Ldc1:
    case Id::Sdc1:
    case Id::Ldl:
    case Id::Ldr:
    case Id::Sdl:
    case Id::Sdr: return 8;
    default: return 0;
    }
}

// These take any address, so load_store checks and reads the aligned unit for them instead of the
// address itself.
bool is_unaligned_form(Id id) {
    switch (id) {
    case Id::Lwl:
    case Id::Lwr:
    case Id::Swl:
    case Id::Swr:
    case Id::Ldl:
    case Id::Ldr:
    case Id::Sdl:
    case Id::Sdr: return true;
    default: return false;
    }
}

} // namespace

std::uint32_t MipsInterpreter::Decoded::branch_target() const {
    // The low 16 bits are a signed count of words from the delay slot, not from the branch. At
    // 0x80001000 an immediate of 0xFFFF is -1, so the target is 0x80001004 - 4 = 0x80001000, the
    // branch itself. The shift is done on the unsigned value so that negative offsets simply wrap.
    return vram + 4 + (static_cast<std::uint32_t>(static_cast<std::int32_t>(static_cast<std::int16_t>(word))) << 2);
}

std::uint32_t MipsInterpreter::Decoded::jump_target() const {
    // The field holds 26 bits of a word address; the top four bits come from the delay slot's
    // address. The word 0x0C000500 at 0x80001000 gives 0x500 << 2 = 0x1400, so 0x80001400.
    return ((vram + 4) & 0xF0000000u) | ((word & 0x03FFFFFFu) << 2);
}

// Never fails: an encoding the CPU lacks keeps the id Invalid and stops the run only if it is
// reached, so data between functions can be loaded along with the code.
MipsInterpreter::Decoded MipsInterpreter::decode(std::uint32_t word, std::uint32_t vram) {
    Decoded decoded{word, vram, I};
    const std::uint32_t opcode = word >> 26;
    switch (opcode) {
    case 0x00:
        decoded.id = word == 0 ? Id::Nop : special[word & 0x3F];
        // Later cores rotate where these fields are set: not this CPU's words.
        if ((decoded.id == Id::Srl && ((word >> 21) & 0x1F) != 0) ||
            (decoded.id == Id::Srlv && ((word >> 6) & 0x1F) != 0)) {
            decoded.id = I;
        }
        break;
    case 0x01: decoded.id = regimm[(word >> 16) & 0x1F]; break;
    case 0x04:
        // beq $zero, $zero: the unconditional b, which the idle-loop rule names.
        decoded.id = ((word >> 16) & 0x3FF) == 0 ? Id::B : Id::Beq;
        break;
    case 0x10: {
        // Of coprocessor 0 only the moves of a register.
        const std::uint32_t format = (word >> 21) & 0x1F;
        decoded.id = format == 0x00 ? Id::Mfc0 : format == 0x04 ? Id::Mtc0 : I;
        break;
    }
    case 0x11: decoded.id = decode_cop1(word); break;
    default: decoded.id = primary[opcode]; break;
    }
    return decoded;
}

MipsInterpreter::MipsInterpreter(std::uint8_t* rdram, guest_context* ctx) : rdram_(rdram), ctx_(ctx) {}

// Replaces the code loaded before. Entry i stands for address base + 4 * i, which call uses to
// find an instruction from pc. The words are not written to guest memory, and later guest stores
// do not change what is executed.
void MipsInterpreter::load(std::uint32_t base, std::span<const std::uint32_t> words) {
    base_ = base;
    code_.clear();
    code_.reserve(words.size());
    std::uint32_t vram = base;
    for (std::uint32_t word : words) {
        code_.push_back(decode(word, vram));
        vram += 4;
    }
}

bool MipsInterpreter::accessible(std::uint32_t address, std::uint32_t size) const {
    // The mask test needs size to be a power of two. An address below the RAM base wraps to a very
    // large offset and fails the same bound as one past the end; the sum is taken in 64 bits so
    // that it cannot wrap back into range.
    return (address & (size - 1)) == 0 && std::uint64_t{address - zarn::guest_ram_base} + size <= zarn::guest_rw_size;
}

// Runs from entry until the guest returns to return_address or something stops it. Besides pc it
// carries next, the address to run after it, and that is what gives delay slots: a jump changes
// next, not pc. Registers, fcr31 and the other state carry over from one call to the next.
MipsRun MipsInterpreter::call(std::uint32_t entry, std::uint64_t step_limit) {
    const int host_mode = std::fegetround();
    // The host mode follows fcr31 for the whole run, as the guest's float arithmetic is plain C++
    // arithmetic.
    std::fesetround(host_modes[fcr31 & 3]);
    // A marker rather than code to run: arriving there ends the call before anything is fetched.
    set_reg(ctx_, ra, return_address);

    MipsRun run;
    std::uint32_t pc = entry;
    std::uint32_t next = entry + 4;
    bool in_delay_slot = false;
    while (true) {
        run.pc = pc;
        // Tested before the step limit, so a function that needs exactly step_limit instructions
        // still counts as returned.
        if (pc == return_address) {
            run.stop = MipsStop::Returned;
            break;
        }
        if (run.steps == step_limit) {
            run.stop = MipsStop::StepLimit;
            break;
        }
        const std::uint64_t offset = std::uint64_t{pc} - base_;
        // Catches a jump to a misaligned address or outside the loaded words. It is tested at the
        // fetch, so the delay slot of the bad jump has already run and run.pc is the bad target.
        if ((pc & 3) != 0 || pc < base_ || offset / 4 >= code_.size()) {
            run.stop = MipsStop::AddressError;
            break;
        }
        const Instruction& instruction = code_[offset / 4];
        // Refused before it is executed, so it is not among the counted steps and changes no
        // register.
        if (in_delay_slot && transfers_control(instruction.id)) {
            run.stop = MipsStop::BranchInDelaySlot;
            break;
        }
        const Step step = execute(instruction);
        // Counted before the stop test: the instruction that traps or breaks is part of steps, and
        // run.pc still points at it.
        run.steps++;
        if (step.flow == Flow::Stop) {
            run.stop = step.stop;
            break;
        }
        switch (step.flow) {
        case Flow::Jump:
            // The delay slot runs first, then the target. For a jump at 0x80001000 to 0x80001400,
            // pc becomes 0x80001004 and next 0x80001400; after the slot they are 0x80001400 and
            // 0x80001404.
            pc = next;
            next = step.target;
            in_delay_slot = true;
            break;
        case Flow::NotTaken:
            // Moves on as a plain instruction does, but the following one is still a delay slot
            // and may not be a branch or jump.
            pc = next;
            next += 4;
            in_delay_slot = true;
            break;
        case Flow::Skip:
            // A likely branch that is not taken cancels its delay slot. From 0x80001000 next is
            // 0x80001004, so pc goes to 0x80001008.
            pc = next + 4;
            next = pc + 4;
            in_delay_slot = false;
            break;
        default:
            pc = next;
            next += 4;
            in_delay_slot = false;
            break;
        }
    }
    // Each way out of the loop is a break that leads here, so the caller gets its own rounding
    // mode back even if the guest changed it with ctc1.
    std::fesetround(host_mode);
    return run;
}

// Works out whether the branch is taken, whether it is a likely form and whether it links, then
// turns the three into a step. It does not move pc itself; call does that.
MipsInterpreter::Step MipsInterpreter::branch(const Instruction& instruction) {
    // The comparisons take all 64 bits, signed. A register whose upper half is not the sign
    // extension of the lower therefore compares by its full value.
    const s64 rs = static_cast<s64>(reg_u64(ctx_, instruction.rs()));
    const s64 rt = static_cast<s64>(reg_u64(ctx_, instruction.rt()));
    bool taken = false;
    bool likely = false;
    bool link = false;
    switch (instruction.id) {
    case Id::B: taken = true; break;
    case Id::Beq: taken = rs == rt; break;
    case Id::Bne: taken = rs != rt; break;
    case Id::Blez: taken = rs <= 0; break;
    case Id::Bgtz: taken = rs > 0; break;
    case Id::Bltz: taken = rs < 0; break;
    case Id::Bgez: taken = rs >= 0; break;
    case Id::Beql:
        taken = rs == rt;
        likely = true;
        break;
    case Id::Bnel:
        taken = rs != rt;
        likely = true;
        break;
    case Id::Blezl:
        taken = rs <= 0;
        likely = true;
        break;
    case Id::Bgtzl:
        taken = rs > 0;
        likely = true;
        break;
    case Id::Bltzl:
        taken = rs < 0;
        likely = true;
        break;
    case Id::Bgezl:
        taken = rs >= 0;
        likely = true;
        break;
    case Id::Bltzal:
        taken = rs < 0;
        link = true;
        break;
    case Id::Bgezal:
        taken = rs >= 0;
        link = true;
        break;
    case Id::Bltzall:
        taken = rs < 0;
        link = true;
        likely = true;
        break;
    case Id::Bgezall:
        taken = rs >= 0;
        link = true;
        likely = true;
        break;
    // The flag was left by the last floating-point compare.
    case Id::Bc1f: taken = !condition; break;
    case Id::Bc1t: taken = condition; break;
    case Id::Bc1fl:
        taken = !condition;
        likely = true;
        break;
    case Id::Bc1tl:
        taken = condition;
        likely = true;
        break;
    default: return {Flow::Stop, 0, MipsStop::Unsupported};
    }
    if (link) {
        // The return address lies past the delay slot. It is written whether or not the branch is
        // taken, and after rs was read, so a link form that tests ra sees the old value.
        set_reg(ctx_, ra, instruction.vram + 8);
    }
    const std::uint32_t target = instruction.branch_target();
    // An unconditional branch to itself could only spin until the step limit, so it is reported at
    // once, before its delay slot runs. A conditional one to itself is run normally, as its slot
    // may change the outcome.
    if (instruction.id == Id::B && target == instruction.vram) {
        return {Flow::Stop, 0, MipsStop::IdleLoop};
    }
    if (taken) {
        // The stop reason in this step and the next is only a filler: it is read when the flow is
        // Stop.
        return {Flow::Jump, target, MipsStop::Returned};
    }
    return {likely ? Flow::Skip : Flow::NotTaken, 0, MipsStop::Returned};
}

MipsInterpreter::Step MipsInterpreter::load_store(const Instruction& instruction) {
    const unsigned rt = instruction.rt();
    // The sum is cut to 32 bits, so the upper half of the base register has no part in the
    // address.
    const u32 address = static_cast<u32>(reg_u64(ctx_, instruction.rs()) + sext16(instruction.immediate()));
    // Read before the access because the partial loads merge into the old rt and the stores take
    // their data from it.
    const u64 value = reg_u64(ctx_, rt);
    const u32 size = access_size(instruction.id);
    if (size == 0) {
        // Not an error yet: execute takes this answer as a sign to try the floating-point
        // instructions.
        return {Flow::Stop, 0, MipsStop::Unsupported};
    }
    // The unaligned forms reach only the aligned unit around the address.
    const bool unaligned_form = is_unaligned_form(instruction.id);
    const u32 aligned = address & ~(size - 1);
    // The offset of the address inside its unit. For size 4 and address 0x80000102, aligned is
    // 0x80000100 and k is 2.
    const u32 k = address & (size - 1);
    // Done before any register or memory is touched, so a failed access leaves the state as it
    // was.
    if (!accessible(unaligned_form ? aligned : address, size)) {
        return {Flow::Stop, 0, MipsStop::AddressError};
    }

    switch (instruction.id) {
    case Id::Lb: set_reg64(ctx_, rt, static_cast<u64>(static_cast<s64>(read_s8(rdram_, address)))); break;
    case Id::Lbu: set_reg64(ctx_, rt, read_u8(rdram_, address)); break;
    case Id::Lh: set_reg64(ctx_, rt, static_cast<u64>(static_cast<s64>(read_s16(rdram_, address)))); break;
    case Id::Lhu: set_reg64(ctx_, rt, read_u16(rdram_, address)); break;
    case Id::Lw: set_reg(ctx_, rt, read_u32(rdram_, address)); break;
    // The only difference from lw is the upper half: for 0x80000000 lw gives 0xFFFFFFFF80000000
    // and lwu 0x0000000080000000.
    case Id::Lwu: set_reg_zext(ctx_, rt, read_u32(rdram_, address)); break;
    case Id::Ld: set_reg64(ctx_, rt, read_u64(rdram_, address)); break;
    case Id::Ll:
        set_reg(ctx_, rt, read_u32(rdram_, address));
        ll_bit_ = true;
        break;
    case Id::Lld:
        set_reg64(ctx_, rt, read_u64(rdram_, address));
        ll_bit_ = true;
        break;
    case Id::Lwc1: set_fpr_bits(ctx_, rt, read_u32(rdram_, address)); break;
    case Id::Ldc1: ctx_->fpr[rt].u64 = read_u64(rdram_, address); break;
    case Id::Lwl: {
        // The bytes from the address to the end of the word become the upper bytes.
        const u32 kept = (1u << (8 * k)) - 1;
        // With memory 11 22 33 44, k = 1 and rt 0xAABBCCDD, kept is 0xFF and the result is
        // 0x223344DD. With k = 0 nothing is kept and it acts as lw.
        set_reg(ctx_, rt, (read_u32(rdram_, aligned) << (8 * k)) | (static_cast<u32>(value) & kept));
        break;
    }
    case Id::Lwr: {
        // The bytes from the word's start to the address become the lower bytes.
        const u32 shift = 8 * (3 - k);
        const u32 merged = (static_cast<u32>(value) & ~(0xFFFFFFFFu >> shift)) | (read_u32(rdram_, aligned) >> shift);
        // Only with k = 3 is the whole word loaded, its sign bit included, so only then is the
        // result sign-extended; otherwise the upper half of rt stays. With memory 11 22 33 44, k =
        // 1 and rt 0xAABBCCDD, shift is 16 and merged is 0xAABB1122.
        if (k == 3) {
            set_reg(ctx_, rt, merged);
        } else {
            set_reg64(ctx_, rt, (value & 0xFFFFFFFF00000000ull) | merged);
        }
        break;
    }
    case Id::Ldl: {
        // As lwl but over eight bytes: k = 3 keeps the low 24 bits of rt. There is no upper half
        // to extend.
        const u64 kept = (1ull << (8 * k)) - 1;
        set_reg64(ctx_, rt, (read_u64(rdram_, aligned) << (8 * k)) | (value & kept));
        break;
    }
    case Id::Ldr: {
        // The counterpart of ldl. With k = 7 the shift is 0 and the whole doubleword is loaded;
        // with k = 0 only the lowest byte of rt changes.
        const u32 shift = 8 * (7 - k);
        set_reg64(ctx_, rt, (value & ~(~0ull >> shift)) | (read_u64(rdram_, aligned) >> shift));
        break;
    }
    case Id::Sb: write_u8(rdram_, address, static_cast<u8>(value)); break;
    case Id::Sh: write_u16(rdram_, address, static_cast<u16>(value)); break;
    case Id::Sw: write_u32(rdram_, address, static_cast<u32>(value)); break;
    case Id::Sd: write_u64(rdram_, address, value); break;
    case Id::Sc:
    case Id::Scd:
        // Without a load-linked before it nothing is stored, but the address has been checked
        // either way.
        if (ll_bit_) {
            if (instruction.id == Id::Sc) {
                write_u32(rdram_, address, static_cast<u32>(value));
            } else {
                write_u64(rdram_, address, value);
            }
        }
        // rt is both the source and the result: the data was read into value above, before this 1
        // or 0 replaces it.
        set_reg64(ctx_, rt, ll_bit_ ? 1 : 0);
        break;
    case Id::Swc1: write_u32(rdram_, address, fpr_bits(ctx_, rt)); break;
    case Id::Sdc1: write_u64(rdram_, address, ctx_->fpr[rt].u64); break;
    case Id::Swl:
    case Id::Sdl:
        // The upper bytes, from the address to the end of the unit.
        for (u32 i = 0; k + i < size; i++) {
            // Bytes are written one by one since the range is not aligned. For swl with k = 1 and
            // 0xAABBCCDD, i runs from 0 to 2 and puts AA, BB and CC at offsets 1 to 3.
            write_u8(rdram_, address + i, static_cast<u8>(value >> (8 * (size - 1 - i))));
        }
        break;
    case Id::Swr:
    case Id::Sdr:
        // The lower bytes, from the unit's start to the address.
        for (u32 i = 0; i <= k; i++) {
            // For swr with k = 1 and 0xAABBCCDD, i runs from 0 to 1 and puts CC and DD at offsets
            // 0 and 1, the last byte at the address itself.
            write_u8(rdram_, aligned + i, static_cast<u8>(value >> (8 * (k - i))));
        }
        break;
    default: return {Flow::Stop, 0, MipsStop::Unsupported};
    }
    return {};
}

// Carries out one instruction and says how control goes on; an empty step means the next one
// follows. All stops are returned as values, and call alone decides what happens to pc.
MipsInterpreter::Step MipsInterpreter::execute(const Instruction& instruction) {
    const unsigned rs = instruction.rs();
    const unsigned rt = instruction.rt();
    const unsigned rd = instruction.rd();
    const u32 sa = instruction.sa();
    // Both sources are read before any result is written, so a destination that is also a source
    // gives no trouble.
    const u64 s = reg_u64(ctx_, rs);
    const u64 t = reg_u64(ctx_, rt);
    // Arithmetic, comparisons and traps take the sign-extended immediate, the logical instructions
    // the zero-extended one below: for 0xFFFF, addiu adds -1 while ori sets the low 16 bits.
    const u64 imm = sext16(instruction.immediate());
    const u64 uimm = instruction.immediate();
    const Step stop_overflow{Flow::Stop, 0, MipsStop::Overflow};
    auto trap = [](bool condition_holds) { return condition_holds ? Step{Flow::Stop, 0, MipsStop::Trap} : Step{}; };

    switch (instruction.id) {
    // Arithmetic; the trapping forms stop on a signed overflow.
    case Id::Add:
    case Id::Addi: {
        const s64 sum = s64{static_cast<s32>(s)} + static_cast<s32>(instruction.id == Id::Add ? t : imm);
        // The sum is exact in 64 bits and overflows if cutting it to 32 changes it: 0x7FFFFFFF + 1
        // is 2147483648, which cuts to -2147483648. The destination stays as it was, because the
        // stop comes before the write.
        if (sum != static_cast<s32>(sum)) {
            return stop_overflow;
        }
        set_reg(ctx_, instruction.id == Id::Add ? rd : rt, static_cast<u32>(sum));
        return {};
    }
    case Id::Sub: {
        const s64 difference = s64{static_cast<s32>(s)} - static_cast<s32>(t);
        if (difference != static_cast<s32>(difference)) {
            return stop_overflow;
        }
        set_reg(ctx_, rd, static_cast<u32>(difference));
        return {};
    }
    case Id::Addu: set_reg(ctx_, rd, add_u32(static_cast<u32>(s), static_cast<u32>(t))); return {};
    case Id::Addiu: set_reg(ctx_, rt, add_u32(static_cast<u32>(s), static_cast<u32>(imm))); return {};
    case Id::Subu:
    case Id::Negu: set_reg(ctx_, rd, sub_u32(static_cast<u32>(s), static_cast<u32>(t))); return {};
    case Id::Dadd:
    case Id::Daddi: {
        s64 sum = 0;
        // No wider type is at hand as in the 32-bit case, and signed overflow is undefined in C++,
        // so the builtin both adds and reports it.
        if (__builtin_add_overflow(static_cast<s64>(s), static_cast<s64>(instruction.id == Id::Dadd ? t : imm), &sum)) {
            return stop_overflow;
        }
        set_reg64(ctx_, instruction.id == Id::Dadd ? rd : rt, static_cast<u64>(sum));
        return {};
    }
    case Id::Dsub: {
        s64 difference = 0;
        if (__builtin_sub_overflow(static_cast<s64>(s), static_cast<s64>(t), &difference)) {
            return stop_overflow;
        }
        set_reg64(ctx_, rd, static_cast<u64>(difference));
        return {};
    }
    case Id::Daddu: set_reg64(ctx_, rd, s + t); return {};
    case Id::Daddiu: set_reg64(ctx_, rt, s + imm); return {};
    case Id::Dsubu: set_reg64(ctx_, rd, s - t); return {};

    case Id::And: set_reg64(ctx_, rd, s & t); return {};
    case Id::Or: set_reg64(ctx_, rd, s | t); return {};
    case Id::Xor: set_reg64(ctx_, rd, s ^ t); return {};
    case Id::Nor: set_reg64(ctx_, rd, ~(s | t)); return {};
    case Id::Andi: set_reg64(ctx_, rt, s & uimm); return {};
    case Id::Ori: set_reg64(ctx_, rt, s | uimm); return {};
    case Id::Xori: set_reg64(ctx_, rt, s ^ uimm); return {};
    case Id::Lui: set_reg(ctx_, rt, static_cast<u32>(uimm << 16)); return {};

    case Id::Slt: set_reg64(ctx_, rd, static_cast<s64>(s) < static_cast<s64>(t) ? 1 : 0); return {};
    case Id::Sltu: set_reg64(ctx_, rd, s < t ? 1 : 0); return {};
    case Id::Slti: set_reg64(ctx_, rt, static_cast<s64>(s) < static_cast<s64>(imm) ? 1 : 0); return {};
    // The immediate is sign-extended and only then compared as unsigned, so 0xFFFF stands for the
    // largest 64-bit value, not for 65535.
    case Id::Sltiu: set_reg64(ctx_, rt, s < imm ? 1 : 0); return {};

    case Id::Nop: return {};
    case Id::Sll: set_reg(ctx_, rd, guest::sll(static_cast<u32>(t), sa)); return {};
    case Id::Srl: set_reg(ctx_, rd, guest::srl(static_cast<u32>(t), sa)); return {};
    // Shifts the whole 64-bit register and keeps the low 32 bits, so bits of the upper half move
    // in from the left. For 0x0000000180000000 and a shift of 4 the result is 0x18000000, not
    // 0xF8000000. For a properly sign-extended register this equals a 32-bit shift.
    case Id::Sra: set_reg(ctx_, rd, static_cast<u32>(guest::dsra(static_cast<s64>(t), sa & 31))); return {};
    case Id::Sllv: set_reg(ctx_, rd, guest::sll(static_cast<u32>(t), static_cast<u32>(s))); return {};
    case Id::Srlv: set_reg(ctx_, rd, guest::srl(static_cast<u32>(t), static_cast<u32>(s))); return {};
    case Id::Srav:
        // Only the low five bits of the register count, as the shift field has for sra: a count of
        // 33 shifts by 1.
        set_reg(ctx_, rd, static_cast<u32>(guest::dsra(static_cast<s64>(t), static_cast<u32>(s) & 31)));
        return {};
    case Id::Dsll: set_reg64(ctx_, rd, guest::dsll(t, sa)); return {};
    case Id::Dsrl: set_reg64(ctx_, rd, guest::dsrl(t, sa)); return {};
    case Id::Dsra: set_reg64(ctx_, rd, static_cast<u64>(guest::dsra(static_cast<s64>(t), sa))); return {};
    // The shift field has five bits, so counts of 32 to 63 need these separate forms.
    case Id::Dsll32: set_reg64(ctx_, rd, guest::dsll(t, sa + 32)); return {};
    case Id::Dsrl32: set_reg64(ctx_, rd, guest::dsrl(t, sa + 32)); return {};
    case Id::Dsra32: set_reg64(ctx_, rd, static_cast<u64>(guest::dsra(static_cast<s64>(t), sa + 32))); return {};
    case Id::Dsllv: set_reg64(ctx_, rd, guest::dsll(t, static_cast<u32>(s))); return {};
    case Id::Dsrlv: set_reg64(ctx_, rd, guest::dsrl(t, static_cast<u32>(s))); return {};
    case Id::Dsrav:
        set_reg64(ctx_, rd, static_cast<u64>(guest::dsra(static_cast<s64>(t), static_cast<u32>(s))));
        return {};

    // hi and lo.
    case Id::Mfhi: set_reg64(ctx_, rd, hi); return {};
    case Id::Mflo: set_reg64(ctx_, rd, lo); return {};
    case Id::Mthi: hi = s; return {};
    case Id::Mtlo: lo = s; return {};
    case Id::Mult: {
        const u64 product = static_cast<u64>(guest::mult(static_cast<s32>(s), static_cast<s32>(t)));
        // Each half of the 64-bit product is sign-extended into its register: 0x10000 times
        // 0x10000 gives lo 0 and hi 1.
        lo = sext32(static_cast<u32>(product));
        hi = sext32(static_cast<u32>(product >> 32));
        return {};
    }
    case Id::Multu: {
        const u64 product = guest::multu(static_cast<u32>(s), static_cast<u32>(t));
        // The halves are sign-extended even though the product is unsigned: 0xFFFFFFFF squared is
        // 0xFFFFFFFE00000001, so lo is 1 and hi 0xFFFFFFFFFFFFFFFE.
        lo = sext32(static_cast<u32>(product));
        hi = sext32(static_cast<u32>(product >> 32));
        return {};
    }
    case Id::Dmult: {
        // One factor is widened first, so that the multiplication itself is done in 128 bits; the
        // result is then made unsigned to be split by shifting.
        const auto product = static_cast<u128>(static_cast<s128>(static_cast<s64>(s)) * static_cast<s64>(t));
        lo = static_cast<u64>(product);
        hi = static_cast<u64>(product >> 64);
        return {};
    }
    case Id::Dmultu: {
        const auto product = static_cast<u128>(s) * t;
        lo = static_cast<u64>(product);
        hi = static_cast<u64>(product >> 64);
        return {};
    }
    case Id::Div: {
        // Goes through the guest helpers, as the C++ operator is undefined for a zero divisor and
        // for the most negative value divided by -1. The quotient goes to lo and the remainder to
        // hi.
        const DivResult result = div_s32(static_cast<s32>(s), static_cast<s32>(t));
        lo = sext32(result.quotient);
        hi = sext32(result.remainder);
        return {};
    }
    case Id::Divu: {
        const DivResult result = div_u32(static_cast<u32>(s), static_cast<u32>(t));
        lo = sext32(result.quotient);
        hi = sext32(result.remainder);
        return {};
    }
    case Id::Ddiv: {
        const DivResult64 result = div_s64(static_cast<s64>(s), static_cast<s64>(t));
        lo = result.quotient;
        hi = result.remainder;
        return {};
    }
    case Id::Ddivu: {
        const DivResult64 result = div_u64(s, t);
        lo = result.quotient;
        hi = result.remainder;
        return {};
    }

    // Jumps.
    case Id::J: {
        const u32 target = instruction.jump_target();
        // A jump to itself, reported like the unconditional branch to itself in branch, without
        // running its delay slot.
        if (target == instruction.vram) {
            return {Flow::Stop, 0, MipsStop::IdleLoop};
        }
        return {Flow::Jump, target, MipsStop::Returned};
    }
    case Id::Jal:
        // Past the delay slot, which runs before the target and must not run again on return.
        set_reg(ctx_, ra, instruction.vram + 8);
        return {Flow::Jump, instruction.jump_target(), MipsStop::Returned};
    case Id::Jr: return {Flow::Jump, static_cast<u32>(s), MipsStop::Returned};
    case Id::Jalr:
        // The target was read into s above, so it is right even when rd and rs are the same
        // register.
        set_reg(ctx_, rd, instruction.vram + 8);
        return {Flow::Jump, static_cast<u32>(s), MipsStop::Returned};

    // Exceptions.
    case Id::Syscall: return {Flow::Stop, 0, MipsStop::Syscall};
    case Id::Break: return {Flow::Stop, 0, MipsStop::Break};
    case Id::Tge: return trap(static_cast<s64>(s) >= static_cast<s64>(t));
    case Id::Tgeu: return trap(s >= t);
    case Id::Tlt: return trap(static_cast<s64>(s) < static_cast<s64>(t));
    case Id::Tltu: return trap(s < t);
    case Id::Teq: return trap(s == t);
    case Id::Tne: return trap(s != t);
    case Id::Tgei: return trap(static_cast<s64>(s) >= static_cast<s64>(imm));
    case Id::Tgeiu: return trap(s >= imm);
    case Id::Tlti: return trap(static_cast<s64>(s) < static_cast<s64>(imm));
    case Id::Tltiu: return trap(s < imm);
    case Id::Teqi: return trap(s == imm);
    case Id::Tnei: return trap(s != imm);

    // No effect on memory without caches, on a single processor.
    case Id::Sync:
    case Id::Cache: return {};

    // Of coprocessor 0 only the status register, whose FR bit picks the odd-register view.
    case Id::Mfc0:
        if (rd != 12) {
            return {Flow::Stop, 0, MipsStop::Unsupported};
        }
        set_reg(ctx_, rt, ctx_->status_reg);
        return {};
    case Id::Mtc0:
        if (rd != 12) {
            return {Flow::Stop, 0, MipsStop::Unsupported};
        }
        // The view of the odd registers must agree with the FR bit of the stored status word, so
        // both change together.
        zarn::set_fr_view(ctx_, (static_cast<u32>(t) & zarn::status_fr_bit) != 0);
        ctx_->status_reg = static_cast<u32>(t);
        return {};

    default: break;
    }
    if (is_branch(instruction.id)) {
        return branch(instruction);
    }
    const Step memory = load_store(instruction);
    // A stop as unsupported means only that this was no load or store. Other results, an address
    // error included, are final.
    if (memory.flow != Flow::Stop || memory.stop != MipsStop::Unsupported) {
        return memory;
    }
    return execute_fpu(instruction);
}

// Takes what no earlier stage claimed, so an Invalid word passes through here too, to the
// unsupported stop at the end.
MipsInterpreter::Step MipsInterpreter::execute_fpu(const Instruction& instruction) {
    const unsigned fd = instruction.fd();
    const unsigned fs = instruction.fs();
    const unsigned ft = instruction.ft();
    const unsigned rt = instruction.rt();
    // Singles and doubles in their own slots; words through the odd-register view.
    auto single = [&](unsigned n) { return bit_cast<float>(ctx_->fpr[n].u32l); };
    // Writes the low half of the slot only; the other half keeps its bits.
    auto set_single = [&](unsigned n, float value) { ctx_->fpr[n].u32l = bit_cast<u32>(value); };
    auto dbl = [&](unsigned n) { return reg_f64(ctx_, n); };
    auto set_dbl = [&](unsigned n, double value) { set_f64(ctx_, n, value); };
    auto set_word = [&](unsigned n, s32 value) { set_fpr_bits(ctx_, n, static_cast<u32>(value)); };
    auto set_dword = [&](unsigned n, s64 value) { ctx_->fpr[n].u64 = static_cast<u64>(value); };
    auto word = [&](unsigned n) { return static_cast<s32>(fpr_bits(ctx_, n)); };
    auto dword = [&](unsigned n) { return static_cast<s64>(ctx_->fpr[n].u64); };
    // c.cond.fmt: bit 0 of the condition field on unordered, bit 1 on equal, bit 2 on less.
    auto compare = [&](auto a, auto b) {
        const u32 cond = instruction.word & 0xF;
        const bool unordered = std::isnan(a) || std::isnan(b);
        // Comparisons with a NaN are false in C++, so only the unordered bit can make the
        // condition true then. Bit 3 of the field is not looked at. For c.le, field 14, bits 1 and
        // 2 are set: true for less or equal, false for NaN.
        condition = ((cond & 4) != 0 && a < b) || ((cond & 2) != 0 && a == b) || ((cond & 1) != 0 && unordered);
        return Step{};
    };

    switch (instruction.id) {
    case Id::Mfc1: set_reg(ctx_, rt, fpr_bits(ctx_, fs)); return {};
    case Id::Mtc1: set_fpr_bits(ctx_, fs, reg_u32(ctx_, rt)); return {};
    case Id::Dmfc1: set_reg64(ctx_, rt, ctx_->fpr[fs].u64); return {};
    case Id::Dmtc1: ctx_->fpr[fs].u64 = reg_u64(ctx_, rt); return {};
    case Id::Cfc1:
        if (fs != 31) {
            return {Flow::Stop, 0, MipsStop::Unsupported};
        }
        set_reg(ctx_, rt, fcr31);
        return {};
    case Id::Ctc1:
        if (fs != 31) {
            return {Flow::Stop, 0, MipsStop::Unsupported};
        }
        // Only the rounding bits are kept, which also keeps the index into host_modes in range.
        // The compare result lives apart, in condition.
        fcr31 = reg_u32(ctx_, rt) & 3;
        // Takes effect at once, so the next arithmetic instruction of this run already rounds the
        // new way.
        std::fesetround(host_modes[fcr31]);
        return {};

    case Id::AddS: set_single(fd, single(fs) + single(ft)); return {};
    case Id::SubS: set_single(fd, single(fs) - single(ft)); return {};
    case Id::MulS: set_single(fd, single(fs) * single(ft)); return {};
    case Id::DivS: set_single(fd, single(fs) / single(ft)); return {};
    case Id::SqrtS: set_single(fd, sqrt_s(single(fs))); return {};
    case Id::AbsS: set_single(fd, __builtin_fabsf(single(fs))); return {};
    case Id::NegS: set_single(fd, -single(fs)); return {};
    // Copies bits instead of a float, so that a NaN arrives unchanged.
    case Id::MovS: ctx_->fpr[fd].u32l = ctx_->fpr[fs].u32l; return {};
    case Id::AddD: set_dbl(fd, dbl(fs) + dbl(ft)); return {};
    case Id::SubD: set_dbl(fd, dbl(fs) - dbl(ft)); return {};
    case Id::MulD: set_dbl(fd, dbl(fs) * dbl(ft)); return {};
    case Id::DivD: set_dbl(fd, dbl(fs) / dbl(ft)); return {};
    case Id::SqrtD: set_dbl(fd, __builtin_sqrt(dbl(fs))); return {};
    case Id::AbsD: set_dbl(fd, __builtin_fabs(dbl(fs))); return {};
    case Id::NegD: set_dbl(fd, -dbl(fs)); return {};
    case Id::MovD: ctx_->fpr[fd].u64 = ctx_->fpr[fs].u64; return {};

    case Id::CvtSD: set_single(fd, static_cast<float>(dbl(fs))); return {};
    // A float holds 24 significant bits, so large integers are rounded in the current mode: to
    // nearest, 16777217 becomes 16777216.
    case Id::CvtSW: set_single(fd, static_cast<float>(word(fs))); return {};
    case Id::CvtSL: set_single(fd, static_cast<float>(dword(fs))); return {};
    case Id::CvtDS: set_dbl(fd, single(fs)); return {};
    case Id::CvtDW: set_dbl(fd, word(fs)); return {};
    case Id::CvtDL: set_dbl(fd, static_cast<double>(dword(fs))); return {};

    case Id::CvtWS: set_word(fd, cvt_w_s(single(fs))); return {};
    // The round, trunc, ceil and floor forms name their own direction, while the cvt forms follow
    // the guest's current mode.
    case Id::RoundWS: set_word(fd, round_w_s(single(fs))); return {};
    case Id::TruncWS: set_word(fd, trunc_w_s(single(fs))); return {};
    case Id::CeilWS: set_word(fd, ceil_w_s(single(fs))); return {};
    case Id::FloorWS: set_word(fd, floor_w_s(single(fs))); return {};
    case Id::CvtWD: set_word(fd, cvt_w(dbl(fs))); return {};
    case Id::RoundWD: set_word(fd, round_w(dbl(fs))); return {};
    case Id::TruncWD: set_word(fd, trunc_w(dbl(fs))); return {};
    case Id::CeilWD: set_word(fd, ceil_w(dbl(fs))); return {};
    case Id::FloorWD: set_word(fd, floor_w(dbl(fs))); return {};
    case Id::CvtLS: set_dword(fd, cvt_l(single(fs))); return {};
    case Id::CvtLD: set_dword(fd, cvt_l(dbl(fs))); return {};
    case Id::TruncLS: set_dword(fd, trunc_l(single(fs))); return {};
    case Id::TruncLD: set_dword(fd, trunc_l(dbl(fs))); return {};
    case Id::RoundLS: set_dword(fd, to_l(round_even(single(fs)))); return {};
    case Id::RoundLD: set_dword(fd, to_l(round_even(dbl(fs)))); return {};
    // Widening to double is exact, so singles and doubles can share to_l and its range check.
    case Id::CeilLS: set_dword(fd, to_l(std::ceil(double{single(fs)}))); return {};
    case Id::CeilLD: set_dword(fd, to_l(std::ceil(dbl(fs)))); return {};
    case Id::FloorLS: set_dword(fd, to_l(std::floor(double{single(fs)}))); return {};
    case Id::FloorLD: set_dword(fd, to_l(std::floor(dbl(fs)))); return {};

    default: break;
    }
    const auto id = static_cast<unsigned>(instruction.id);
    // The compares are picked out by range, which needs the ids from CFS to CNgtS, and from CFD to
    // CNgtD below, to be contiguous in the enumeration. The condition itself is read from the
    // word.
    if (id >= static_cast<unsigned>(Id::CFS) && id <= static_cast<unsigned>(Id::CNgtS)) {
        return compare(single(fs), single(ft));
    }
    if (id >= static_cast<unsigned>(Id::CFD) && id <= static_cast<unsigned>(Id::CNgtD)) {
        return compare(dbl(fs), dbl(ft));
    }
    return {Flow::Stop, 0, MipsStop::Unsupported};
}

} // namespace zarn::test
