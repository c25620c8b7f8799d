/*
 * Gives the event and VI services fallback bodies that name the service on stderr and exit with
 * status 1, so calls to them link without a real implementation.
 */
#include "pending_services.hpp"

#include <cstdio>
#include <cstdlib>

namespace {

[[noreturn]] void not_linked(const char* name) {
    std::fprintf(stderr, "[qzv][trap] runtime service %s is not linked into this build\n", name);
    std::fflush(stderr);
    std::exit(1);
}

} // namespace

// A weak definition yields to an ordinary one of the same name at link time, so linking the real
// service needs no change here.
#define PENDING __attribute__((weak))

namespace vetrin {

PENDING void osSetEventMesg(std::uint8_t*, std::int32_t, std::uint32_t, std::uint32_t) {
    not_linked("vetrin::osSetEventMesg");
}
PENDING void osViSetEvent(std::uint8_t*, std::uint32_t, std::uint32_t, std::uint32_t) {
    not_linked("vetrin::osViSetEvent");
}
PENDING void set_vi_mode(std::uint8_t*, std::uint32_t) {
    not_linked("vetrin::set_vi_mode");
}
PENDING void set_vi_special_features(std::uint32_t) {
    not_linked("vetrin::set_vi_special_features");
}
PENDING void set_vi_black(std::uint32_t) {
    not_linked("vetrin::set_vi_black");
}
// No return statement is needed, because not_linked never returns.
PENDING std::uint32_t get_current_framebuffer() {
    not_linked("vetrin::get_current_framebuffer");
}
PENDING std::uint32_t get_next_framebuffer() {
    not_linked("vetrin::get_next_framebuffer");
}

} // namespace vetrin
