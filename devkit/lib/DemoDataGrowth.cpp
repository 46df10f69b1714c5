#include "devkit/lib/DemoData.h"

namespace devkit {

// One table per growth class 1..37; each holds 100 records of 20 bytes per class rank.
constexpr int DemoGrowthClasses = 37;
constexpr int DemoGrowthRanks = 10;
constexpr int GrowthRecordBytes = 20;
constexpr int GrowthLevelsPerRank = 100;

// data11: growth tables after a 4-byte prefix. The demo tables are all zero until the
// character data is written.
bool BuildDemoGrowthTables(ArchivePacker& packer, std::string*) {
    Bytes body(static_cast<std::size_t>(DemoGrowthRanks) * GrowthLevelsPerRank * GrowthRecordBytes,
               0);
    for (int i = 0; i < DemoGrowthClasses; ++i) packer.Add(WithPrefix(body));
    return true;
}

}  // namespace devkit
