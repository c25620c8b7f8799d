#pragma once
// Records of the calls the figure code makes to the kernel's per-entry asset
// loaders and the screen set's record makers and releasers (wrapped at the
// link); a call does nothing else.

#include <cstdint>
#include <string>
#include <vector>

namespace figures_test {

struct LoaderCall {
    std::string loader;              // the callee's address after "func_8000", or "13E20"
    std::vector<std::uint32_t> args; // a0..a3, then the three stack words
};

std::vector<LoaderCall>& loader_calls();

// Expects the recorded calls to be want, in order; only the arguments each
// wanted call lists are compared.
void expect_calls(const std::vector<LoaderCall>& want);

} // namespace figures_test
