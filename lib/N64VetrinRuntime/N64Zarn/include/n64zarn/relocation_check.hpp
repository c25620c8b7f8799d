#pragma once

// Whether the relocations of a context can be carried out, checked once before
// its code is placed or translated: generated code reads a section's current
// address from a table by index, and calls an import through a slot the owner
// patches, so an index past a table or an import nobody binds must never reach
// the generator.

#include "n64zarn/context.hpp"

#include <string>

namespace N64Zarn {

// True when every relocation patches a word inside its own section, names an
// import or event only as the target of a call (R_MIPS_26) and then one the
// context declares, and, for a target in one of the context's own sections,
// names a section that exists at an offset within it (its zero-filled part and
// its end included). Otherwise false with one line naming the first relocation
// that cannot be carried out: its type, its section and offset, and why
// ("R_MIPS_HI16 relocation at offset 0x8 of section 0: targets import 1, ...").
bool check_relocations(const Context& context, std::string& problem);

} // namespace N64Zarn
