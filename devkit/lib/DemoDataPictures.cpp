#include "devkit/lib/DemoData.h"

namespace devkit {

// data01: pictures by picture number. None yet; picture entries come with the picture decoder.
bool BuildDemoPictures(ArchivePacker&, std::string*) {
    return true;
}

}  // namespace devkit
