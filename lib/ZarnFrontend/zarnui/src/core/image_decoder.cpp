#include "zarnui/render_interface.hpp"

namespace zarnui {

// Until the texture cache decodes encoded images, nothing decodes here: such
// images fail to load. Tests link a decoder of their own.
[[gnu::weak]] Lanth::Texture* load_texture_from_bytes(kestra::RenderDevice*, kestra::RenderCommandList*,
                                                      const std::vector<char>&, std::unique_ptr<kestra::RenderBuffer>&) {
    return nullptr;
}

} // namespace zarnui
