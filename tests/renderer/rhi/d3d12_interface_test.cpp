#include "d3d12/d3d12_device.hpp"
#include "d3d12/d3d12_interface.hpp"

#include <gtest/gtest.h>

namespace kestra {
namespace {

// Wine has a DXGI factory but no Direct3D 12 device on this machine's GPU:
// the interface starts, lists its adapters, and device creation fails as on
// a machine without a suitable adapter (or succeeds where one exists).
TEST(D3D12Interface, StartsAndTriesEveryAdapter) {
    testing::internal::CaptureStderr();
    std::unique_ptr<RenderInterface> created = CreateD3D12Interface();
    std::string printed = testing::internal::GetCapturedStderr();
    EXPECT_EQ(printed.rfind("[kestrad3d12] ctor start\n[kestrad3d12] calling CreateDXGIFactory1 (workaround)\n", 0), 0u)
        << printed;
    if (created == nullptr) {
        EXPECT_NE(printed.find("CreateDXGIFactory2 failed with error code 0x"), std::string::npos) << printed;
        GTEST_SKIP() << "no DXGI factory here: " << printed;
    }
    EXPECT_NE(
        printed.find("[kestrad3d12] ctor done, " + std::to_string(created->getDeviceNames().size()) + " adapters\n"),
        std::string::npos)
        << printed;
    EXPECT_EQ(created->getCapabilities().shaderFormat, RenderShaderFormat::DXIL);

    testing::internal::CaptureStderr();
    std::unique_ptr<RenderDevice> device = created->createDevice("");
    printed = testing::internal::GetCapturedStderr();
    EXPECT_EQ(printed.rfind("[d3d12dev] ctor start; enumerating adapters\n", 0), 0u) << printed;
    if (device == nullptr) {
        EXPECT_NE(printed.find("Unable to create a D3D12 device with the required features.\n"), std::string::npos)
            << printed;
    } else {
        EXPECT_NE(device->getDescription().name, "Unknown");
        EXPECT_TRUE(device->getCapabilities().geometryShader);
    }
}

} // namespace
} // namespace kestra
