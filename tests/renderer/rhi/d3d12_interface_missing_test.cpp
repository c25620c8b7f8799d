#include "d3d12/d3d12_interface_factory.hpp"

#include <gtest/gtest.h>

namespace kestra {
namespace {

// Where the API does not exist, the factory fails as a missing DXGI factory
// does, so that the renderer falls back to Vulkan.
TEST(D3D12InterfaceMissing, TheFactoryReportsItsFailureAndAnswersNull) {
    testing::internal::CaptureStderr();
    std::unique_ptr<RenderInterface> created = CreateD3D12Interface();
    std::string printed = testing::internal::GetCapturedStderr();
    EXPECT_EQ(created, nullptr);
    EXPECT_EQ(printed, "CreateDXGIFactory2 failed with error code 0x887A0004.\n");
}

} // namespace
} // namespace kestra
