#pragma once

// What the configuration tests share: a data folder of their own and a log of
// the change callbacks a Config runs.

#include "scratch_files.hpp"
#include "zarn/config/config.hpp"
#include "zarn/core/rom.hpp"

#include <vector>

namespace zarn::test {

// Points the data folder at a fresh scratch folder for one test.
class ScratchDataFolder {
public:
    ScratchDataFolder() : previous_(zarn::get_data_folder()) { zarn::set_data_folder(dir_.path()); }
    ~ScratchDataFolder() { zarn::set_data_folder(previous_); }
    ScratchDataFolder(const ScratchDataFolder&) = delete;
    ScratchDataFolder& operator=(const ScratchDataFolder&) = delete;

    const std::filesystem::path& path() const { return dir_.path(); }
    std::filesystem::path operator/(const std::string& name) const { return dir_ / name; }

private:
    std::filesystem::path previous_;
    ScratchDir dir_;
};

struct ChangeCall {
    std::string option;
    zarn::config::ConfigValue new_value;
    zarn::config::ConfigValue old_value;
    zarn::config::OptionChangeContext context;

    bool operator==(const ChangeCall&) const = default;
};

class ChangeLog {
public:
    // Records every callback of the options named.
    void watch(zarn::config::Config& config, const std::vector<std::string>& ids) {
        for (const std::string& id : ids) {
            config.add_option_change_callback(id, [this, id](zarn::config::ConfigValue new_value,
                                                             zarn::config::ConfigValue old_value,
                                                             zarn::config::OptionChangeContext context) {
                calls.push_back({id, std::move(new_value), std::move(old_value), context});
            });
        }
    }

    std::vector<ChangeCall> calls;
};

inline void PrintTo(const ChangeCall& call, std::ostream* out) {
    *out << call.option << " ctx " << static_cast<int>(call.context) << " new#" << call.new_value.index() << " old#"
         << call.old_value.index();
}

} // namespace zarn::test
