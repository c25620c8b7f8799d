#pragma once

// Releasing what a mesh record holds, shared by the mesh and model-part code.

#include "zarn/guest.hpp"

namespace game::meshes {

// Frees the record's vertices and lists (a pool's stay with the pool) and its
// owned texture and palette, clearing their words.
void release_buffers(guest::u8* rdram, guest_context* ctx, guest::u32 mesh);

} // namespace game::meshes
