#include "devkit/lib/DemoData.h"

namespace devkit {

// Entries 0..25 are the rule tables of the stages, 26..40 the extra tables 1 to 15.
constexpr int DemoRuleTables = 41;

// data09: map rule tables of 48-byte rules after a 4-byte prefix. The demo tables hold no
// rules yet.
bool BuildDemoMapRules(ArchivePacker& packer, std::string*) {
    for (int i = 0; i < DemoRuleTables; ++i) packer.Add(WithPrefix({}));
    return true;
}

}  // namespace devkit
