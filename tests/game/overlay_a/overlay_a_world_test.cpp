#include "overlay_a_world.hpp"

#include "game/functions.hpp"
#include "zarn/sections.hpp"

#include <gtest/gtest.h>

namespace {

using namespace overlay_a_test;

void answer_seven(std::uint8_t*, guest_context* ctx) {
    guest::set_reg(ctx, guest::v0, 7);
}

TEST(OverlayAWorld, TheLookupAnswersTheResidentCodeAndOverlayA) {
    OverlayAWorld w;
    EXPECT_EQ(zarn::find_function(0x80000898), &func_80000898);
    EXPECT_EQ(zarn::find_function(0x800E1B90), &func_800E1B90_s4);
    EXPECT_EQ(zarn::find_function(0x800EBF2C), &func_800EBF2C);
    EXPECT_EQ(zarn::find_function(0x80106928), &func_80106928_s5) << "section 5 comes with overlay A";
    EXPECT_EQ(zarn::find_function(0x8011C900), nullptr) << "no sub-overlay yet";
    EXPECT_EQ(w.reg(guest::sp), zarn::test::GuestMachine::stack_top);
}

TEST(OverlayAWorld, SubOverlaysReplaceEachOtherUnderOverlayA) {
    OverlayAWorld w;
    w.load_sub_overlay(SubOverlay::s7);
    EXPECT_EQ(zarn::find_function(0x8011C900), &func_8011C900_s7);
    EXPECT_EQ(zarn::find_function(0x8016CB5C), &func_8016CB5C) << "section 8 comes with S7";
    w.load_sub_overlay(SubOverlay::s6);
    EXPECT_EQ(zarn::find_function(0x8011C900), &func_8011C900_s6);
    EXPECT_EQ(zarn::find_function(0x800EBF2C), &func_800EBF2C);
}

TEST(OverlayAWorld, StandInsAnswerThroughTheLookupUntilTheirCodeLoads) {
    OverlayAWorld w;
    w.stand_in(0x80120D20, answer_seven);
    EXPECT_EQ(w.call_address(0x80120D20), 7u);
    w.load_sub_overlay(SubOverlay::s7);
    EXPECT_EQ(zarn::find_function(0x80120D20), &func_80120D20_s7);
}

} // namespace
