#pragma once
// Archive managers that serve scenario or map scripts from memory, over the data folder's
// archives for everything else.
#include <cstdint>
#include <cstring>
#include <map>
#include <vector>

#include "engine/platform/ArchiveManager.h"

using ScriptMap = std::map<int, std::vector<std::uint8_t>>;

// Script `entry` into `out` as the archive would hand it over; 0 (and an empty buffer) when
// there is no such script.
inline std::uint32_t ServeScript(const ScriptMap& scripts, std::int16_t entry, ArchiveBuffer& out) {
    auto it = scripts.find(entry);
    if (it == scripts.end() || !out.Allocate(static_cast<std::uint32_t>(it->second.size()))) {
        out.Reset();
        return 0;
    }
    std::memcpy(out.Data(), it->second.data(), it->second.size());
    return out.Size();
}

class ScriptArchive : public ArchiveManager {
  public:
    ScriptMap scripts;
    std::uint32_t LoadScenarioScript(std::int16_t entry, ArchiveBuffer& out) override {
        return ServeScript(scripts, entry, out);
    }
};

class MapScriptArchive : public ArchiveManager {
  public:
    ScriptMap scripts;
    std::uint32_t LoadMapScript(std::int16_t entry, ArchiveBuffer& out) override {
        return ServeScript(scripts, entry, out);
    }
};
