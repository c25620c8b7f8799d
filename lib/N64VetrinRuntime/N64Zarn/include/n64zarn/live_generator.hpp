#pragma once

// The generator that turns the translator's calls into native x86-64 code in
// memory. All functions of one program go into one generator; finish() binds
// the calls between them, builds one executable block and hands it back with
// the places where calls out of the program must be patched.

#include "n64zarn/generator.hpp"

#include "zarn/guest_context.hpp"

#include <cstddef>
#include <cstdint>
#include <memory>
#include <unordered_map>
#include <utility>
#include <vector>

namespace N64Zarn {

// What generated code calls. None of these may throw: generated code has no
// unwind information, so an exception cannot pass through it.
using Cop0StatusWriteFunction = void(guest_context* ctx, std::uint32_t value);
using Cop0StatusReadFunction = std::int64_t(guest_context* ctx);
// Does not return.
using SwitchErrorFunction = void(const char* function_name, std::uint32_t jr_vram, std::uint32_t table_vram);
// Does not return.
using BreakFunction = void(std::uint32_t vram);
// Never gives null.
using GetFunctionFunction = zarn::GuestFunction*(std::uint32_t vram);
using SyscallFunction = void(std::uint8_t* rdram, guest_context* ctx, std::uint32_t vram);
// Does not return.
using PauseSelfFunction = void(std::uint8_t* rdram);
using TriggerEventFunction = void(std::uint8_t* rdram, guest_context* ctx, std::uint32_t event_index);
using RunHookFunction = void(std::uint8_t* rdram, guest_context* ctx, std::uint64_t hook_slot);

// The run-time services and tables generated code uses; their addresses are
// built into the code. The tables are read each time the code runs, so an
// owner may move a section after generation. An operation that needs an entry
// left null fails the generation: generated code never calls an absent one.
struct LiveGeneratorInputs {
    std::uint32_t base_event_index = 0; // added to every event number
    Cop0StatusWriteFunction* cop0_status_write = nullptr;
    Cop0StatusReadFunction* cop0_status_read = nullptr;
    SwitchErrorFunction* switch_error = nullptr;
    BreakFunction* do_break = nullptr;
    GetFunctionFunction* get_function = nullptr;
    SyscallFunction* syscall_handler = nullptr;
    PauseSelfFunction* pause_self = nullptr;
    TriggerEventFunction* trigger_event = nullptr;
    // One guest address per base-game section index, and how many there are.
    const std::int32_t* reference_section_addresses = nullptr;
    std::size_t reference_section_count = 0;
    // One guest address per section index of the translated code, and how many.
    // A relocation or switch that names an index at or past a table's count is
    // refused: generated code reads no entry past a table's end.
    const std::int32_t* local_section_addresses = nullptr;
    std::size_t local_section_count = 0;
    RunHookFunction* run_hook = nullptr;
    // Function index to hook slot.
    std::unordered_map<std::uint64_t, std::uint64_t> entry_hooks;
    std::unordered_map<std::uint64_t, std::uint64_t> return_hooks;
    // Maps a section of the translated context to an index of the local table;
    // only the low 16 bits count; empty: the identity.
    std::vector<std::uint64_t> game_section_indices;
};

// The section and offset a base-game call goes to.
struct ReferenceSymbolKey {
    std::uint16_t section_index = 0;
    std::uint32_t section_offset = 0;
};

// One executable block of translated functions. Calls out of the program go
// through one pointer slot per call site, kept in read-write pages behind the
// code: patching writes a slot, never an instruction, and the code pages stay
// read-execute. Every slot must be patched before any function runs.
class LiveGeneratorOutput {
public:
    LiveGeneratorOutput() = default;
    LiveGeneratorOutput(LiveGeneratorOutput&& other) noexcept;
    LiveGeneratorOutput& operator=(LiveGeneratorOutput&& other) noexcept;
    LiveGeneratorOutput(const LiveGeneratorOutput&) = delete;
    LiveGeneratorOutput& operator=(const LiveGeneratorOutput&) = delete;
    // Releases the block: every entry handed out from it becomes invalid.
    ~LiveGeneratorOutput();

    std::size_t num_reference_symbols() const { return reference_symbol_jumps.size(); }
    // i must be below num_reference_symbols().
    ReferenceSymbolKey reference_symbol_at(std::size_t i) const;
    void set_reference_symbol_address(std::size_t i, zarn::GuestFunction* host_address);
    // Every call of the import; an import never called changes nothing.
    void set_import_address(std::uint64_t import_index, zarn::GuestFunction* host_address);

    bool good = false;
    // Function names handed to the switch-error function.
    std::vector<std::unique_ptr<char[]>> owned_strings;
    // Code addresses of the switch cases, read by the generated switches.
    std::vector<std::vector<std::uintptr_t>> jump_tables;
    void* code = nullptr;
    std::size_t code_size = 0;
    // One entry per function index; null for a function never started.
    std::vector<zarn::GuestFunction*> function_addresses;
    // Key: section index in bits 0 to 15, offset in bits 32 to 63; the patch
    // address is the call's pointer slot. In emission order.
    std::vector<std::pair<std::uint64_t, zarn::GuestFunction**>> reference_symbol_jumps;
    std::unordered_multimap<std::uint64_t, zarn::GuestFunction**> import_jumps;
    // Between the writable and the executable view of the block: one view here.
    std::ptrdiff_t executable_offset = 0;

private:
    friend class LiveGenerator;

    void release();

    std::size_t mapped_size_ = 0;
};

struct LiveGeneratorContext;
namespace live {
class LiveCompiler;
} // namespace live

class LiveGenerator final : public Generator {
public:
    LiveGenerator(std::size_t function_count, const LiveGeneratorInputs& inputs);
    ~LiveGenerator();
    LiveGenerator(const LiveGenerator&) = delete;
    LiveGenerator& operator=(const LiveGenerator&) = delete;

    // Once, after the last function; no operation may follow. Not good, with no
    // code, when an operation was refused, a function was left unfinished, a
    // local call names a function never started, or no executable memory was had.
    LiveGeneratorOutput finish();

    void emit_binary_op(const BinaryOp& op, const InstructionContext& instruction) override;
    void emit_unary_op(const UnaryOp& op, const InstructionContext& instruction) override;
    void emit_store_op(const StoreOp& op, const InstructionContext& instruction) override;
    void emit_function_start(std::string_view name, std::uint64_t function_index) override;
    void emit_function_end() override;
    void emit_call_by_lookup(std::uint32_t vram) override;
    void emit_call_by_register(int reg) override;
    void emit_call_reference_symbol(const Context& context, std::uint16_t section_index, std::uint64_t symbol_index,
                                    std::uint32_t target_offset) override;
    void emit_call_local(const Context& context, std::uint64_t function_index) override;
    void emit_call_named(std::string_view name) override;
    void emit_goto(std::string_view label) override;
    void emit_label(std::string_view label) override;
    void emit_jump_table_addend(const JumpTable& table, int reg) override;
    void emit_branch_condition(const ConditionalBranchOp& op, const InstructionContext& instruction) override;
    void emit_branch_close() override;
    void emit_switch(const Context& context, const JumpTable& table, int reg) override;
    void emit_switch_case(std::int32_t case_index, std::string_view label) override;
    void emit_switch_error(std::uint32_t jr_vram, std::uint32_t table_vram) override;
    void emit_switch_close() override;
    void emit_return(const Context& context, std::uint64_t function_index) override;
    void emit_fpr_mode_check(int fpr) override;
    void emit_nan_check(int fpr, bool is_double) override;
    void emit_cop0_status_read(int reg) override;
    void emit_cop0_status_write(int reg) override;
    void emit_fcr31_read(int reg) override;
    void emit_fcr31_write(int reg) override;
    void emit_mul_div(InstructionId id, int rs, int rt) override;
    void emit_syscall(std::uint32_t vram) override;
    void emit_break(std::uint32_t vram) override;
    void emit_pause_self() override;
    void emit_trigger_event(std::uint32_t event_index) override;
    void emit_comment(std::string_view text) override;

    // True once an operation met something it cannot express.
    bool errored() const { return errored_; }

private:
    // A call of the hook runner when the function has a hook in the map.
    void emit_hook(const std::unordered_map<std::uint64_t, std::uint64_t>& hooks, std::uint64_t function_index);

    std::unique_ptr<live::LiveCompiler> compiler_;
    LiveGeneratorInputs inputs_;
    std::unique_ptr<LiveGeneratorContext> context_;
    bool errored_ = false;
};

// Translates one function of the context into the generator (the function
// translator's walk). Call it for every function index in ascending order, stop
// at the first false, then finish().
bool translate_function_live(LiveGenerator& generator, const Context& context, std::size_t function_index);

} // namespace N64Zarn
