#pragma once

// Enhancement settings the inspector edits; not stored in the settings file.

#include <cstdint>

namespace Lanth {

struct EnhancementConfiguration {
    enum class PresentationMode : std::uint32_t { Console = 0, SkipBuffering = 1, PresentEarly = 2 };

    bool reinterpretationFixULS = true;
    PresentationMode presentationMode = PresentationMode::Console;
    bool removeBlackBorders = true;
    bool fixLRWithScissor = true;
    bool forceBranch = false;
    bool fixBilerpMismatch = true;
    bool framebufferFastPath = true;
    bool scaleLOD = false;
};

} // namespace Lanth
