#pragma once

// The composite item drawers' tests: a menu world with texts, a template of
// twenty vertices, and what the image cache, the quad emitter, the pulse, the
// plate and the entry row were asked, recorded at the link and then run.

#include "menu_texts.hpp"

#include <string>
#include <vector>

namespace menu_test {

// One recorded call: its arguments, the pairs it was handed (values at the
// call), and v0.
struct Asked {
    std::string name;
    std::vector<u32> args;
    s32 x0 = 0, x1 = 0, y0 = 0, y1 = 0;
    u32 result = 0;
};
std::vector<Asked>& asked();
std::vector<Asked> asked_of(const std::string& name);

inline constexpr u32 drawer_model = 2;

class ItemDrawers : public MenuTexts {
protected:
    ItemDrawers();
    // Template vertex k at (x, y) = (100 + 10 k, 40 + 3 k), texels 0.
    static s32 tx(u32 k) { return 100 + 10 * static_cast<s32>(k); }
    static s32 ty(u32 k) { return 40 + 3 * static_cast<s32>(k); }
    u32 tmpl() const { return model_vertices(drawer_model); }
    // Runs a drawer as the dispatch does, from a fresh mark.
    void run(zarn::GuestFunction* drawer, u32 it);
    u32 item_of(u16 kind) { return item(kind, drawer_model); }
    // Keys the image cache was asked for by one of the lookups, in order.
    std::vector<u32> keys_of(const std::string& name, u32 arg = 0) const;
    // A text at a key address, so the cache can render it.
    void text_at(u32 at, const std::string& s) { put_string(at, s); }
};

} // namespace menu_test
