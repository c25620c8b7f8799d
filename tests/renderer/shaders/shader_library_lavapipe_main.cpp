#include "shader_gpu.hpp"

#include <gtest/gtest.h>

// Environments are torn down in the reverse order: the library before the device.
int main(int argc, char** argv) {
    ::testing::InitGoogleTest(&argc, argv);
    ::testing::AddGlobalTestEnvironment(new kestra::test::SharedLavapipeEnvironment());
    ::testing::AddGlobalTestEnvironment(new Lanth::test::LibraryEnvironment());
    return RUN_ALL_TESTS();
}
