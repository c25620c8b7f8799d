#pragma once

// The UI's one fixed theme: 93 named colours, eight typography rows and the
// standard border width. Widgets name theme entries instead of literal values;
// style sheets accept the same colour names.

#include "RmlUi/Core/Types.h"

#include <cstdint>

namespace zarnui {

enum class ThemeColor : std::uint32_t {
    Background1 = 0,
    Background2 = 1,
    Background3 = 2,
    BGOverlay = 3,
    ModalOverlay = 4,
    BGShadow = 5,
    BGShadow2 = 6,
    Text = 7,
    TextActive = 8,
    TextDim = 9,
    TextInactive = 10,
    TextA5 = 11,
    TextA20 = 12,
    TextA30 = 13,
    TextA50 = 14,
    TextA80 = 15,
    Primary = 16,
    PrimaryL = 17,
    PrimaryD = 18,
    PrimaryA5 = 19,
    PrimaryA20 = 20,
    PrimaryA30 = 21,
    PrimaryA50 = 22,
    PrimaryA80 = 23,
    Secondary = 24,
    SecondaryL = 25,
    SecondaryD = 26,
    SecondaryA5 = 27,
    SecondaryA20 = 28,
    SecondaryA30 = 29,
    SecondaryA50 = 30,
    SecondaryA80 = 31,
    Warning = 32,
    WarningL = 33,
    WarningD = 34,
    WarningA5 = 35,
    WarningA20 = 36,
    WarningA30 = 37,
    WarningA50 = 38,
    WarningA80 = 39,
    Danger = 40,
    DangerL = 41,
    DangerD = 42,
    DangerA5 = 43,
    DangerA20 = 44,
    DangerA30 = 45,
    DangerA50 = 46,
    DangerA80 = 47,
    Success = 48,
    SuccessL = 49,
    SuccessD = 50,
    SuccessA5 = 51,
    SuccessA20 = 52,
    SuccessA30 = 53,
    SuccessA50 = 54,
    SuccessA80 = 55,
    Border = 56,
    BorderSoft = 57,
    BorderHard = 58,
    BorderSolid = 59,
    Elevated = 60,
    ElevatedSoft = 61,
    ElevatedBorder = 62,
    ElevatedBorderHard = 63,
    Transparent = 64,
    A = 65,
    AL = 66,
    AD = 67,
    AA5 = 68,
    AA20 = 69,
    AA30 = 70,
    AA50 = 71,
    AA80 = 72,
    White = 73,
    WhiteA5 = 74,
    WhiteA20 = 75,
    WhiteA30 = 76,
    WhiteA50 = 77,
    WhiteA80 = 78,
    BW05 = 79,
    BW10 = 80,
    BW25 = 81,
    BW50 = 82,
    BW75 = 83,
    BW90 = 84,
    Player1 = 85,
    Player2 = 86,
    Player3 = 87,
    Player4 = 88,
    Player5 = 89,
    Player6 = 90,
    Player7 = 91,
    Player8 = 92,
    Count = 93,
};

enum class LabelStyle : std::uint32_t {
    Header1 = 0,
    Header2 = 1,
    Header3 = 2,
    Label1 = 3,
    Label2 = 4,
    Label3 = 5,
    Annotation = 6,
    Body = 7,

    Count = 8,
};

// One text style; sizes and spacing in dp.
struct Typography {
    float font_size;
    float line_height;
    float letter_spacing;
    std::int32_t font_weight;
    bool italic;
};

// The theme's standard border thickness in dp.
inline constexpr float border_width = 1.1f;

// None of these checks its argument: pass only values of the enumerations.
const Rml::Colourb& get_theme_color(ThemeColor color);
const char* get_theme_color_name(ThemeColor color);
const Typography& get_typography(LabelStyle style);

} // namespace zarnui
