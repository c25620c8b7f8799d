#include "live_compiler.hpp"

namespace N64Zarn::live {
namespace {

using Kind = Place::Kind;

Place immediate(std::int64_t value) {
    Place place;
    place.kind = Kind::Immediate;
    place.immediate = value;
    return place;
}

Place memory(const x86::Mem& mem) {
    Place place;
    place.kind = Kind::Memory;
    place.memory = mem;
    return place;
}

Place reg(const x86::Gp& r) {
    Place place;
    place.kind = Kind::Register;
    place.reg = r;
    return place;
}

Place gpr(int r) {
    return r == 0 ? immediate(0) : memory(x86::ptr(context_reg, gpr_offset(r)));
}

Place fpr(int f) {
    return memory(x86::ptr(context_reg, fpr_offset(f)));
}

// Words of odd registers go through the view the FR bit chose.
Place word_view(x86::Assembler& a, int f) {
    if ((f & 1) == 0) {
        return fpr(f);
    }
    a.mov(odd_pointer, x86::qword_ptr(context_reg, odd_pointer_offset));
    return memory(x86::ptr(odd_pointer, 8 * (f - 1)));
}

x86::Mem sized(const Place& place, std::uint32_t size) {
    x86::Mem mem = place.memory;
    mem.setSize(size);
    return mem;
}

} // namespace

HostAbi host_abi() {
    HostAbi abi;
    asmjit::FuncDetail detail;
    detail.init(asmjit::FuncSignatureT<void, void*, void*, std::uint64_t>(asmjit::CallConvId::kHost),
                asmjit::Environment::host());
    for (int i = 0; i < 3; i++) {
        abi.args[i] = x86::gpq(detail.arg(static_cast<std::size_t>(i)).regId());
    }
    abi.spill_zone = detail.callConv().spillZoneSize();
    return abi;
}

LiveCompiler::LiveCompiler() : abi(host_abi()) {
    const asmjit::Environment environment = asmjit::Environment::host();
    if (environment.arch() != asmjit::Arch::kX64 || code.init(environment) != asmjit::kErrorOk) {
        errors_.failed = true;
        return;
    }
    code.setErrorHandler(&errors_);
    code.attach(&a);

    asmjit::FuncDetail detail;
    detail.init(asmjit::FuncSignatureT<void, std::uint8_t*, guest_context*>(asmjit::CallConvId::kHost), environment);
    frame_.init(detail);
    frame_.addDirtyRegs(memory_base, context_reg, condition, hi, lo);
    frame_.setCallStackSize(abi.spill_zone);
    frame_.finalize();
}

void LiveCompiler::emit_prolog() {
    a.emitProlog(frame_);
    a.mov(memory_base, abi.args[0]);
    a.mov(context_reg, abi.args[1]);
    // sub of -2^31: the one way to add 2^31 with an immediate.
    a.sub(memory_base, asmjit::imm(-memory_bias));
}

void LiveCompiler::emit_epilog() {
    a.emitEpilog(frame_);
}

void LiveCompiler::call_address(std::uintptr_t address) {
    a.mov(x86::rax, asmjit::imm(address));
    a.call(x86::rax);
}

void LiveCompiler::load_guest_arguments() {
    a.lea(abi.args[0], x86::ptr(memory_base, static_cast<std::int32_t>(-memory_bias)));
    a.mov(abi.args[1], context_reg);
}

bool is_gpr_kind(OperandKind kind) {
    return kind == OperandKind::Rd || kind == OperandKind::Rs || kind == OperandKind::Rt;
}

bool is_word_kind(OperandKind kind) {
    return kind == OperandKind::FdWord || kind == OperandKind::FsWord || kind == OperandKind::FtWord;
}

bool is_single_kind(OperandKind kind) {
    return kind == OperandKind::FdSingle || kind == OperandKind::FsSingle || kind == OperandKind::FtSingle;
}

bool is_double_kind(OperandKind kind) {
    return (kind >= OperandKind::FdDouble && kind <= OperandKind::FtDouble) ||
           (kind >= OperandKind::FdDword && kind <= OperandKind::FtDword);
}

Place load_operand(x86::Assembler& a, OperandKind kind, const InstructionContext& instruction) {
    using O = OperandKind;
    switch (kind) {
    case O::Rd: return gpr(instruction.rd);
    case O::Rs: return gpr(instruction.rs);
    case O::Rt: return gpr(instruction.rt);
    case O::FdSingle:
    case O::FdDouble:
    case O::FdDword: return fpr(instruction.fd);
    case O::FsSingle:
    case O::FsDouble:
    case O::FsDword: return fpr(instruction.fs);
    case O::FtSingle:
    case O::FtDouble:
    case O::FtDword: return fpr(instruction.ft);
    case O::FdWord: return word_view(a, instruction.fd);
    case O::FsWord: return word_view(a, instruction.fs);
    case O::FtWord: return word_view(a, instruction.ft);
    case O::FdReserved:
    case O::FsReserved:
    case O::FtReserved: {
        Place refused;
        refused.kind = Kind::Refused;
        return refused;
    }
    case O::ImmU16: return immediate(instruction.immediate);
    case O::ImmS16: return immediate(static_cast<std::int16_t>(instruction.immediate));
    case O::Sa: return immediate(instruction.sa);
    case O::Sa32: return immediate(std::int64_t{instruction.sa} + 32);
    case O::FpCond: return reg(condition);
    case O::Hi: return reg(hi);
    case O::Lo: return reg(lo);
    case O::Zero: return immediate(0);
    }
    return {};
}

void load64(x86::Assembler& a, const x86::Gp& dst, const Place& place) {
    switch (place.kind) {
    case Kind::Immediate:
        if (place.immediate == 0) {
            a.xor_(dst.r32(), dst.r32());
        } else {
            a.mov(dst, asmjit::imm(place.immediate));
        }
        break;
    case Kind::Memory: a.mov(dst, sized(place, 8)); break;
    case Kind::Register: a.mov(dst, place.reg); break;
    default: a.xor_(dst.r32(), dst.r32()); break;
    }
}

void load32(x86::Assembler& a, const x86::Gp& dst, const Place& place) {
    switch (place.kind) {
    case Kind::Immediate:
        if (static_cast<std::uint32_t>(place.immediate) == 0) {
            a.xor_(dst.r32(), dst.r32());
        } else {
            a.mov(dst.r32(), asmjit::imm(static_cast<std::uint32_t>(place.immediate)));
        }
        break;
    case Kind::Memory: a.mov(dst.r32(), sized(place, 4)); break;
    case Kind::Register: a.mov(dst.r32(), place.reg.r32()); break;
    default: a.xor_(dst.r32(), dst.r32()); break;
    }
}

void load32_signed(x86::Assembler& a, const x86::Gp& dst, const Place& place) {
    switch (place.kind) {
    case Kind::Immediate: load64(a, dst, immediate(static_cast<std::int32_t>(place.immediate))); break;
    case Kind::Memory: a.movsxd(dst, sized(place, 4)); break;
    case Kind::Register: a.movsxd(dst, place.reg.r32()); break;
    default: a.xor_(dst.r32(), dst.r32()); break;
    }
}

void store64(x86::Assembler& a, const Place& place, const x86::Gp& src) {
    if (place.is(Kind::Memory)) {
        a.mov(sized(place, 8), src);
    } else if (place.is(Kind::Register)) {
        a.mov(place.reg, src);
    }
}

void store32(x86::Assembler& a, const Place& place, const x86::Gp& src) {
    if (place.is(Kind::Memory)) {
        a.mov(sized(place, 4), src.r32());
    } else if (place.is(Kind::Register)) {
        a.movsxd(place.reg, src.r32());
    }
}

asmjit::Operand operand64(const Place& place) {
    switch (place.kind) {
    case Kind::Immediate: return asmjit::imm(place.immediate);
    case Kind::Memory: return sized(place, 8);
    case Kind::Register: return place.reg;
    default: return asmjit::imm(0);
    }
}

asmjit::Operand operand32(const Place& place) {
    switch (place.kind) {
    case Kind::Immediate: return asmjit::imm(static_cast<std::int32_t>(place.immediate));
    case Kind::Memory: return sized(place, 4);
    case Kind::Register: return place.reg.r32();
    default: return asmjit::imm(0);
    }
}

void add_u32(x86::Assembler& a, const x86::Gp& reg, std::uint32_t value) {
    if (value == 0) {
        return;
    }
    if (value <= 0x7FFFFFFFu) {
        a.add(reg, asmjit::imm(value));
    } else {
        a.mov(x86::edx, asmjit::imm(value));
        a.add(reg, x86::rdx);
    }
}

x86::Mem guest_memory(const x86::Gp& reg) {
    return x86::ptr(memory_base, reg);
}

} // namespace N64Zarn::live
