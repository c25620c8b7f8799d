// Mod libraries as the loader meets them: one source, built as several
// libraries named "<name>.dll" (or "<name>.offline.dll"), each with or
// without parts of the interface.
#include "zarn/guest_context.hpp"

#include <cstdint>

#define MOD_EXPORT __attribute__((visibility("default")))

using ModFunction = void(std::uint8_t* rdram, guest_context* ctx);

extern "C" {

#ifdef TEST_API_VERSION
MOD_EXPORT extern const std::int32_t zarn_api_version;
const std::int32_t zarn_api_version = TEST_API_VERSION;
#endif

#ifdef TEST_OFFLINE_MOD
// The interface the runtime fills (initialised, so that these are definitions).
MOD_EXPORT ModFunction* imported_funcs[4] = {};
MOD_EXPORT ModFunction* reference_symbol_funcs[4] = {};
MOD_EXPORT std::uint32_t base_event_index = {};
MOD_EXPORT void* zarn_trigger_event = {};
MOD_EXPORT void* get_function = {};
MOD_EXPORT void* cop0_status_write = {};
MOD_EXPORT void* cop0_status_read = {};
MOD_EXPORT void* switch_error = {};
MOD_EXPORT void* do_break = {};
MOD_EXPORT std::int32_t* reference_section_addresses = {};
#ifndef TEST_NO_SECTION_ADDRESSES
MOD_EXPORT std::uint32_t section_addresses[4] = {};
#endif

// Function 0 is exported by name; the others have none. Each leaves its own
// number in v0; function 1 calls import 0 and function 2 reference symbol 0.
MOD_EXPORT void entry(std::uint8_t*, guest_context* ctx) {
    ctx->gpr[2] = 100;
}
MOD_EXPORT void mod_func_1(std::uint8_t* rdram, guest_context* ctx) {
    imported_funcs[0](rdram, ctx);
}
MOD_EXPORT void mod_func_2(std::uint8_t* rdram, guest_context* ctx) {
    reference_symbol_funcs[0](rdram, ctx);
}
#define NUMBERED_FUNCTION(n)                                          \
    MOD_EXPORT void mod_func_##n(std::uint8_t*, guest_context* ctx) { \
        ctx->gpr[2] = 100 + n;                                        \
    }
NUMBERED_FUNCTION(3)
NUMBERED_FUNCTION(4)
NUMBERED_FUNCTION(5)
NUMBERED_FUNCTION(6)
NUMBERED_FUNCTION(7)
#endif

#ifdef TEST_NATIVE_EXPORT
#ifdef TEST_HELPER
// Found through the library's own run path in its folder.
std::uint64_t native_helper_value();
#define NATIVE_VALUE native_helper_value()
#else
#define NATIVE_VALUE TEST_NATIVE_VALUE
#endif
MOD_EXPORT void TEST_NATIVE_EXPORT(std::uint8_t*, guest_context* ctx) {
    ctx->gpr[2] = NATIVE_VALUE;
}
#endif

#ifdef TEST_HELPER_LIBRARY
MOD_EXPORT std::uint64_t native_helper_value() {
    return 300;
}
#endif

} // extern "C"
