#pragma once

// Files dropped on another program's window the way a desktop's file manager
// drops them: the X drag-and-drop protocol from a window of this process that
// owns the drop's selection and hands over the files as a URI list.

#include <filesystem>
#include <vector>

namespace zarn::test {

// Drops the files on the first of the windows that takes drops (its X
// drag-and-drop mark), at the point given in its own coordinates. True once
// the window has said it finished with the drop and took it; false when none
// of them takes drops, or it refused the files or did not answer within the
// seconds given.
bool drop_files_on(const std::vector<unsigned long>& windows, const std::vector<std::filesystem::path>& files, int x,
                   int y, int seconds);

} // namespace zarn::test
