#pragma once

// The operations most instructions translate to, and the four tables that map an
// instruction id to its operation and the places of its inputs and output.

#include "n64zarn/instruction_id.hpp"

#include <array>
#include <cstddef>
#include <cstdint>
#include <span>

namespace N64Zarn {

enum class OperandKind : std::uint32_t {
    Rd = 0,
    Rs = 1,
    Rt = 2,
    FdSingle = 3,
    FsSingle = 4,
    FtSingle = 5,
    FdDouble = 6,
    FsDouble = 7,
    FtDouble = 8,
    FdWord = 9,
    FsWord = 10,
    FtWord = 11,
    FdReserved = 12,
    FsReserved = 13,
    FtReserved = 14,
    FdDword = 15,
    FsDword = 16,
    FtDword = 17,
    ImmU16 = 18,
    ImmS16 = 19,
    Sa = 20,
    Sa32 = 21,
    FpCond = 22,
    Hi = 23,
    Lo = 24,
    Zero = 25,
};

enum class UnaryOpKind : std::uint32_t {
    Copy = 0,
    ToS32 = 1,
    ToU32 = 2,
    ToS64 = 3,
    ToU64 = 4,
    Lui = 5,
    Mask5 = 6,
    Mask6 = 7,
    ToInt32 = 8,
    NegS = 9,
    NegD = 10,
    AbsS = 11,
    AbsD = 12,
    SqrtS = 13,
    SqrtD = 14,
    CvtSFromW = 15,
    CvtWFromS = 16,
    CvtDFromW = 17,
    CvtWFromD = 18,
    CvtDFromS = 19,
    CvtSFromD = 20,
    CvtDFromL = 21,
    CvtLFromD = 22,
    CvtSFromL = 23,
    CvtLFromS = 24,
    TruncWFromS = 25,
    TruncWFromD = 26,
    TruncLFromS = 27,
    TruncLFromD = 28,
    RoundWFromS = 29,
    RoundWFromD = 30,
    RoundLFromS = 31,
    RoundLFromD = 32,
    CeilWFromS = 33,
    CeilWFromD = 34,
    CeilLFromS = 35,
    CeilLFromD = 36,
    FloorWFromS = 37,
    FloorWFromD = 38,
    FloorLFromS = 39,
    FloorLFromD = 40,
};

enum class BinaryOpKind : std::uint32_t {
    Add32 = 0,
    Sub32 = 1,
    Add64 = 2,
    Sub64 = 3,
    AddS = 4,
    AddD = 5,
    SubS = 6,
    SubD = 7,
    MulS = 8,
    MulD = 9,
    DivS = 10,
    DivD = 11,
    And = 12,
    Or = 13,
    Nor = 14,
    Xor = 15,
    Sll32 = 16,
    Sll64 = 17,
    Srl32 = 18,
    Srl64 = 19,
    Sra32 = 20,
    Sra64 = 21,
    Eq = 22,
    Ne = 23,
    Lt = 24,
    Le = 25,
    Gt = 26,
    Ge = 27,
    EqS = 28,
    LtS = 29,
    LeS = 30,
    EqD = 31,
    LtD = 32,
    LeD = 33,
    Ld = 34,
    Lw = 35,
    Lwu = 36,
    Lh = 37,
    Lhu = 38,
    Lb = 39,
    Lbu = 40,
    Ldl = 41,
    Ldr = 42,
    Lwl = 43,
    Lwr = 44,
    AlwaysTrue = 45,
    AlwaysFalse = 46,
};

enum class StoreOpKind : std::uint32_t {
    Sd = 0,
    Sdl = 1,
    Sdr = 2,
    Sw = 3,
    Swl = 4,
    Swr = 5,
    Sh = 6,
    Sb = 7,
    Sdc1 = 8,
    Swc1 = 9,
};

struct UnaryOp {
    UnaryOpKind kind;
    OperandKind output;
    OperandKind input;
    bool fr_check;
    bool nan_check;
};

struct BinaryOp {
    BinaryOpKind kind;
    OperandKind output;
    std::array<UnaryOpKind, 2> conversions; // applied to the inputs before the operation
    std::array<OperandKind, 2> inputs;
    bool fr_check;
    bool nan_check;
};

struct ConditionalBranchOp {
    BinaryOpKind comparison;
    std::array<UnaryOpKind, 2> conversions;
    std::array<OperandKind, 2> inputs;
    bool is_link;   // writes the return address
    bool is_likely; // the delay slot runs only when the branch is taken
};

struct StoreOp {
    StoreOpKind kind;
    OperandKind value;
};

// A fixed table from instruction id to one record, filled when the program is
// loaded and never changed.
template <class Record, std::size_t RowCount>
class OperationTable {
public:
    struct Row {
        InstructionId id;
        Record op;
    };

    // A row without an id, or an id given twice, stops the build.
    consteval explicit OperationTable(const Row (&rows)[RowCount]) : rows_{}, index_{} {
        for (auto& slot : index_) {
            slot = no_row;
        }
        for (std::size_t i = 0; i < RowCount; i++) {
            auto id = static_cast<std::size_t>(rows[i].id);
            if (rows[i].id == InstructionId::Invalid || id >= instruction_id_count || index_[id] != no_row) {
                throw "operation table row without an id of its own";
            }
            rows_[i] = rows[i];
            index_[id] = static_cast<std::uint16_t>(i);
        }
    }

    const Record* find(InstructionId id) const {
        auto index = static_cast<std::size_t>(id);
        if (index >= instruction_id_count || index_[index] == no_row) {
            return nullptr;
        }
        return &rows_[index_[index]].op;
    }

    static constexpr std::size_t size() { return RowCount; }
    std::span<const Row, RowCount> rows() const { return rows_; }

private:
    static constexpr std::uint16_t no_row = 0xFFFF;
    std::array<Row, RowCount> rows_;
    std::array<std::uint16_t, instruction_id_count> index_;
};

extern const OperationTable<UnaryOp, 35> unary_ops;
extern const OperationTable<BinaryOp, 92> binary_ops;
extern const OperationTable<ConditionalBranchOp, 20> conditional_branch_ops;
extern const OperationTable<StoreOp, 10> store_ops;

} // namespace N64Zarn
