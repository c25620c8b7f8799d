/*
 * Converts the replacement database between JSON and records in memory, and decides which
 * operation and shift apply to a path. Reading goes from the document down through each record's
 * fromJson, with defaults for absent keys and json exceptions for most values of the wrong type,
 * and ends by building the index from hash to texture position. That index has to be rebuilt
 * whenever textures are removed or reordered. Entries may leave operation and shift on auto, which
 * is settled only on resolving, from the configured default and the wildcard filters.
 */
#include "lanth/textures/replacement_database.hpp"

#include <algorithm>
#include <cstdio>
#include <cstdint>
#include <cstdlib>
#include <string>

namespace Lanth {

using json = nlohmann::json;

namespace {

// The position of a name in these arrays is the number of its enum value, so the order here must
// follow the enums. The first name also stands in for anything unknown.
constexpr const char* AutoPathNames[] = {"lanth", "rice"};
constexpr const char* OperationNames[] = {"preload", "stream", "stall", "auto"};
constexpr const char* ShiftNames[] = {"none", "half", "auto"};

// A value outside the array is written as the first name, so a stray enum number cannot index past
// the end.
template <typename Enum, std::size_t Count>
json enumToJson(Enum value, const char* const (&names)[Count]) {
    const auto index = static_cast<std::int32_t>(value);
    if (index < 0 || static_cast<std::size_t>(index) >= Count) {
        return names[0];
    }
    return names[index];
}

// The match is exact and case-sensitive. A wrong type or unknown text gives value 0 instead of an
// error: "Stall" as an operation reads the same as "preload".
template <typename Enum, std::size_t Count>
Enum enumFromJson(const json& value, const char* const (&names)[Count]) {
    if (value.is_string()) {
        const std::string& text = value.get_ref<const std::string&>();
        for (std::size_t i = 0; i < Count; i++) {
            if (text == names[i]) {
                return static_cast<Enum>(i);
            }
        }
    }
    return static_cast<Enum>(0);
}

// Absent keys take the default; present ones must have the right type (null included).
template <typename T>
T read(const json& object, const char* key, T fallback) {
    return object.value(key, std::move(fallback));
}

// A number the field cannot hold (negative, too large, not finite) is as wrong
// for it as a string: converting it would be undefined or silently wrap.
std::uint32_t read(const json& object, const char* key, std::uint32_t fallback) {
    // Calls with an unsigned fallback such as 1u choose this overload over the template, which is
    // how they get the range check.
    const auto found = object.find(key);
    if (found == object.end()) {
        return fallback;
    }
    const json& value = *found;
    // The unsigned test has to come first, since is_number_integer() is true for unsigned numbers
    // too. The parser stores non-negative integers as unsigned, so a parsed integer that reaches
    // the second test is negative. 4294967295 passes, 4294967296 and -1 do not, and 3.7 passes and
    // becomes 3.
    const bool fits = value.is_number_unsigned()  ? value.get<std::uint64_t>() <= UINT32_MAX
                      : value.is_number_integer() ? false
                      : value.is_number_float()   ? value.get<double>() >= 0.0 && value.get<double>() < 4294967296.0
                                                  : true; // not a number: the library's own type error follows
    if (!fits) {
        // The range error has the same type as the library's own type errors, so a caller can
        // handle both in one place.
        throw json::type_error::create(302, std::string("number out of range for \"") + key + "\"", &value);
    }
    return value.get<std::uint32_t>();
}

// The fallback serves only an absent key. A key that is present but unreadable gets the enum's
// value 0 from convert, which can differ: defaultOperation is Stream when absent, but "fast" gives
// the value named "preload".
template <typename Enum>
Enum readEnum(const json& object, const char* key, Enum fallback, Enum (*convert)(const json&)) {
    const auto found = object.find(key);
    return found == object.end() ? fallback : convert(*found);
}

// Only an object has keys to read; anything else is the library's type error.
void requireObject(const json& value) {
    // The reference is dropped; the call is made for its exception. Without it, find() on an array
    // or a number would report each key as absent, and the value could pass for a record full of
    // defaults.
    static_cast<void>(value.get_ref<const json::object_t&>());
}

// An absent key gives an empty list, but a value that is not an array, or a single bad element,
// throws and ends the whole read.
template <typename Record>
std::vector<Record> readRecords(const json& object, const char* key) {
    std::vector<Record> records;
    const auto found = object.find(key);
    if (found == object.end()) {
        return records;
    }
    const auto& elements = found->get_ref<const json::array_t&>();
    records.reserve(elements.size());
    for (const json& element : elements) {
        records.push_back(Record::fromJson(element));
    }
    return records;
}

template <typename Record>
json writeRecords(const std::vector<Record>& records) {
    json array = json::array();
    for (const Record& record : records) {
        array.push_back(record.toJson());
    }
    return array;
}

// Filters are compared with paths that use forward slashes, so a wildcard written with backslashes
// would otherwise never match below a folder.
std::string withForwardSlashes(std::string text) {
    std::replace(text.begin(), text.end(), '\\', '/');
    return text;
}

// A stored value other than auto stands; else the default, then every matching filter in turn.
template <typename Value, typename Filter>
Value resolveByFilters(const std::string& path, Value stored, Value autoValue, Value fallback,
                       const std::vector<Filter>& filters, Value Filter::*field) {
    if (stored != autoValue) {
        return stored;
    }
    Value resolved = fallback;
    for (const Filter& filter : filters) {
        if (wildcardMatches(filter.wildcard, path)) {
            resolved = filter.*field;
        }
    }
    return resolved;
}

} // namespace

json toJson(ReplacementAutoPath value) {
    return enumToJson(value, AutoPathNames);
}
json toJson(ReplacementOperation value) {
    return enumToJson(value, OperationNames);
}
json toJson(ReplacementShift value) {
    return enumToJson(value, ShiftNames);
}

ReplacementAutoPath autoPathFromJson(const json& value) {
    return enumFromJson<ReplacementAutoPath>(value, AutoPathNames);
}
ReplacementOperation operationFromJson(const json& value) {
    return enumFromJson<ReplacementOperation>(value, OperationNames);
}
ReplacementShift shiftFromJson(const json& value) {
    return enumFromJson<ReplacementShift>(value, ShiftNames);
}

// The version is written as 3 whatever the field holds. defaultShift is written out as well, so a
// version 2 pack that read as None by default stays None when it is loaded again as version 3.
json ReplacementConfiguration::toJson() const {
    return {{"autoPath", Lanth::toJson(autoPath)},
            {"configurationVersion", 3u},
            {"defaultOperation", Lanth::toJson(defaultOperation)},
            {"defaultShift", Lanth::toJson(defaultShift)},
            {"hashVersion", hashVersion}};
}

ReplacementConfiguration ReplacementConfiguration::fromJson(const json& object) {
    requireObject(object);
    ReplacementConfiguration configuration;
    // The format version decides the default shift: older packs were not shifted.
    configuration.configurationVersion = read(object, "configurationVersion", 1u);
    configuration.autoPath = readEnum(object, "autoPath", ReplacementAutoPath::Lanth, autoPathFromJson);
    configuration.defaultOperation =
        readEnum(object, "defaultOperation", ReplacementOperation::Stream, operationFromJson);
    // Only an absent defaultShift depends on the version: 2, or no version at all, gives None, and
    // 3 gives Half.
    const ReplacementShift shiftFallback =
        configuration.configurationVersion < 3 ? ReplacementShift::None : ReplacementShift::Half;
    configuration.defaultShift = readEnum(object, "defaultShift", shiftFallback, shiftFromJson);
    configuration.hashVersion = read(object, "hashVersion", 1u);
    return configuration;
}

json ReplacementHashes::toJson() const {
    return {{"lanth", lanth}, {"rice", rice}};
}

ReplacementHashes ReplacementHashes::fromJson(const json& object) {
    requireObject(object);
    ReplacementHashes hashes;
    // "lanthv1" is a second key for the same hash. It counts only when "lanth" is absent; a
    // "lanth" that is present wins, even if empty.
    std::string older = read(object, "lanthv1", std::string());
    hashes.lanth = read(object, "lanth", std::move(older));
    hashes.rice = read(object, "rice", std::string());
    return hashes;
}

json ReplacementTexture::toJson() const {
    json object = {{"path", path}, {"hashes", hashes.toJson()}};
    // Auto is left out because fromJson gives Auto for an absent key, so the entry survives a
    // round trip.
    if (operation != ReplacementOperation::Auto) {
        object["operation"] = Lanth::toJson(operation);
    }
    if (shift != ReplacementShift::Auto) {
        object["shift"] = Lanth::toJson(shift);
    }
    return object;
}

ReplacementTexture ReplacementTexture::fromJson(const json& object) {
    requireObject(object);
    ReplacementTexture texture;
    // The path keeps its slashes as written, unlike a filter's wildcard; ReplacementMap::build
    // converts them when it uses the path.
    texture.path = read(object, "path", std::string());
    const auto hashes = object.find("hashes");
    if (hashes != object.end()) {
        texture.hashes = ReplacementHashes::fromJson(*hashes);
    }
    texture.operation = readEnum(object, "operation", ReplacementOperation::Auto, operationFromJson);
    texture.shift = readEnum(object, "shift", ReplacementShift::Auto, shiftFromJson);
    return texture;
}

json ReplacementOperationFilter::toJson() const {
    return {{"wildcard", wildcard}, {"operation", Lanth::toJson(operation)}};
}

ReplacementOperationFilter ReplacementOperationFilter::fromJson(const json& object) {
    requireObject(object);
    ReplacementOperationFilter filter;
    filter.wildcard = withForwardSlashes(read(object, "wildcard", std::string()));
    filter.operation = readEnum(object, "operation", ReplacementOperation::Stream, operationFromJson);
    return filter;
}

json ReplacementShiftFilter::toJson() const {
    return {{"wildcard", wildcard}, {"shift", Lanth::toJson(shift)}};
}

ReplacementShiftFilter ReplacementShiftFilter::fromJson(const json& object) {
    requireObject(object);
    ReplacementShiftFilter filter;
    filter.wildcard = withForwardSlashes(read(object, "wildcard", std::string()));
    filter.shift = readEnum(object, "shift", ReplacementShift::Half, shiftFromJson);
    return filter;
}

json ReplacementDatabase::toJson() const {
    json extra = json::array();
    for (const std::string& file : extraFiles) {
        extra.push_back(file);
    }
    return {{"configuration", configuration.toJson()},
            {"textures", writeRecords(textures)},
            {"operationFilters", writeRecords(operationFilters)},
            {"shiftFilters", writeRecords(shiftFilters)},
            {"extraFiles", std::move(extra)}};
}

// The result is built in a local object, so an exception from a bad part never leaves a half-read
// database with the caller.
ReplacementDatabase ReplacementDatabase::fromJson(const json& document) {
    requireObject(document);
    ReplacementDatabase database;
    const auto configuration = document.find("configuration");
    if (configuration != document.end()) {
        database.configuration = ReplacementConfiguration::fromJson(*configuration);
    }
    database.textures = readRecords<ReplacementTexture>(document, "textures");
    database.operationFilters = readRecords<ReplacementOperationFilter>(document, "operationFilters");
    database.shiftFilters = readRecords<ReplacementShiftFilter>(document, "shiftFilters");
    const auto extra = document.find("extraFiles");
    if (extra != document.end()) {
        for (const json& file : extra->get_ref<const json::array_t&>()) {
            database.extraFiles.push_back(file.get_ref<const std::string&>());
        }
    }
    // The index stores positions in textures, so it can be built only once that list is complete.
    database.buildHashIndex();
    // In memory a database is always of the current format.
    database.configuration.configurationVersion = 3;
    return database;
}

bool ReplacementDatabase::writeJson(std::ostream& stream) const {
    try {
        // dump() throws on text that is not valid UTF-8. It builds the whole string before the
        // stream receives anything, so in that case nothing is written.
        stream << toJson().dump(4) << '\n';
        // Flushing before the check brings out write errors that would otherwise stay hidden in
        // the stream's buffer.
        stream.flush();
        return !stream.fail();
    } catch (const json::exception& error) {
        std::fprintf(stderr, "JSON writing error: %s\n", error.what());
        return false;
    }
}

// The numeric value of the lanth hash identifies an entry. A known hash has its entry overwritten
// in place and a new one goes to the end, so indices returned earlier stay valid.
std::uint32_t ReplacementDatabase::addReplacement(const ReplacementTexture& texture) {
    const std::uint64_t hash = stringToHash(texture.hashes.lanth);
    const auto found = textureIndexByHash.find(hash);
    if (found != textureIndexByHash.end()) {
        textures[found->second] = texture;
        return found->second;
    }
    const auto index = static_cast<std::uint32_t>(textures.size());
    textureIndexByHash[hash] = index;
    textures.push_back(texture);
    return index;
}

// Returns a copy, so changing it does not change the database. An unknown hash gives a
// default-constructed entry.
ReplacementTexture ReplacementDatabase::getReplacement(std::uint64_t hash) const {
    const auto found = textureIndexByHash.find(hash);
    return found == textureIndexByHash.end() ? ReplacementTexture() : textures[found->second];
}

// Entries without a lanth hash are left out. If two entries share a hash, the index points to the
// later one, although both stay in textures.
void ReplacementDatabase::buildHashIndex() {
    textureIndexByHash.clear();
    for (std::size_t i = 0; i < textures.size(); i++) {
        if (!textures[i].hashes.lanth.empty()) {
            textureIndexByHash[stringToHash(textures[i].hashes.lanth)] = static_cast<std::uint32_t>(i);
        }
    }
}

// Defaults and filters are read at the time of the call; results already stored in a resolved map
// change only through resolveOperations.
ReplacementOperation ReplacementDatabase::resolveOperation(const std::string& path,
                                                           ReplacementOperation operation) const {
    return resolveByFilters(path, operation, ReplacementOperation::Auto, configuration.defaultOperation,
                            operationFilters, &ReplacementOperationFilter::operation);
}

ReplacementShift ReplacementDatabase::resolveShift(const std::string& path, ReplacementShift shift) const {
    return resolveByFilters(path, shift, ReplacementShift::Auto, configuration.defaultShift, shiftFilters,
                            &ReplacementShiftFilter::shift);
}

// Reads hexadecimal up to the first character that does not fit: "00000000000000ff" gives 255 and
// "12xyz" gives 18. Text without leading digits gives 0, and a number too large for 64 bits gives
// the largest value, both without an error.
std::uint64_t ReplacementDatabase::stringToHash(const std::string& text) {
    return std::strtoull(text.c_str(), nullptr, 16);
}

// Matches the whole path, case-sensitively; '?' stands for one character and '*' for any run,
// including an empty one and one that spans slashes. It uses no recursion: only the latest star is
// remembered, and on a mismatch that star takes in one more character.
bool wildcardMatches(std::string_view pattern, std::string_view path) {
    std::size_t pathPosition = 0;
    std::size_t patternPosition = 0;
    bool starRemembered = false;
    std::size_t starPattern = 0;
    std::size_t starPath = 0;
    while (pathPosition < path.size()) {
        if (patternPosition < pattern.size() &&
            (pattern[patternPosition] == '?' || pattern[patternPosition] == path[pathPosition])) {
            pathPosition++;
            patternPosition++;
        } else if (patternPosition < pattern.size() && pattern[patternPosition] == '*') {
            starRemembered = true;
            starPattern = patternPosition;
            starPath = pathPosition;
            patternPosition++;
        } else if (starRemembered) {
            // With "a*c" and "abcc", the star first takes nothing, then "b", after which the first
            // 'c' matches but the path goes on. The star then takes "bc", and the last 'c'
            // completes the match.
            starPath++;
            pathPosition = starPath;
            patternPosition = starPattern + 1;
        } else {
            return false;
        }
    }
    // Stars left over at the end match the empty rest; any other leftover character means the path
    // was too short.
    while (patternPosition < pattern.size() && pattern[patternPosition] == '*') {
        patternPosition++;
    }
    return patternPosition == pattern.size();
}

} // namespace Lanth
