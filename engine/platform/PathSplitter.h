#pragma once
#include <string>

// Splits a path into its folder part.
class PathSplitter {
  public:
    // Copies the path up to and including its last separator (a backslash, or a slash on this
    // host) into `out`. Returns -1 (and leaves `out` empty) when the path has no separator.
    int DirectoryOf(std::string& out, const char* path) const;
};
