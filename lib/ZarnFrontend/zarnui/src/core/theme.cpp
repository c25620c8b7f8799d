#include "zarnui/theme.hpp"

#include <cstddef>

namespace zarnui {

namespace {

// Rows with an A5 .. A80 suffix are their family's colour at alpha 13, 51, 77, 128 and 204.
constexpr Rml::Colourb colors[] = {
    {2, 7, 18, 255},      // Background1
    {7, 15, 34, 255},     // Background2
    {18, 24, 38, 255},    // Background3
    {182, 194, 221, 26},  // BGOverlay
    {2, 7, 18, 229},      // ModalOverlay
    {0, 0, 0, 89},        // BGShadow
    {2, 7, 18, 184},      // BGShadow2
    {242, 242, 242, 255}, // Text
    {245, 245, 245, 255}, // TextActive
    {204, 204, 204, 255}, // TextDim
    {255, 255, 255, 153}, // TextInactive
    {242, 242, 242, 13},  // TextA5
    {242, 242, 242, 51},  // TextA20
    {242, 242, 242, 77},  // TextA30
    {242, 242, 242, 128}, // TextA50
    {242, 242, 242, 204}, // TextA80
    {29, 93, 226, 255},   // Primary
    {167, 191, 241, 255}, // PrimaryL
    {0, 38, 117, 255},    // PrimaryD
    {29, 93, 226, 13},    // PrimaryA5
    {29, 93, 226, 51},    // PrimaryA20
    {29, 93, 226, 77},    // PrimaryA30
    {29, 93, 226, 128},   // PrimaryA50
    {29, 93, 226, 204},   // PrimaryA80
    {247, 158, 8, 255},   // Secondary
    {255, 215, 148, 255}, // SecondaryL
    {224, 141, 0, 255},   // SecondaryD
    {247, 158, 8, 13},    // SecondaryA5
    {247, 158, 8, 51},    // SecondaryA20
    {247, 158, 8, 77},    // SecondaryA30
    {247, 158, 8, 128},   // SecondaryA50
    {247, 158, 8, 204},   // SecondaryA80
    {255, 254, 0, 255},   // Warning
    {255, 254, 143, 255}, // WarningL
    {197, 163, 2, 255},   // WarningD
    {255, 254, 0, 13},    // WarningA5
    {255, 254, 0, 51},    // WarningA20
    {255, 254, 0, 77},    // WarningA30
    {255, 254, 0, 128},   // WarningA50
    {255, 254, 0, 204},   // WarningA80
    {255, 53, 31, 255},   // Danger
    {255, 149, 138, 255}, // DangerL
    {163, 16, 0, 255},    // DangerD
    {255, 53, 31, 13},    // DangerA5
    {255, 53, 31, 51},    // DangerA20
    {255, 53, 31, 77},    // DangerA30
    {255, 53, 31, 128},   // DangerA50
    {255, 53, 31, 204},   // DangerA80
    {40, 238, 32, 255},   // Success
    {155, 247, 151, 255}, // SuccessL
    {18, 157, 12, 255},   // SuccessD
    {40, 238, 32, 13},    // SuccessA5
    {40, 238, 32, 51},    // SuccessA20
    {40, 238, 32, 77},    // SuccessA30
    {40, 238, 32, 128},   // SuccessA50
    {40, 238, 32, 204},   // SuccessA80
    {255, 255, 255, 51},  // Border
    {255, 255, 255, 26},  // BorderSoft
    {255, 255, 255, 77},  // BorderHard
    {255, 255, 255, 153}, // BorderSolid
    {182, 194, 221, 26},  // Elevated
    {182, 194, 221, 13},  // ElevatedSoft
    {182, 194, 221, 204}, // ElevatedBorder
    {182, 194, 221, 255}, // ElevatedBorderHard
    {0, 0, 0, 0},         // Transparent
    {51, 51, 255, 255},   // A
    {178, 178, 255, 255}, // AL
    {32, 32, 172, 255},   // AD
    {51, 51, 255, 13},    // AA5
    {51, 51, 255, 51},    // AA20
    {51, 51, 255, 77},    // AA30
    {51, 51, 255, 128},   // AA50
    {51, 51, 255, 204},   // AA80
    {255, 255, 255, 255}, // White
    {255, 255, 255, 13},  // WhiteA5
    {255, 255, 255, 51},  // WhiteA20
    {255, 255, 255, 77},  // WhiteA30
    {255, 255, 255, 128}, // WhiteA50
    {255, 255, 255, 204}, // WhiteA80
    {13, 13, 13, 255},    // BW05
    {26, 26, 26, 255},    // BW10
    {64, 64, 64, 255},    // BW25
    {128, 128, 128, 255}, // BW50
    {191, 191, 191, 255}, // BW75
    {229, 229, 229, 255}, // BW90
    {0, 185, 253, 255},   // Player1
    {253, 76, 0, 255},    // Player2
    {253, 194, 0, 255},   // Player3
    {147, 253, 0, 255},   // Player4
    {0, 253, 164, 255},   // Player5
    {253, 0, 189, 255},   // Player6
    {140, 74, 255, 255},  // Player7
    {255, 186, 118, 255}, // Player8
};

constexpr const char* color_names[] = {
    "Background1",
    "Background2",
    "Background3",
    "BGOverlay",
    "ModalOverlay",
    "BGShadow",
    "BGShadow2",
    "Text",
    "TextActive",
    "TextDim",
    "TextInactive",
    "TextA5",
    "TextA20",
    "TextA30",
    "TextA50",
    "TextA80",
    "Primary",
    "PrimaryL",
    "PrimaryD",
    "PrimaryA5",
    "PrimaryA20",
    "PrimaryA30",
    "PrimaryA50",
    "PrimaryA80",
    "Secondary",
    "SecondaryL",
    "SecondaryD",
    "SecondaryA5",
    "SecondaryA20",
    "SecondaryA30",
    "SecondaryA50",
    "SecondaryA80",
    "Warning",
    "WarningL",
    "WarningD",
    "WarningA5",
    "WarningA20",
    "WarningA30",
    "WarningA50",
    "WarningA80",
    "Danger",
    "DangerL",
    "DangerD",
    "DangerA5",
    "DangerA20",
    "DangerA30",
    "DangerA50",
    "DangerA80",
    "Success",
    "SuccessL",
    "SuccessD",
    "SuccessA5",
    "SuccessA20",
    "SuccessA30",
    "SuccessA50",
    "SuccessA80",
    "Border",
    "BorderSoft",
    "BorderHard",
    "BorderSolid",
    "Elevated",
    "ElevatedSoft",
    "ElevatedBorder",
    "ElevatedBorderHard",
    "Transparent",
    "A",
    "AL",
    "AD",
    "AA5",
    "AA20",
    "AA30",
    "AA50",
    "AA80",
    "White",
    "WhiteA5",
    "WhiteA20",
    "WhiteA30",
    "WhiteA50",
    "WhiteA80",
    "BW05",
    "BW10",
    "BW25",
    "BW50",
    "BW75",
    "BW90",
    "Player1",
    "Player2",
    "Player3",
    "Player4",
    "Player5",
    "Player6",
    "Player7",
    "Player8",
};

constexpr Typography typography[] = {
    {68.0f, 68.0f, 4.76f, 700, false}, // Header1
    {52.0f, 52.0f, 3.64f, 700, false}, // Header2
    {36.0f, 36.0f, 2.52f, 700, false}, // Header3
    {36.0f, 36.0f, 3.96f, 700, false}, // Label1
    {28.0f, 28.0f, 3.08f, 700, false}, // Label2
    {20.0f, 20.0f, 2.8f, 700, false},  // Label3
    {18.0f, 18.0f, 2.52f, 400, false}, // Annotation
    {20.0f, 20.0f, 0.0f, 400, false},  // Body
};

static_assert(std::size(colors) == static_cast<std::size_t>(ThemeColor::Count));
static_assert(std::size(color_names) == static_cast<std::size_t>(ThemeColor::Count));
static_assert(std::size(typography) == static_cast<std::size_t>(LabelStyle::Count));

} // namespace

const Rml::Colourb& get_theme_color(ThemeColor color) {
    return colors[static_cast<std::size_t>(color)];
}

const char* get_theme_color_name(ThemeColor color) {
    return color_names[static_cast<std::size_t>(color)];
}

const Typography& get_typography(LabelStyle style) {
    return typography[static_cast<std::size_t>(style)];
}

} // namespace zarnui
