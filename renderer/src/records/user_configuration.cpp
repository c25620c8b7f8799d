/*
 * Holds the conversion between the user settings and their JSON form, together with range repair
 * and file loading and saving. Loading passes from file to stream to the key readers; a missing
 * key leaves its field at the default, while a parse or type error resets the whole object.
 * Enumerations are stored as names looked up in the tables below, except the buffering mode, which
 * is stored as a number. Limits are applied by validate alone, which neither loading nor saving
 * calls.
 */
#include "lanth/records/user_configuration.hpp"

#include "platform/dynamic_library.hpp"
#include "platform/backup_files.hpp"

#include <nlohmann/json.hpp>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <fstream>
#include <istream>
#include <limits>
#include <ostream>
#include <span>
#include <string>
#include <type_traits>

namespace Lanth {

namespace {

using json = nlohmann::json;

// An entry's position is the numeric value of its enumerator, so each table must keep the order of
// its enum. Entry 0 doubles as the fallback for unknown input, and the table length is the upper
// limit used by clampEnum.
constexpr const char* GraphicsAPINames[] = {"D3D12", "Vulkan", "Metal", "Automatic"};
constexpr const char* ResolutionNames[] = {"Original", "WindowIntegerScale", "Manual"};
constexpr const char* AntialiasingNames[] = {"None", "MSAA2X", "MSAA4X", "MSAA8X"};
constexpr const char* FilteringNames[] = {"Nearest", "Linear", "AntiAliasedPixelScaling"};
constexpr const char* AspectRatioNames[] = {"Original", "Expand", "Manual"};
constexpr const char* Upscale2DNames[] = {"Original", "ScaledOnly", "All"};
constexpr const char* RefreshRateNames[] = {"Original", "Display", "Manual"};
constexpr const char* InternalColorFormatNames[] = {"Standard", "High", "Automatic"};
constexpr const char* HardwareResolveNames[] = {"Disabled", "Enabled", "Automatic"};

// A value outside the table writes the name of value 0.
template <typename Enum>
json enumToJson(Enum value, std::span<const char* const> names) {
    // The index is signed so that a negative value is caught by the range test. With four names, 3
    // writes the last one, while 4 and -1 both write the first.
    const auto index = static_cast<std::int32_t>(value);
    const bool known = index >= 0 && static_cast<std::size_t>(index) < names.size();
    return names[known ? static_cast<std::size_t>(index) : 0];
}

// Anything that is not one of the names, a non-string included, reads as value 0.
template <typename Enum>
Enum enumFromJson(const json& value, std::span<const char* const> names) {
    // The type test has to come first, because get_ref throws on a non-string. The comparison is
    // case-sensitive: "vulkan" matches nothing and reads as value 0.
    if (value.is_string()) {
        const std::string& text = value.get_ref<const std::string&>();
        for (std::size_t i = 0; i < names.size(); i++) {
            if (text == names[i]) {
                return static_cast<Enum>(i);
            }
        }
    }
    return static_cast<Enum>(0);
}

template <typename Enum>
void clampEnum(Enum& value, std::span<const char* const> names) {
    // An out-of-range value goes to the nearest end, not to 0 as in the JSON helpers: with four
    // names, 9 becomes 3 and -5 becomes 0.
    const auto index = std::clamp(static_cast<std::int32_t>(value), 0, static_cast<std::int32_t>(names.size()) - 1);
    value = static_cast<Enum>(index);
}

// Any JSON number, truncated toward zero; a value beyond 32 bits saturates
// instead of overflowing the conversion. Other types throw nlohmann's type error.
std::int32_t integerFromJson(const json& value) {
    constexpr auto low = std::numeric_limits<std::int32_t>::min();
    constexpr auto high = std::numeric_limits<std::int32_t>::max();
    // This test must precede the next one, since nlohmann also counts unsigned numbers as
    // integers. A value of 2^63 read as a signed 64-bit number would turn negative and saturate at
    // the wrong end.
    if (value.is_number_unsigned()) {
        return static_cast<std::int32_t>(std::min<std::uint64_t>(value.get<std::uint64_t>(), high));
    }
    if (value.is_number_integer()) {
        return static_cast<std::int32_t>(std::clamp<std::int64_t>(value.get<std::int64_t>(), low, high));
    }
    // Examples: 10.9 gives 10, -2.7 gives -2 and 1e300 gives 2147483647. Both limits are exact as
    // doubles, so the clamped value fits the cast.
    const double number = std::trunc(value.get<double>());
    return static_cast<std::int32_t>(std::clamp(number, static_cast<double>(low), static_cast<double>(high)));
}

// The reader runs only when the key exists, which is how absent keys keep their defaults. On a
// JSON value that is not an object, find returns end(), so nothing is read and nothing throws.
template <typename Read>
void readKey(const json& object, const char* key, Read read) {
    const auto found = object.find(key);
    if (found != object.end()) {
        read(*found);
    }
}

// Wine's ntdll exports wine_get_version and the one in Windows does not, so the presence of the
// symbol tells the two apart. The answer is worked out before the handle is closed.
bool detectWine() {
    platform::LibraryHandle ntdll = platform::find_loaded_library("ntdll.dll");
    const bool found = ntdll != nullptr && platform::find_symbol(ntdll, "wine_get_version") != nullptr;
    platform::close_library(ntdll);
    return found;
}

} // namespace

void UserConfiguration::validate() {
    // Metal has a place in the name table, so the clamp lets it through; this flag replaces it
    // with Automatic at the end.
    const bool wasMetal = graphicsAPI == GraphicsAPI::Metal;
    clampEnum(graphicsAPI, GraphicsAPINames);
    clampEnum(resolution, ResolutionNames);
    clampEnum(antialiasing, AntialiasingNames);
    clampEnum(aspectRatio, AspectRatioNames);
    clampEnum(extAspectRatio, AspectRatioNames);
    clampEnum(upscale2D, Upscale2DNames);
    clampEnum(filtering, FilteringNames);
    clampEnum(refreshRate, RefreshRateNames);
    clampEnum(internalColorFormat, InternalColorFormatNames);
    clampEnum(hardwareResolve, HardwareResolveNames);
    // There is no name table for this field. Any positive number becomes Triple, and zero or a
    // negative number becomes Double.
    displayBuffering =
        static_cast<std::int32_t>(displayBuffering) > 0 ? DisplayBuffering::Triple : DisplayBuffering::Double;
    downsampleMultiplier = std::clamp(downsampleMultiplier, 1, 32);
    refreshRateTarget = std::clamp(refreshRateTarget, 10, 1000);
    resolutionMultiplier = std::clamp(resolutionMultiplier, 0.0, 32.0);
    // MinimumAspectTarget must stay at or below 100, because std::clamp is undefined when its
    // bounds are reversed.
    aspectTarget = std::clamp(aspectTarget, MinimumAspectTarget, 100.0);
    extAspectTarget = std::clamp(extAspectTarget, MinimumAspectTarget, 100.0);
    if (wasMetal) {
        graphicsAPI = GraphicsAPI::Automatic;
    }
}

// Automatic counts as supported, since resolveGraphicsAPI turns it into a concrete API. Metal is
// the one value refused, in line with validate.
bool UserConfiguration::isGraphicsAPISupported(GraphicsAPI api) {
    return api != GraphicsAPI::Metal;
}

std::uint32_t UserConfiguration::msaaSampleCount() const {
    return msaaSampleCountFor(antialiasing);
}

std::uint32_t UserConfiguration::msaaSampleCountFor(Antialiasing value) {
    switch (value) {
    case Antialiasing::MSAA2X: return 2;
    case Antialiasing::MSAA4X: return 4;
    case Antialiasing::MSAA8X: return 8;
    // None and values outside the enum both mean one sample per pixel.
    default: return 1;
    }
}

// An explicit choice is returned as it is, Metal included; only Automatic depends on the platform.
UserConfiguration::GraphicsAPI UserConfiguration::resolveGraphicsAPI(GraphicsAPI api) {
    if (api != GraphicsAPI::Automatic) {
        return api;
    }
    // Detection runs on the first Automatic request and its result is kept for the life of the
    // process. Initialisation of a static local is thread-safe.
    static const bool underWine = detectWine();
    return underWine ? GraphicsAPI::Vulkan : GraphicsAPI::D3D12;
}

// The keys must match those in fromJson: a key spelled differently there would be ignored on load
// and its setting lost. nlohmann's default object sorts by key, so the order of these lines does
// not affect the text.
json UserConfiguration::toJson() const {
    json object = json::object();
    object["graphicsAPI"] = enumToJson(graphicsAPI, GraphicsAPINames);
    object["resolution"] = enumToJson(resolution, ResolutionNames);
    object["displayBuffering"] = static_cast<std::int32_t>(displayBuffering);
    object["antialiasing"] = enumToJson(antialiasing, AntialiasingNames);
    object["resolutionMultiplier"] = resolutionMultiplier;
    object["downsampleMultiplier"] = downsampleMultiplier;
    object["filtering"] = enumToJson(filtering, FilteringNames);
    object["aspectRatio"] = enumToJson(aspectRatio, AspectRatioNames);
    object["aspectTarget"] = aspectTarget;
    object["extAspectRatio"] = enumToJson(extAspectRatio, AspectRatioNames);
    object["extAspectTarget"] = extAspectTarget;
    object["upscale2D"] = enumToJson(upscale2D, Upscale2DNames);
    object["threePointFiltering"] = threePointFiltering;
    object["refreshRate"] = enumToJson(refreshRate, RefreshRateNames);
    object["refreshRateTarget"] = refreshRateTarget;
    object["internalColorFormat"] = enumToJson(internalColorFormat, InternalColorFormatNames);
    object["hardwareResolve"] = enumToJson(hardwareResolve, HardwareResolveNames);
    object["idleWorkActive"] = idleWorkActive;
    object["developerMode"] = developerMode;
    return object;
}

// Starts from a default object and overwrites the fields whose keys are present. A value of the
// wrong type may throw, which read catches; numbers are not limited to their valid ranges here.
UserConfiguration UserConfiguration::fromJson(const json& object) {
    UserConfiguration c;
    // An unknown name sets the field to value 0, whereas a missing key keeps the default, which
    // may differ. The field's type is deduced as a reference, hence the removal before it names
    // the enum.
    const auto enumKey = [&object](const char* key, auto& field, std::span<const char* const> names) {
        readKey(object, key, [&](const json& value) {
            field = enumFromJson<std::remove_reference_t<decltype(field)>>(value, names);
        });
    };
    const auto integerKey = [&object](const char* key, std::int32_t& field) {
        readKey(object, key, [&](const json& value) { field = integerFromJson(value); });
    };
    const auto numberKey = [&object](const char* key, double& field) {
        readKey(object, key, [&](const json& value) { field = value.get<double>(); });
    };
    // Only JSON true and false are accepted; a number such as 1 throws a type error, which
    // discards the whole configuration in read.
    const auto boolKey = [&object](const char* key, bool& field) {
        readKey(object, key, [&](const json& value) { field = value.get<bool>(); });
    };
    enumKey("graphicsAPI", c.graphicsAPI, GraphicsAPINames);
    enumKey("resolution", c.resolution, ResolutionNames);
    readKey(object, "displayBuffering",
            [&](const json& value) { c.displayBuffering = static_cast<DisplayBuffering>(integerFromJson(value)); });
    enumKey("antialiasing", c.antialiasing, AntialiasingNames);
    numberKey("resolutionMultiplier", c.resolutionMultiplier);
    integerKey("downsampleMultiplier", c.downsampleMultiplier);
    enumKey("filtering", c.filtering, FilteringNames);
    enumKey("aspectRatio", c.aspectRatio, AspectRatioNames);
    numberKey("aspectTarget", c.aspectTarget);
    enumKey("extAspectRatio", c.extAspectRatio, AspectRatioNames);
    numberKey("extAspectTarget", c.extAspectTarget);
    enumKey("upscale2D", c.upscale2D, Upscale2DNames);
    boolKey("threePointFiltering", c.threePointFiltering);
    enumKey("refreshRate", c.refreshRate, RefreshRateNames);
    integerKey("refreshRateTarget", c.refreshRateTarget);
    enumKey("internalColorFormat", c.internalColorFormat, InternalColorFormatNames);
    enumKey("hardwareResolve", c.hardwareResolve, HardwareResolveNames);
    boolKey("idleWorkActive", c.idleWorkActive);
    boolKey("developerMode", c.developerMode);
    return c;
}

// Replaces the whole object in every case: with the parsed settings, or with defaults on a JSON
// error. Empty input is a parse error and returns false.
bool UserConfiguration::read(std::istream& stream) {
    try {
        json root;
        stream >> root;
        if (!root.is_object()) {
            // Thrown so that a root such as an array takes the same path as malformed text; find
            // would otherwise report a missing key and the load would succeed.
            throw json::type_error::create(302, "the settings are not a JSON object", &root);
        }
        // A root object without this key is valid and yields defaults.
        const auto found = root.find("configuration");
        *this = found != root.end() ? fromJson(*found) : UserConfiguration();
    } catch (const json::exception& error) {
        std::fprintf(stderr, "JSON parsing error: %s\n", error.what());
        *this = UserConfiguration();
        return false;
    }
    // Reaching the end of the input is normal for a parse, so only a real I/O error counts as
    // failure.
    return !stream.bad();
}

bool UserConfiguration::write(std::ostream& stream) const {
    json root = json::object();
    root["configuration"] = toJson();
    stream << root.dump(4) << '\n';
    // Flushing before the state check lets a device error show in the result, not later when the
    // stream closes.
    stream.flush();
    return !stream.bad();
}

UserConfiguration::FileStatus UserConfiguration::loadFile(const std::filesystem::path& path) {
    // Remembers that some stream opened, which separates Invalid (opened but unusable) from
    // Missing (nothing opened).
    bool found = false;
    std::ifstream file(path, std::ios::binary);
    if (file.is_open()) {
        found = true;
        if (read(file)) {
            return FileStatus::Loaded;
        }
    }
    // Reached both when the direct open failed and when the file's contents were rejected.
    std::ifstream backup = zarn::open_input_file_with_backup(path, std::ios::binary);
    if (backup.is_open()) {
        found = true;
        if (read(backup)) {
            return FileStatus::Loaded;
        }
    }
    *this = UserConfiguration();
    // The reset above also matters when no stream opened: read never ran then, and the object
    // would still hold its earlier values.
    return found ? FileStatus::Invalid : FileStatus::Missing;
}

// The finalize step runs even if the stream did not open, and its result is what the caller
// receives.
bool UserConfiguration::saveFile(const std::filesystem::path& path) const {
    std::ofstream stream = zarn::open_output_file_with_backup(path, std::ios::binary | std::ios::trunc);
    if (stream.is_open()) {
        write(stream);
    }
    // A failed write leaves the file as it was.
    return zarn::finalize_output_file_with_backup(path, stream);
}

} // namespace Lanth
