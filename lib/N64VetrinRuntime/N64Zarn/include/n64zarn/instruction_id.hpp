#pragma once

// The translator's own numbering of the console CPU's instructions. The decoder
// maps every word it recognises to one of these; the operation tables and the
// analysis are keyed by them. b, negu and nop have ids of their own; the other
// assembler shorthands (beqz, bnez, move, not, bal) decode to their base forms.

#include <cstddef>
#include <cstdint>
#include <string_view>

namespace N64Zarn {

enum class InstructionId : std::uint16_t {
    Invalid = 0, // a word the CPU does not have (or the decoder does not know)

    // Main opcodes.
    J,
    Jal,
    Beq,
    Bne,
    Blez,
    Bgtz,
    Addi,
    Addiu,
    Slti,
    Sltiu,
    Andi,
    Ori,
    Xori,
    Lui,
    Beql,
    Bnel,
    Blezl,
    Bgtzl,
    Daddi,
    Daddiu,
    Ldl,
    Ldr,
    Lb,
    Lh,
    Lwl,
    Lw,
    Lbu,
    Lhu,
    Lwr,
    Lwu,
    Sb,
    Sh,
    Swl,
    Sw,
    Sdl,
    Sdr,
    Swr,
    Cache,
    Ll,
    Lwc1,
    Lld,
    Ldc1,
    Ld,
    Sc,
    Swc1,
    Scd,
    Sdc1,
    Sd,

    // Function field of opcode 0.
    Sll,
    Srl,
    Sra,
    Sllv,
    Srlv,
    Srav,
    Jr,
    Jalr,
    Syscall,
    Break,
    Sync,
    Mfhi,
    Mthi,
    Mflo,
    Mtlo,
    Dsllv,
    Dsrlv,
    Dsrav,
    Mult,
    Multu,
    Div,
    Divu,
    Dmult,
    Dmultu,
    Ddiv,
    Ddivu,
    Add,
    Addu,
    Sub,
    Subu,
    And,
    Or,
    Xor,
    Nor,
    Slt,
    Sltu,
    Dadd,
    Daddu,
    Dsub,
    Dsubu,
    Tge,
    Tgeu,
    Tlt,
    Tltu,
    Teq,
    Tne,
    Dsll,
    Dsrl,
    Dsra,
    Dsll32,
    Dsrl32,
    Dsra32,

    // Opcode 1, by the rt field.
    Bltz,
    Bgez,
    Bltzl,
    Bgezl,
    Tgei,
    Tgeiu,
    Tlti,
    Tltiu,
    Teqi,
    Tnei,
    Bltzal,
    Bgezal,
    Bltzall,
    Bgezall,

    // Coprocessor 0.
    Mfc0,
    Dmfc0,
    Mtc0,
    Dmtc0,
    Bc0f,
    Bc0t,
    Bc0fl,
    Bc0tl,
    Tlbr,
    Tlbwi,
    Tlbwr,
    Tlbp,
    Eret,

    // Coprocessor 1 moves and branches.
    Mfc1,
    Dmfc1,
    Cfc1,
    Mtc1,
    Dmtc1,
    Ctc1,
    Bc1f,
    Bc1t,
    Bc1fl,
    Bc1tl,

    // Single precision.
    AddS,
    SubS,
    MulS,
    DivS,
    SqrtS,
    AbsS,
    MovS,
    NegS,
    RoundLS,
    TruncLS,
    CeilLS,
    FloorLS,
    RoundWS,
    TruncWS,
    CeilWS,
    FloorWS,
    CvtDS,
    CvtWS,
    CvtLS,
    CFS,
    CUnS,
    CEqS,
    CUeqS,
    COltS,
    CUltS,
    COleS,
    CUleS,
    CSfS,
    CNgleS,
    CSeqS,
    CNglS,
    CLtS,
    CNgeS,
    CLeS,
    CNgtS,

    // Double precision. The signalling forms c.sf.d and c.seq.d keep the names
    // the translator has always shown for them (c.df.d, c.deq.d).
    AddD,
    SubD,
    MulD,
    DivD,
    SqrtD,
    AbsD,
    MovD,
    NegD,
    RoundLD,
    TruncLD,
    CeilLD,
    FloorLD,
    RoundWD,
    TruncWD,
    CeilWD,
    FloorWD,
    CvtSD,
    CvtWD,
    CvtLD,
    CFD,
    CUnD,
    CEqD,
    CUeqD,
    COltD,
    CUltD,
    COleD,
    CUleD,
    CDfD,
    CNgleD,
    CDeqD,
    CNglD,
    CLtD,
    CNgeD,
    CLeD,
    CNgtD,

    // Word and doubleword conversions.
    CvtSW,
    CvtDW,
    CvtSL,
    CvtDL,

    // Coprocessor 2 moves.
    Mfc2,
    Dmfc2,
    Mtc2,
    Dmtc2,

    // Shorthands with ids of their own: sll zero,zero,0; beq zero,zero; subu rd,zero,rt.
    Nop,
    B,
    Negu,

    Count
};

inline constexpr std::size_t instruction_id_count = static_cast<std::size_t>(InstructionId::Count);

// What the translator needs to know of an instruction beyond its fields.
struct InstructionInfo {
    std::string_view mnemonic;
    bool writes_rd; // writes the general register named by its rd field
    bool writes_rt; // writes the general register named by its rt field
    bool is_branch; // a PC-relative branch (the 16-bit offset form, b included)
};

const InstructionInfo& instruction_info(InstructionId id);

inline std::string_view mnemonic(InstructionId id) {
    return instruction_info(id).mnemonic;
}

} // namespace N64Zarn
