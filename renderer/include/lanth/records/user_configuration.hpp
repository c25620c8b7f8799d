#pragma once

// The renderer's user settings, their ranges, their JSON form and the settings file.

#include <nlohmann/json_fwd.hpp>

#include <cstdint>
#include <filesystem>
#include <iosfwd>

namespace Lanth {

struct UserConfiguration {
    enum class GraphicsAPI : std::int32_t { D3D12, Vulkan, Metal, Automatic };
    enum class Resolution : std::int32_t { Original, WindowIntegerScale, Manual };
    enum class DisplayBuffering : std::int32_t { Double, Triple };
    enum class Antialiasing : std::int32_t { None, MSAA2X, MSAA4X, MSAA8X };
    enum class Filtering : std::int32_t { Nearest, Linear, AntiAliasedPixelScaling };
    enum class AspectRatio : std::int32_t { Original, Expand, Manual };
    enum class Upscale2D : std::int32_t { Original, ScaledOnly, All };
    enum class RefreshRate : std::int32_t { Original, Display, Manual };
    enum class InternalColorFormat : std::int32_t { Standard, High, Automatic };
    enum class HardwareResolve : std::int32_t { Disabled, Enabled, Automatic };

    // 16/9 and 0.1 as single-precision values, widened.
    static constexpr double DefaultAspectTarget = static_cast<double>(16.0f / 9.0f);
    static constexpr double MinimumAspectTarget = static_cast<double>(0.1f);

    GraphicsAPI graphicsAPI = GraphicsAPI::Automatic;
    Resolution resolution = Resolution::WindowIntegerScale;
    DisplayBuffering displayBuffering = DisplayBuffering::Double;
    Antialiasing antialiasing = Antialiasing::None;
    double resolutionMultiplier = 2.0;
    std::int32_t downsampleMultiplier = 1;
    Filtering filtering = Filtering::AntiAliasedPixelScaling;
    AspectRatio aspectRatio = AspectRatio::Original;
    double aspectTarget = DefaultAspectTarget;
    AspectRatio extAspectRatio = AspectRatio::Original;
    double extAspectTarget = DefaultAspectTarget;
    Upscale2D upscale2D = Upscale2D::ScaledOnly;
    bool threePointFiltering = true;
    RefreshRate refreshRate = RefreshRate::Original;
    std::int32_t refreshRateTarget = 60;
    InternalColorFormat internalColorFormat = InternalColorFormat::Automatic;
    HardwareResolve hardwareResolve = HardwareResolve::Automatic;
    bool idleWorkActive = true;
    bool developerMode = false;

    // Clamps every field to its range; Metal becomes Automatic.
    void validate();
    static bool isGraphicsAPISupported(GraphicsAPI api);
    std::uint32_t msaaSampleCount() const;
    static std::uint32_t msaaSampleCountFor(Antialiasing antialiasing);
    // Automatic is Vulkan under Wine and D3D12 elsewhere; detected once per process.
    static GraphicsAPI resolveGraphicsAPI(GraphicsAPI api);

    nlohmann::json toJson() const;
    // A missing key takes its default; a present key of the wrong type throws nlohmann's type error.
    static UserConfiguration fromJson(const nlohmann::json& json);
    // On any JSON error: the message on standard error, the defaults, false.
    bool read(std::istream& stream);
    bool write(std::ostream& stream) const;

    // The settings file on disk, written through path + ".temp" with the old file kept as path + ".bak".
    enum class FileStatus {
        Loaded,  // read from the file (or from its ".bak" copy when the file is gone or unusable)
        Missing, // neither the file nor its copy exists: the defaults stand
        Invalid, // the file exists but does not parse: the defaults stand and the file is left as it is
    };
    FileStatus loadFile(const std::filesystem::path& path);
    bool saveFile(const std::filesystem::path& path) const;
};

} // namespace Lanth
