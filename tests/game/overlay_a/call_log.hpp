#pragma once

// A log of guest calls made through link-time wrappers (-Wl,--wrap): each
// wrapped function records its name and a0..a3 and leaves a scripted v0.

#include "zarn/guest.hpp"

#include <cstdint>
#include <map>
#include <string>
#include <vector>

namespace call_log {

struct Call {
    std::string name;
    std::uint32_t a[4];
};

inline std::vector<Call>& calls() {
    static std::vector<Call> log;
    return log;
}
// v0 answers by name; a name missing answers 0.
inline std::map<std::string, std::vector<std::uint32_t>>& answers() {
    static std::map<std::string, std::vector<std::uint32_t>> scripted;
    return scripted;
}
inline void reset() {
    calls().clear();
    answers().clear();
}
inline void record(const char* name, guest_context* ctx) {
    calls().push_back({name,
                       {guest::reg_u32(ctx, guest::a0), guest::reg_u32(ctx, guest::a1), guest::reg_u32(ctx, guest::a2),
                        guest::reg_u32(ctx, guest::a3)}});
    auto it = answers().find(name);
    std::uint32_t v = 0;
    if (it != answers().end() && !it->second.empty()) {
        v = it->second.front();
        if (it->second.size() > 1) {
            it->second.erase(it->second.begin());
        }
    }
    guest::set_reg(ctx, guest::v0, v);
}
inline std::vector<std::string> names() {
    std::vector<std::string> out;
    for (const Call& c : calls()) {
        out.push_back(c.name);
    }
    return out;
}
inline std::vector<Call> of(const std::string& name) {
    std::vector<Call> out;
    for (const Call& c : calls()) {
        if (c.name == name) {
            out.push_back(c);
        }
    }
    return out;
}

} // namespace call_log

// A wrapped guest function that only records (name: its address as text).
#define LOGGED(address)                                                                                \
    extern "C" void __wrap__Z13func_##address##PhP13guest_context(std::uint8_t*, guest_context* ctx) { \
        call_log::record(#address, ctx);                                                               \
    }
