#ifndef LANTH_RASTER_TEXTURE_CAPACITY_H
#define LANTH_RASTER_TEXTURE_CAPACITY_H

// The number of textures in each texture array of the raster shaders (sets 1
// and 2 of their layout). Shared by the C++ code and the HLSL programs, so
// plain preprocessor only.
//
// On a device without descriptor indexing the whole raster layout must fit the
// per-stage limits: on lavapipe set 0 takes 48 resources and set 3 three of
// the 128 a stage may use, and the interface keeps room for 8 colour
// attachments, which leaves 34 for each array. A frame that samples more
// textures binds them in batches of this many (the framebuffer renderer).
#define LANTH_RASTER_TEXTURE_CAPACITY 34

#endif
