/*
 * Remembers the last separator met in one forward scan, so `DATA\data03.gd` gives `DATA\`; a null
 * path gives -1.
 */
#include "engine/platform/PathSplitter.h"

#include <cstring>

int PathSplitter::DirectoryOf(std::string& out, const char* path) const {
    out.clear();
    if (!path) return -1;
    const char* last = nullptr;
    for (const char* p = path; *p; ++p) {
        if (*p == '\\' || *p == '/') last = p;
    }
    if (!last) return -1;
    out.assign(path, static_cast<std::size_t>(last - path + 1));
    return 0;
}
