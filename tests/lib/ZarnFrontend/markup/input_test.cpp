// The fixed numbers of key identifiers and modifiers, which the host's key
// translation and the UI's key tables are written against.
#include "RmlUi/Core/Input.h"

#include <gtest/gtest.h>

namespace {

using namespace Rml::Input;

// Runs of keys are checked at their ends: KI_0 is 2 and KI_9 is 11, KI_A is 12 and KI_Z is 37. An
// unnumbered key added inside such a run pushes the later end up by one and fails here. Numbers
// absent from the table, such as 64, are not checked.
TEST(Input, KeyIdentifiersHaveTheirFixedNumbers) {
    const struct {
        KeyIdentifier key;
        int number;
    } keys[] = {
        {KI_UNKNOWN, 0},   {KI_SPACE, 1},        {KI_0, 2},          {KI_9, 11},
        {KI_A, 12},        {KI_F, 17},           {KI_Z, 37},         {KI_OEM_1, 38},
        {KI_OEM_PLUS, 39}, {KI_OEM_COMMA, 40},   {KI_OEM_MINUS, 41}, {KI_OEM_PERIOD, 42},
        {KI_OEM_2, 43},    {KI_OEM_3, 44},       {KI_OEM_4, 45},     {KI_OEM_5, 46},
        {KI_OEM_6, 47},    {KI_OEM_7, 48},       {KI_NUMPAD0, 51},   {KI_NUMPAD1, 52},
        {KI_NUMPAD9, 60},  {KI_NUMPADENTER, 61}, {KI_MULTIPLY, 62},  {KI_ADD, 63},
        {KI_SUBTRACT, 65}, {KI_DECIMAL, 66},     {KI_DIVIDE, 67},    {KI_OEM_NEC_EQUAL, 68},
        {KI_BACK, 69},     {KI_TAB, 70},         {KI_CLEAR, 71},     {KI_RETURN, 72},
        {KI_PAUSE, 73},    {KI_CAPITAL, 74},     {KI_ESCAPE, 81},    {KI_PRIOR, 86},
        {KI_NEXT, 87},     {KI_END, 88},         {KI_HOME, 89},      {KI_LEFT, 90},
        {KI_UP, 91},       {KI_RIGHT, 92},       {KI_DOWN, 93},      {KI_INSERT, 98},
        {KI_DELETE, 99},   {KI_HELP, 100},       {KI_F1, 107},       {KI_F12, 118},
        {KI_F13, 119},     {KI_F14, 120},        {KI_F15, 121},      {KI_F16, 122},
        {KI_F17, 123},     {KI_F24, 130},        {KI_NUMLOCK, 131},  {KI_SCROLL, 132},
        {KI_LSHIFT, 138},  {KI_RSHIFT, 139},     {KI_LCONTROL, 140}, {KI_RCONTROL, 141},
        {KI_LMENU, 142},   {KI_RMENU, 143},      {KI_LMETA, 175},    {KI_RMETA, 176},
    };
    // EXPECT_EQ carries on after a mismatch, so one run reports every wrong key. The failure text
    // is the same expression for each row, so find the row by its expected number.
    for (const auto& k : keys) {
        EXPECT_EQ(static_cast<int>(k.key), k.number);
    }
}

// Each modifier is a single bit, so keys held together combine with a bitwise or: KM_CTRL |
// KM_SHIFT is 3.
TEST(Input, ModifiersHaveTheirFixedBits) {
    EXPECT_EQ(KM_CTRL, 1);
    EXPECT_EQ(KM_SHIFT, 2);
    EXPECT_EQ(KM_ALT, 4);
    EXPECT_EQ(KM_CAPSLOCK, 16);
    EXPECT_EQ(KM_NUMLOCK, 32);
}

} // namespace
