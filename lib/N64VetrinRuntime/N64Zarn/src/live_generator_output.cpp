// finish(): the switch-error stubs, the pointer slots of calls out of the
// program, the executable block, and the output with its patch points.

#include "n64zarn/live_generator.hpp"

#include "code_block.hpp"
#include "live_compiler.hpp"

#include "platform/virtual_memory.hpp"

#include <cstring>
#include <limits>

namespace N64Zarn {

using namespace live;

namespace {

// Until patched, a slot holds an address no code lives at.
constexpr std::uint64_t unpatched_import = ~0ull;
constexpr std::uint64_t unpatched_reference = ~0ull - 1;

constexpr std::uint8_t int3 = 0xCC;

} // namespace

LiveGeneratorOutput LiveGenerator::finish() {
    LiveGeneratorOutput output;
    LiveGeneratorContext& state = *context_;
    if (compiler_ == nullptr || errored_ || state.function_open || compiler_->failed()) {
        return output;
    }
    for (std::uint64_t index : state.pending_local_calls) {
        if (!state.started[index]) {
            return output;
        }
    }
    x86::Assembler& a = compiler_->a;
    const HostAbi& abi = compiler_->abi;

    // Out-of-range switch indices, behind all functions. switch_error does not
    // return; the shared exit after the stubs is never reached.
    std::vector<std::unique_ptr<char[]>> strings;
    if (!state.switch_error_stubs.empty()) {
        NameMap<const char*> names;
        const asmjit::Label exit = a.newLabel();
        for (const LiveGeneratorContext::SwitchErrorStub& stub : state.switch_error_stubs) {
            auto name = names.find(stub.function);
            if (name == names.end()) {
                auto copy = std::make_unique<char[]>(stub.function.size() + 1);
                std::memcpy(copy.get(), stub.function.c_str(), stub.function.size() + 1);
                name = names.emplace(stub.function, copy.get()).first;
                strings.push_back(std::move(copy));
            }
            a.bind(stub.target);
            a.mov(abi.args[0], asmjit::imm(reinterpret_cast<std::uintptr_t>(name->second)));
            a.mov(abi.args[1].r32(), asmjit::imm(stub.jr_vram));
            a.mov(abi.args[2].r32(), asmjit::imm(stub.table_vram));
            compiler_->call_host(inputs_.switch_error);
            a.jmp(exit);
        }
        a.bind(exit);
        compiler_->emit_epilog();
        state.switch_error_stubs.clear();
    }

    // The pointer slots start on a page of their own, which stays writable.
    std::size_t data_start = std::numeric_limits<std::size_t>::max();
    if (!state.reference_symbol_calls.empty() || !state.import_calls.empty()) {
        const std::size_t page = platform::page_size();
        const std::size_t end = a.offset();
        const std::size_t padding = (page - end % page) % page;
        if (padding != 0) {
            a.embedUInt8(int3, padding);
        }
        data_start = end + padding;
        for (const auto& [key, slot] : state.reference_symbol_calls) {
            a.bind(slot);
            a.embedUInt64(unpatched_reference);
        }
        for (const auto& [import, slot] : state.import_calls) {
            a.bind(slot);
            a.embedUInt64(unpatched_import);
        }
    }
    CodeBlock block;
    if (compiler_->failed() || !place_code(compiler_->code, data_start, block)) {
        return output;
    }
    asmjit::CodeHolder& code = compiler_->code;
    auto address_of = [&](const asmjit::Label& label) { return block.base + code.labelOffsetFromBase(label); };

    output.code = block.base;
    output.code_size = block.size;
    output.mapped_size_ = block.mapped;
    output.function_addresses.resize(state.function_starts.size(), nullptr);
    for (std::size_t i = 0; i < state.function_starts.size(); i++) {
        if (state.started[i]) {
            output.function_addresses[i] = reinterpret_cast<zarn::GuestFunction*>(address_of(state.function_starts[i]));
        }
    }
    state.function_starts.clear();
    output.reference_symbol_jumps.reserve(state.reference_symbol_calls.size());
    for (const auto& [key, slot] : state.reference_symbol_calls) {
        output.reference_symbol_jumps.emplace_back(key, reinterpret_cast<zarn::GuestFunction**>(address_of(slot)));
    }
    state.reference_symbol_calls.clear();
    output.import_jumps.reserve(state.import_calls.size());
    for (const auto& [import, slot] : state.import_calls) {
        output.import_jumps.emplace(import, reinterpret_cast<zarn::GuestFunction**>(address_of(slot)));
    }
    state.import_calls.clear();
    for (auto& [labels, table] : state.resolved_jump_tables) {
        for (std::size_t i = 0; i < labels.size(); i++) {
            table[i] = reinterpret_cast<std::uintptr_t>(address_of(labels[i]));
        }
        output.jump_tables.push_back(std::move(table));
    }
    state.resolved_jump_tables.clear();
    output.owned_strings = std::move(strings);

    compiler_.reset();
    errored_ = false;
    output.good = true;
    return output;
}

LiveGeneratorOutput::LiveGeneratorOutput(LiveGeneratorOutput&& other) noexcept {
    *this = std::move(other);
}

LiveGeneratorOutput& LiveGeneratorOutput::operator=(LiveGeneratorOutput&& other) noexcept {
    if (this != &other) {
        release();
        good = other.good;
        owned_strings = std::move(other.owned_strings);
        jump_tables = std::move(other.jump_tables);
        code = other.code;
        code_size = other.code_size;
        function_addresses = std::move(other.function_addresses);
        reference_symbol_jumps = std::move(other.reference_symbol_jumps);
        import_jumps = std::move(other.import_jumps);
        executable_offset = other.executable_offset;
        mapped_size_ = other.mapped_size_;
        other.good = false;
        other.code = nullptr;
        other.code_size = 0;
        other.mapped_size_ = 0;
    }
    return *this;
}

LiveGeneratorOutput::~LiveGeneratorOutput() {
    release();
}

void LiveGeneratorOutput::release() {
    release_code(code, mapped_size_);
    code = nullptr;
    code_size = 0;
    mapped_size_ = 0;
}

ReferenceSymbolKey LiveGeneratorOutput::reference_symbol_at(std::size_t i) const {
    const std::uint64_t key = reference_symbol_jumps[i].first;
    return {static_cast<std::uint16_t>(key & 0xFFFF), static_cast<std::uint32_t>(key >> 32)};
}

void LiveGeneratorOutput::set_reference_symbol_address(std::size_t i, zarn::GuestFunction* host_address) {
    *reference_symbol_jumps[i].second = host_address;
}

void LiveGeneratorOutput::set_import_address(std::uint64_t import_index, zarn::GuestFunction* host_address) {
    auto [first, last] = import_jumps.equal_range(import_index);
    for (auto it = first; it != last; ++it) {
        *it->second = host_address;
    }
}

} // namespace N64Zarn
