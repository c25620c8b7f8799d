/*
 * Runs the linked tests with one shared validated device around them all.
 */
#include "lavapipe_fixture.hpp"

#include <gtest/gtest.h>

int main(int argc, char** argv) {
    ::testing::InitGoogleTest(&argc, argv);
    ::testing::AddGlobalTestEnvironment(new kestra::test::SharedLavapipeEnvironment());
    return RUN_ALL_TESTS();
}
