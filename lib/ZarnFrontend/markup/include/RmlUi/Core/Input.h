#pragma once

// Key identifiers and modifier bits that contexts take with key input and put in
// the "key_identifier" parameter of key events. The numbers are fixed: the host's
// key translation and the UI's key tables use them. Numbers not listed here are
// not assigned to a key.

namespace Rml::Input {

enum KeyIdentifier : unsigned char {
    KI_UNKNOWN = 0,
    KI_SPACE = 1,

    KI_0 = 2,
    KI_1 = 3,
    KI_2 = 4,
    KI_3 = 5,
    KI_4 = 6,
    KI_5 = 7,
    KI_6 = 8,
    KI_7 = 9,
    KI_8 = 10,
    KI_9 = 11,

    KI_A = 12,
    KI_B = 13,
    KI_C = 14,
    KI_D = 15,
    KI_E = 16,
    KI_F = 17,
    KI_G = 18,
    KI_H = 19,
    KI_I = 20,
    KI_J = 21,
    KI_K = 22,
    KI_L = 23,
    KI_M = 24,
    KI_N = 25,
    KI_O = 26,
    KI_P = 27,
    KI_Q = 28,
    KI_R = 29,
    KI_S = 30,
    KI_T = 31,
    KI_U = 32,
    KI_V = 33,
    KI_W = 34,
    KI_X = 35,
    KI_Y = 36,
    KI_Z = 37,

    KI_OEM_1 = 38,      // ;
    KI_OEM_PLUS = 39,   // +
    KI_OEM_COMMA = 40,  // ,
    KI_OEM_MINUS = 41,  // -
    KI_OEM_PERIOD = 42, // .
    KI_OEM_2 = 43,      // /
    KI_OEM_3 = 44,      // `
    KI_OEM_4 = 45,      // [
    KI_OEM_5 = 46,      // backslash
    KI_OEM_6 = 47,      // ]
    KI_OEM_7 = 48,      // "

    KI_NUMPAD0 = 51,
    KI_NUMPAD1 = 52,
    KI_NUMPAD2 = 53,
    KI_NUMPAD3 = 54,
    KI_NUMPAD4 = 55,
    KI_NUMPAD5 = 56,
    KI_NUMPAD6 = 57,
    KI_NUMPAD7 = 58,
    KI_NUMPAD8 = 59,
    KI_NUMPAD9 = 60,
    KI_NUMPADENTER = 61,
    KI_MULTIPLY = 62,
    KI_ADD = 63,
    KI_SUBTRACT = 65,
    KI_DECIMAL = 66,
    KI_DIVIDE = 67,
    KI_OEM_NEC_EQUAL = 68, // keypad =

    KI_BACK = 69,
    KI_TAB = 70,
    KI_CLEAR = 71,
    KI_RETURN = 72,
    KI_PAUSE = 73,
    KI_CAPITAL = 74, // caps lock
    KI_ESCAPE = 81,

    KI_PRIOR = 86, // page up
    KI_NEXT = 87,  // page down
    KI_END = 88,
    KI_HOME = 89,
    KI_LEFT = 90,
    KI_UP = 91,
    KI_RIGHT = 92,
    KI_DOWN = 93,
    KI_INSERT = 98,
    KI_DELETE = 99,
    KI_HELP = 100,

    KI_F1 = 107,
    KI_F2 = 108,
    KI_F3 = 109,
    KI_F4 = 110,
    KI_F5 = 111,
    KI_F6 = 112,
    KI_F7 = 113,
    KI_F8 = 114,
    KI_F9 = 115,
    KI_F10 = 116,
    KI_F11 = 117,
    KI_F12 = 118,
    KI_F13 = 119,
    KI_F14 = 120,
    KI_F15 = 121,
    KI_F16 = 122,
    KI_F17 = 123,
    KI_F18 = 124,
    KI_F19 = 125,
    KI_F20 = 126,
    KI_F21 = 127,
    KI_F22 = 128,
    KI_F23 = 129,
    KI_F24 = 130,

    KI_NUMLOCK = 131,
    KI_SCROLL = 132, // scroll lock

    KI_LSHIFT = 138,
    KI_RSHIFT = 139,
    KI_LCONTROL = 140,
    KI_RCONTROL = 141,
    KI_LMENU = 142, // left alt
    KI_RMENU = 143, // right alt
    KI_LMETA = 175,
    KI_RMETA = 176,
};

enum KeyModifier {
    KM_CTRL = 1 << 0,
    KM_SHIFT = 1 << 1,
    KM_ALT = 1 << 2,
    KM_CAPSLOCK = 1 << 4,
    KM_NUMLOCK = 1 << 5,
};

} // namespace Rml::Input
