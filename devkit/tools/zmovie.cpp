// Writes the demo opening movie: zmovie OUT.mpg
#include <cstdio>
#include <string>

#include "devkit/lib/DemoMovie.h"

// Passes its single argument to the library's movie writer; exits with 2 on a wrong argument
// count, 1 with the writer's error text on stderr when writing fails, else 0.
int main(int argc, char** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: zmovie OUT.mpg\n");
        return 2;
    }
    std::string error;
    if (!devkit::WriteDemoMovie(argv[1], &error)) {
        std::fprintf(stderr, "zmovie: %s\n", error.c_str());
        return 1;
    }
    return 0;
}
