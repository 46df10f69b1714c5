#include "devkit/lib/DemoData.h"

#include <cstdio>

#include "devkit/lib/DemoRecordTables.h"

namespace devkit {

std::string DemoScriptSource(const char* name) {
    // The source tree's folder comes from the build, not from __FILE__, which a compiler cache
    // may make relative.
    return std::string(ZERITHL_SOURCE_DIR) + "/devkit/data/scripts/" + name;
}

const std::vector<DemoPair>& DemoPairs() {
    // The pairs the game opens at start; the scenario and map scripts are stored scrambled.
    static const std::vector<DemoPair> pairs = {
        {1, false, BuildDemoPictures},         {5, true, BuildDemoScenarioScripts},
        {6, false, BuildDemoAnimationScripts}, {7, true, BuildDemoMapScripts},
        {8, false, BuildDemoSpeechLines},      {9, false, BuildDemoMapRules},
        {11, false, BuildDemoGrowthTables},    {12, false, BuildDemoVoiceIds},
    };
    return pairs;
}

const std::vector<DemoPair>& DemoSoundPairs() {
    static const std::vector<DemoPair> pairs = {
        {2, false, BuildDemoMusic},
        {3, false, BuildDemoEffects},
        {4, false, BuildDemoVoices},
        {10, false, BuildDemoSystemVoices},
    };
    return pairs;
}

const std::vector<DemoFile>& DemoFiles() {
    // The record tables data13..data22, single files without an index.
    return DemoRecordTableFiles();
}

bool WriteDemoPairs(const std::string& folder, const std::vector<DemoPair>& pairs,
                    std::string* error) {
    for (const DemoPair& pair : pairs) {
        ArchivePacker packer(pair.scrambled);
        if (!pair.build(packer, error)) return false;
        char name[32];
        std::snprintf(name, sizeof(name), "/data%02d", pair.number);
        std::string base = folder + name;
        if (!packer.Write(base + ".gd", base + ".dll", error)) return false;
    }
    return true;
}

bool WriteDemoFiles(const std::string& folder, std::string* error) {
    for (const DemoFile& file : DemoFiles()) {
        Bytes bytes;
        if (!file.build(bytes, error)) return false;
        if (!WriteFileBytes(folder + "/" + file.name, bytes, error)) return false;
    }
    return true;
}

bool WriteDemoData(const std::string& folder, std::string* error) {
    return WriteDemoPairs(folder, DemoPairs(), error) && WriteDemoFiles(folder, error);
}

}  // namespace devkit
