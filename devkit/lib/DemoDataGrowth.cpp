#include "devkit/lib/DemoData.h"
#include "devkit/lib/DemoRecordTables.h"

namespace devkit {

// One table per growth class 1..37.
constexpr int DemoGrowthClasses = 37;

// data11: growth tables after a 4-byte prefix.
bool BuildDemoGrowthTables(ArchivePacker& packer, std::string*) {
    for (int i = 0; i < DemoGrowthClasses; ++i) packer.Add(WithPrefix(DemoGrowthTableBody(i + 1)));
    return true;
}

}  // namespace devkit
