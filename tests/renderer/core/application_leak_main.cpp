// Set-up and end of the renderer application under LeakSanitizer: after end
// and destruction nothing the renderer allocated may be left. The leak check
// runs when the program exits; the graphics stack's and window system's own
// process-lifetime allocations are suppressed by library.

#include "lanth/core/application.hpp"

#include <cstdio>
#include <vector>

int main() {
    std::vector<std::uint8_t> rdram(0x10000);
    std::uint32_t miInterrupt = 0;
    Lanth::Application::Core core;
    core.rdram = rdram.data();
    core.rdramSize = rdram.size();
    core.miInterrupt = &miInterrupt;
    Lanth::ApplicationConfiguration appConfig;
    appConfig.detectDataPath = false;
    appConfig.useConfigurationFile = false;
    for (int round = 0; round < 2; round++) {
        auto application = std::make_unique<Lanth::Application>(core, appConfig);
        application->userConfig.graphicsAPI = Lanth::UserConfiguration::GraphicsAPI::Vulkan;
        if (application->setup(0) != Lanth::Application::SetupResult::Success) {
            std::fprintf(stderr, "set-up failed\n");
            return 1;
        }
        if (!application->swapChain->resize()) {
            std::fprintf(stderr, "resize failed\n");
            return 1;
        }
        application->end();
    }
    std::fprintf(stderr, "set-up and end done\n");
    return 0;
}
