#include "n64zarn/operations.hpp"

namespace N64Zarn {
namespace {

using Id = InstructionId;
using O = OperandKind;
using U = UnaryOpKind;
using B = BinaryOpKind;
using S = StoreOpKind;

constexpr bool fr = true;
constexpr bool nan = true;

constexpr UnaryOp unary(U kind, O output, O input, bool fr_check = false, bool nan_check = false) {
    return {kind, output, input, fr_check, nan_check};
}

constexpr BinaryOp binary(B kind, O output, O first, O second, U first_conversion = U::Copy,
                          U second_conversion = U::Copy, bool fr_check = false, bool nan_check = false) {
    return {kind, output, {first_conversion, second_conversion}, {first, second}, fr_check, nan_check};
}

constexpr BinaryOp float_binary(B kind, O output, O first, O second, bool nan_check) {
    return binary(kind, output, first, second, U::Copy, U::Copy, fr, nan_check);
}

constexpr ConditionalBranchOp branch(B comparison, O first, O second, U first_conversion, bool link, bool likely) {
    return {comparison, {first_conversion, U::Copy}, {first, second}, link, likely};
}

} // namespace

constinit const OperationTable<UnaryOp, 35> unary_ops({
    {Id::Lui, unary(U::Lui, O::Rt, O::ImmU16)},
    {Id::Mthi, unary(U::Copy, O::Hi, O::Rs)},
    {Id::Mtlo, unary(U::Copy, O::Lo, O::Rs)},
    {Id::Mfhi, unary(U::Copy, O::Rd, O::Hi)},
    {Id::Mflo, unary(U::Copy, O::Rd, O::Lo)},
    {Id::Mtc1, unary(U::Copy, O::FsWord, O::Rt)},
    {Id::Mfc1, unary(U::ToInt32, O::Rt, O::FsWord)},
    {Id::Dmtc1, unary(U::Copy, O::FsDword, O::Rt)},
    {Id::Dmfc1, unary(U::Copy, O::Rt, O::FsDword)},
    {Id::MovS, unary(U::Copy, O::FdSingle, O::FsSingle, fr)},
    {Id::MovD, unary(U::Copy, O::FdDouble, O::FsDouble, fr)},
    {Id::NegS, unary(U::NegS, O::FdSingle, O::FsSingle, fr, nan)},
    {Id::AbsS, unary(U::AbsS, O::FdSingle, O::FsSingle, fr, nan)},
    {Id::SqrtS, unary(U::SqrtS, O::FdSingle, O::FsSingle, fr, nan)},
    {Id::NegD, unary(U::NegD, O::FdDouble, O::FsDouble, fr, nan)},
    {Id::AbsD, unary(U::AbsD, O::FdDouble, O::FsDouble, fr, nan)},
    {Id::SqrtD, unary(U::SqrtD, O::FdDouble, O::FsDouble, fr, nan)},
    {Id::CvtSW, unary(U::CvtSFromW, O::FdSingle, O::FsWord, fr)},
    {Id::CvtDW, unary(U::CvtDFromW, O::FdDouble, O::FsWord, fr)},
    {Id::CvtSL, unary(U::CvtSFromL, O::FdSingle, O::FsDword, fr)},
    {Id::CvtDL, unary(U::CvtDFromL, O::FdDouble, O::FsDword, fr)},
    {Id::CvtDS, unary(U::CvtDFromS, O::FdDouble, O::FsSingle, fr, nan)},
    {Id::CvtSD, unary(U::CvtSFromD, O::FdSingle, O::FsDouble, fr, nan)},
    {Id::CvtLS, unary(U::CvtLFromS, O::FdDword, O::FsSingle, fr, nan)},
    {Id::CvtLD, unary(U::CvtLFromD, O::FdDword, O::FsDouble, fr, nan)},
    {Id::CvtWS, unary(U::CvtWFromS, O::FdWord, O::FsSingle, fr)},
    {Id::TruncWS, unary(U::TruncWFromS, O::FdWord, O::FsSingle, fr)},
    {Id::RoundWS, unary(U::RoundWFromS, O::FdWord, O::FsSingle, fr)},
    {Id::CeilWS, unary(U::CeilWFromS, O::FdWord, O::FsSingle, fr)},
    {Id::FloorWS, unary(U::FloorWFromS, O::FdWord, O::FsSingle, fr)},
    {Id::CvtWD, unary(U::CvtWFromD, O::FdWord, O::FsDouble, fr)},
    {Id::TruncWD, unary(U::TruncWFromD, O::FdWord, O::FsDouble, fr)},
    {Id::RoundWD, unary(U::RoundWFromD, O::FdWord, O::FsDouble, fr)},
    {Id::CeilWD, unary(U::CeilWFromD, O::FdWord, O::FsDouble, fr)},
    {Id::FloorWD, unary(U::FloorWFromD, O::FdWord, O::FsDouble, fr)},
});

constinit const OperationTable<BinaryOp, 92> binary_ops({
    {Id::Add, binary(B::Add32, O::Rd, O::Rs, O::Rt)},
    {Id::Addu, binary(B::Add32, O::Rd, O::Rs, O::Rt)},
    {Id::Sub, binary(B::Sub32, O::Rd, O::Rs, O::Rt)},
    {Id::Subu, binary(B::Sub32, O::Rd, O::Rs, O::Rt)},
    {Id::Negu, binary(B::Sub32, O::Rd, O::Rs, O::Rt)},
    {Id::Dadd, binary(B::Add64, O::Rd, O::Rs, O::Rt)},
    {Id::Daddu, binary(B::Add64, O::Rd, O::Rs, O::Rt)},
    {Id::Dsub, binary(B::Sub64, O::Rd, O::Rs, O::Rt)},
    {Id::Dsubu, binary(B::Sub64, O::Rd, O::Rs, O::Rt)},
    {Id::Addi, binary(B::Add32, O::Rt, O::Rs, O::ImmS16)},
    {Id::Addiu, binary(B::Add32, O::Rt, O::Rs, O::ImmS16)},
    {Id::Daddi, binary(B::Add64, O::Rt, O::Rs, O::ImmS16)},
    {Id::Daddiu, binary(B::Add64, O::Rt, O::Rs, O::ImmS16)},
    {Id::And, binary(B::And, O::Rd, O::Rs, O::Rt)},
    {Id::Or, binary(B::Or, O::Rd, O::Rs, O::Rt)},
    {Id::Nor, binary(B::Nor, O::Rd, O::Rs, O::Rt)},
    {Id::Xor, binary(B::Xor, O::Rd, O::Rs, O::Rt)},
    {Id::Andi, binary(B::And, O::Rt, O::Rs, O::ImmU16)},
    {Id::Ori, binary(B::Or, O::Rt, O::Rs, O::ImmU16)},
    {Id::Xori, binary(B::Xor, O::Rt, O::Rs, O::ImmU16)},
    {Id::Sllv, binary(B::Sll32, O::Rd, O::Rt, O::Rs, U::Copy, U::Mask5)},
    {Id::Srlv, binary(B::Srl32, O::Rd, O::Rt, O::Rs, U::ToU32, U::Mask5)},
    {Id::Srav, binary(B::Sra32, O::Rd, O::Rt, O::Rs, U::ToS64, U::Mask5)},
    {Id::Dsllv, binary(B::Sll64, O::Rd, O::Rt, O::Rs, U::Copy, U::Mask6)},
    {Id::Dsrlv, binary(B::Srl64, O::Rd, O::Rt, O::Rs, U::ToU64, U::Mask6)},
    {Id::Dsrav, binary(B::Sra64, O::Rd, O::Rt, O::Rs, U::ToS64, U::Mask6)},
    {Id::Sll, binary(B::Sll32, O::Rd, O::Rt, O::Sa)},
    {Id::Srl, binary(B::Srl32, O::Rd, O::Rt, O::Sa, U::ToU32)},
    {Id::Sra, binary(B::Sra32, O::Rd, O::Rt, O::Sa, U::ToS64)},
    {Id::Dsll, binary(B::Sll64, O::Rd, O::Rt, O::Sa)},
    {Id::Dsll32, binary(B::Sll64, O::Rd, O::Rt, O::Sa32)},
    {Id::Dsrl, binary(B::Srl64, O::Rd, O::Rt, O::Sa, U::ToU64)},
    {Id::Dsrl32, binary(B::Srl64, O::Rd, O::Rt, O::Sa32, U::ToU64)},
    {Id::Dsra, binary(B::Sra64, O::Rd, O::Rt, O::Sa, U::ToS64)},
    {Id::Dsra32, binary(B::Sra64, O::Rd, O::Rt, O::Sa32, U::ToS64)},
    {Id::Slt, binary(B::Lt, O::Rd, O::Rs, O::Rt, U::ToS64, U::ToS64)},
    {Id::Sltu, binary(B::Lt, O::Rd, O::Rs, O::Rt, U::ToU64, U::ToU64)},
    {Id::Slti, binary(B::Lt, O::Rt, O::Rs, O::ImmS16, U::ToS64)},
    {Id::Sltiu, binary(B::Lt, O::Rt, O::Rs, O::ImmS16, U::ToU64)},
    {Id::Ld, binary(B::Ld, O::Rt, O::Rs, O::ImmS16)},
    {Id::Lw, binary(B::Lw, O::Rt, O::Rs, O::ImmS16)},
    {Id::Lwu, binary(B::Lwu, O::Rt, O::Rs, O::ImmS16)},
    {Id::Lh, binary(B::Lh, O::Rt, O::Rs, O::ImmS16)},
    {Id::Lhu, binary(B::Lhu, O::Rt, O::Rs, O::ImmS16)},
    {Id::Lb, binary(B::Lb, O::Rt, O::Rs, O::ImmS16)},
    {Id::Lbu, binary(B::Lbu, O::Rt, O::Rs, O::ImmS16)},
    {Id::Ldl, binary(B::Ldl, O::Rt, O::Rs, O::ImmS16)},
    {Id::Ldr, binary(B::Ldr, O::Rt, O::Rs, O::ImmS16)},
    {Id::Lwl, binary(B::Lwl, O::Rt, O::Rs, O::ImmS16)},
    {Id::Lwr, binary(B::Lwr, O::Rt, O::Rs, O::ImmS16)},

    {Id::AddS, float_binary(B::AddS, O::FdSingle, O::FsSingle, O::FtSingle, nan)},
    {Id::SubS, float_binary(B::SubS, O::FdSingle, O::FsSingle, O::FtSingle, nan)},
    {Id::MulS, float_binary(B::MulS, O::FdSingle, O::FsSingle, O::FtSingle, nan)},
    {Id::DivS, float_binary(B::DivS, O::FdSingle, O::FsSingle, O::FtSingle, nan)},
    {Id::AddD, float_binary(B::AddD, O::FdDouble, O::FsDouble, O::FtDouble, nan)},
    {Id::SubD, float_binary(B::SubD, O::FdDouble, O::FsDouble, O::FtDouble, nan)},
    {Id::MulD, float_binary(B::MulD, O::FdDouble, O::FsDouble, O::FtDouble, nan)},
    {Id::DivD, float_binary(B::DivD, O::FdDouble, O::FsDouble, O::FtDouble, nan)},

    // Compares: the unordered and signalling forms give what their ordered twins give.
    {Id::CFS, float_binary(B::AlwaysFalse, O::FpCond, O::FsSingle, O::FtSingle, false)},
    {Id::CUnS, float_binary(B::AlwaysFalse, O::FpCond, O::FsSingle, O::FtSingle, false)},
    {Id::CSfS, float_binary(B::AlwaysFalse, O::FpCond, O::FsSingle, O::FtSingle, false)},
    {Id::CNgleS, float_binary(B::AlwaysFalse, O::FpCond, O::FsSingle, O::FtSingle, false)},
    {Id::CEqS, float_binary(B::EqS, O::FpCond, O::FsSingle, O::FtSingle, false)},
    {Id::CUeqS, float_binary(B::EqS, O::FpCond, O::FsSingle, O::FtSingle, false)},
    {Id::CSeqS, float_binary(B::EqS, O::FpCond, O::FsSingle, O::FtSingle, false)},
    {Id::CNglS, float_binary(B::EqS, O::FpCond, O::FsSingle, O::FtSingle, false)},
    {Id::COltS, float_binary(B::LtS, O::FpCond, O::FsSingle, O::FtSingle, false)},
    {Id::CUltS, float_binary(B::LtS, O::FpCond, O::FsSingle, O::FtSingle, false)},
    {Id::CLtS, float_binary(B::LtS, O::FpCond, O::FsSingle, O::FtSingle, false)},
    {Id::CNgeS, float_binary(B::LtS, O::FpCond, O::FsSingle, O::FtSingle, false)},
    {Id::COleS, float_binary(B::LeS, O::FpCond, O::FsSingle, O::FtSingle, false)},
    {Id::CUleS, float_binary(B::LeS, O::FpCond, O::FsSingle, O::FtSingle, false)},
    {Id::CLeS, float_binary(B::LeS, O::FpCond, O::FsSingle, O::FtSingle, false)},
    {Id::CNgtS, float_binary(B::LeS, O::FpCond, O::FsSingle, O::FtSingle, false)},
    {Id::CFD, float_binary(B::AlwaysFalse, O::FpCond, O::FsDouble, O::FtDouble, false)},
    {Id::CUnD, float_binary(B::AlwaysFalse, O::FpCond, O::FsDouble, O::FtDouble, false)},
    {Id::CDfD, float_binary(B::AlwaysFalse, O::FpCond, O::FsDouble, O::FtDouble, false)},
    {Id::CNgleD, float_binary(B::AlwaysFalse, O::FpCond, O::FsDouble, O::FtDouble, false)},
    {Id::CEqD, float_binary(B::EqD, O::FpCond, O::FsDouble, O::FtDouble, false)},
    {Id::CUeqD, float_binary(B::EqD, O::FpCond, O::FsDouble, O::FtDouble, false)},
    {Id::CDeqD, float_binary(B::EqD, O::FpCond, O::FsDouble, O::FtDouble, false)},
    {Id::CNglD, float_binary(B::EqD, O::FpCond, O::FsDouble, O::FtDouble, false)},
    {Id::COltD, float_binary(B::LtD, O::FpCond, O::FsDouble, O::FtDouble, false)},
    {Id::CUltD, float_binary(B::LtD, O::FpCond, O::FsDouble, O::FtDouble, false)},
    {Id::CLtD, float_binary(B::LtD, O::FpCond, O::FsDouble, O::FtDouble, false)},
    {Id::CNgeD, float_binary(B::LtD, O::FpCond, O::FsDouble, O::FtDouble, false)},
    {Id::COleD, float_binary(B::LeD, O::FpCond, O::FsDouble, O::FtDouble, false)},
    {Id::CUleD, float_binary(B::LeD, O::FpCond, O::FsDouble, O::FtDouble, false)},
    {Id::CLeD, float_binary(B::LeD, O::FpCond, O::FsDouble, O::FtDouble, false)},
    {Id::CNgtD, float_binary(B::LeD, O::FpCond, O::FsDouble, O::FtDouble, false)},

    // lwc1 writes only the low word of ft; ldc1 all of it, which depends on the FR mode.
    {Id::Lwc1, binary(B::Lw, O::FtWord, O::Rs, O::ImmS16)},
    {Id::Ldc1, binary(B::Ld, O::FtDword, O::Rs, O::ImmS16, U::Copy, U::Copy, fr)},
});

constinit const OperationTable<ConditionalBranchOp, 20> conditional_branch_ops({
    {Id::Beq, branch(B::Eq, O::Rs, O::Rt, U::Copy, false, false)},
    {Id::Beql, branch(B::Eq, O::Rs, O::Rt, U::Copy, false, true)},
    {Id::Bne, branch(B::Ne, O::Rs, O::Rt, U::Copy, false, false)},
    {Id::Bnel, branch(B::Ne, O::Rs, O::Rt, U::Copy, false, true)},
    {Id::Bgez, branch(B::Ge, O::Rs, O::Zero, U::ToS64, false, false)},
    {Id::Bgezl, branch(B::Ge, O::Rs, O::Zero, U::ToS64, false, true)},
    {Id::Bgtz, branch(B::Gt, O::Rs, O::Zero, U::ToS64, false, false)},
    {Id::Bgtzl, branch(B::Gt, O::Rs, O::Zero, U::ToS64, false, true)},
    {Id::Blez, branch(B::Le, O::Rs, O::Zero, U::ToS64, false, false)},
    {Id::Blezl, branch(B::Le, O::Rs, O::Zero, U::ToS64, false, true)},
    {Id::Bltz, branch(B::Lt, O::Rs, O::Zero, U::ToS64, false, false)},
    {Id::Bltzl, branch(B::Lt, O::Rs, O::Zero, U::ToS64, false, true)},
    {Id::Bgezal, branch(B::Ge, O::Rs, O::Zero, U::ToS64, true, false)},
    {Id::Bgezall, branch(B::Ge, O::Rs, O::Zero, U::ToS64, true, true)},
    {Id::Bltzal, branch(B::Lt, O::Rs, O::Zero, U::ToS64, true, false)},
    {Id::Bltzall, branch(B::Lt, O::Rs, O::Zero, U::ToS64, true, true)},
    {Id::Bc1f, branch(B::Eq, O::FpCond, O::Zero, U::Copy, false, false)},
    {Id::Bc1fl, branch(B::Eq, O::FpCond, O::Zero, U::Copy, false, true)},
    {Id::Bc1t, branch(B::Ne, O::FpCond, O::Zero, U::Copy, false, false)},
    {Id::Bc1tl, branch(B::Ne, O::FpCond, O::Zero, U::Copy, false, true)},
});

// sdc1 carries no flag: the translator always checks the FR mode of its register.
constinit const OperationTable<StoreOp, 10> store_ops({
    {Id::Sd, {S::Sd, O::Rt}},
    {Id::Sdl, {S::Sdl, O::Rt}},
    {Id::Sdr, {S::Sdr, O::Rt}},
    {Id::Sw, {S::Sw, O::Rt}},
    {Id::Swl, {S::Swl, O::Rt}},
    {Id::Swr, {S::Swr, O::Rt}},
    {Id::Sh, {S::Sh, O::Rt}},
    {Id::Sb, {S::Sb, O::Rt}},
    {Id::Sdc1, {S::Sdc1, O::FtDword}},
    {Id::Swc1, {S::Swc1, O::FtWord}},
});

} // namespace N64Zarn
