// For pixel programs of the full-screen pass that read only the pixel position.
#pragma once

// The full-screen vertex program's coordinates are never negative. Reading
// them keeps them in the program's interface, which must match that program's.
void keepCoordinates(float2 uv) {
    if (uv.x < 0.0) {
        discard;
    }
}
