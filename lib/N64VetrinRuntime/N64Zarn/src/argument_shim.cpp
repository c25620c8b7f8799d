/*
 * Builds a small machine-code stub at run time that loads a fixed value into the third argument
 * register and jumps to a target, so that a caller passing two arguments reaches a function taking
 * three. The constructor assembles the stub and has place_code put it in executable pages. The
 * object owns those pages until release gives them back, and a move hands them on.
 */
#include "n64zarn/argument_shim.hpp"

#include "code_block.hpp"
#include "live_compiler.hpp"

#include <limits>

namespace N64Zarn {

ArgumentShim::ArgumentShim(ShimTarget* target, std::uint64_t value) {
    if (target == nullptr) {
        return;
    }
    live::LiveCompiler compiler;
    x86::Assembler& a = compiler.a;
    // The two arguments are where the caller put them; the target's frame
    // replaces the shim's, which has none.
    a.mov(compiler.abi.args[2], asmjit::imm(value));
    a.mov(x86::rax, asmjit::imm(reinterpret_cast<std::uintptr_t>(target)));
    a.jmp(x86::rax);
    CodeBlock block;
    // The shim has no data part, so the largest size_t as data start makes its every page
    // executable.
    if (compiler.failed() || !place_code(compiler.code, std::numeric_limits<std::size_t>::max(), block)) {
        return;
    }
    code = block.base;
    mapped_size_ = block.mapped;
    entry = reinterpret_cast<zarn::GuestFunction*>(block.base);
}

ArgumentShim::ArgumentShim(ArgumentShim&& other) noexcept {
    *this = std::move(other);
}

ArgumentShim& ArgumentShim::operator=(ArgumentShim&& other) noexcept {
    if (this != &other) {
        // The pages held so far go first, as the next lines overwrite the only pointer to them.
        release();
        code = other.code;
        entry = other.entry;
        mapped_size_ = other.mapped_size_;
        other.code = nullptr;
        other.entry = nullptr;
        other.mapped_size_ = 0;
    }
    return *this;
}

ArgumentShim::~ArgumentShim() {
    release();
}

void ArgumentShim::release() {
    release_code(code, mapped_size_);
    code = nullptr;
    entry = nullptr;
    mapped_size_ = 0;
}

} // namespace N64Zarn
