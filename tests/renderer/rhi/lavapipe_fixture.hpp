#pragma once

#include "kestra/vulkan_device.hpp"
#include "kestra/vulkan_interface.hpp"

#include <gtest/gtest.h>

#include <memory>

namespace kestra::test {

// A Vulkan interface and device on lavapipe with the validation layer on;
// every warning or error the layer sends fails the running test.
class LavapipeTest : public ::testing::Test {
protected:
    void SetUp() override;
    void TearDown() override;

    VulkanDevice& vulkan() { return *static_cast<VulkanDevice*>(device.get()); }

    std::unique_ptr<RenderInterface> renderInterface;
    std::unique_ptr<RenderDevice> device;
};

} // namespace kestra::test
