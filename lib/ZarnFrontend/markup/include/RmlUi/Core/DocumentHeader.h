#pragma once

#include "RmlUi/Core/Types.h"

#include <vector>

namespace Rml {

// What a document takes from its header: the source it came from (relative paths
// inside the document resolve against its folder), templates, style sheets and scripts.
class DocumentHeader {
public:
    struct Resource {
        String path;
        String content;
        bool is_inline = false;
        int line = 0;
    };
    using ResourceList = std::vector<Resource>;

    String source;
    StringList template_resources;
    ResourceList rcss;
    ResourceList scripts;
};

} // namespace Rml
