#pragma once

// Emulation switches the inspector edits; not stored in the settings file.

namespace Lanth {

struct EmulatorConfiguration {
    bool postBlendNoise = true;
    bool postBlendNoiseNegative = false;
    bool renderToRAM = true;
    bool copyWithGPU = true;
};

} // namespace Lanth
