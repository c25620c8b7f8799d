/*
 * Calls six game routines in a fixed order over four models and holds no expectation of its own
 * beyond the calls returning.
 */
#include "match_world.hpp"

#include <gtest/gtest.h>

namespace top_loop_cases {
namespace {

using namespace match_world;

class Probe : public MatchFrame {};

TEST_F(Probe, SetUp) {
    put_model(0, 3, 7);
    put_model(1, 0);
    put_model(2, -1);
    put_model(3, 5);
    w.call(func_800EA9B0);
    w.call(func_800E2CA8);
    w.call(func_800EADBC, {0});
    w.call(func_800E2FE4, {1});
    w.call(func_800E2F68);
    w.call(func_800EB098);
}

} // namespace
} // namespace top_loop_cases
