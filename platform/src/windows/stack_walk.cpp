#include "stack_walk.hpp"

namespace platform::windows {

namespace {

constexpr int leaf_slots = 4;

} // namespace

bool has_unwind_data(DWORD64 address) {
    DWORD64 image_base = 0;
    return RtlLookupFunctionEntry(address, &image_base, nullptr) != nullptr;
}

std::size_t walk_stack(CONTEXT context, std::span<void*> frames) {
    std::size_t count = 0;
    bool after_leaf = false;
    while (count < frames.size() && context.Rip != 0 && context.Rsp != 0) {
        frames[count++] = reinterpret_cast<void*>(context.Rip);
        DWORD64 image_base = 0;
        PRUNTIME_FUNCTION function = RtlLookupFunctionEntry(context.Rip, &image_base, nullptr);
        if (function == nullptr) {
            // Code without unwind data: a leaf function, or a helper such as the stack probe
            // that saves a few registers first. Its return address is the first of the top
            // stack slots that leads into code with unwind data. Two such frames in a row
            // mean the walk has left known code.
            if (after_leaf) {
                break;
            }
            after_leaf = true;
            const auto* slots = reinterpret_cast<const DWORD64*>(context.Rsp);
            int slot = 0;
            while (slot < leaf_slots && !has_unwind_data(slots[slot])) {
                ++slot;
            }
            if (slot == leaf_slots) {
                slot = 0;
            }
            context.Rip = slots[slot];
            context.Rsp += 8 * static_cast<DWORD64>(slot + 1);
            continue;
        }
        after_leaf = false;
        void* handler_data = nullptr;
        DWORD64 establisher_frame = 0;
        RtlVirtualUnwind(UNW_FLAG_NHANDLER, image_base, context.Rip, function, &context, &handler_data,
                         &establisher_frame, nullptr);
    }
    return count;
}

} // namespace platform::windows
