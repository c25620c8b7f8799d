#pragma once

// The renderer's display-list entry as a whole-program test wraps it at link
// time (-Wl,--wrap=_ZN5Lanth11Application19processDisplayListsEPhjjb): the
// test defines the wrap, which sees each list before it calls the real entry.

#include <cstdint>

namespace Lanth {
class Application;
} // namespace Lanth

extern "C" void __real__ZN5Lanth11Application19processDisplayListsEPhjjb(Lanth::Application* self, std::uint8_t* rdram,
                                                                         std::uint32_t start, std::uint32_t end,
                                                                         bool hle);
extern "C" void __wrap__ZN5Lanth11Application19processDisplayListsEPhjjb(Lanth::Application* self, std::uint8_t* rdram,
                                                                         std::uint32_t start, std::uint32_t end,
                                                                         bool hle);
