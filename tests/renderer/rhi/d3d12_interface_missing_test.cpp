#include "kestra/render_interface_factory.hpp"

#include <gtest/gtest.h>

#include <string>

namespace kestra {
namespace {

// Where the API does not exist, the factory answers null, so that the
// renderer falls back to Vulkan, and names no DXGI call it never made.
TEST(D3D12InterfaceMissing, TheFactoryAnswersNullAndPrintsNothing) {
    testing::internal::CaptureStderr();
    testing::internal::CaptureStdout();
    std::unique_ptr<RenderInterface> created = CreateD3D12Interface();
    const std::string out = testing::internal::GetCapturedStdout();
    const std::string printed = testing::internal::GetCapturedStderr();
    EXPECT_EQ(created, nullptr);
    EXPECT_EQ(printed, "");
    EXPECT_EQ(out, "");
}

} // namespace
} // namespace kestra
