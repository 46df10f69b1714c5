/*
 * Finds, reads and writes the small file that holds the display settings. Reading and writing both
 * get the location from DisplayConfigPath, which asks ReadInstallFolder first and falls back to
 * the program's folder. The bytes pass through the decode and encode pair, whose offsets must
 * match each other.
 */
#include "tools/config/DisplayConfig.h"

#include "host/os/File.h"
#include "host/os/FileReplacement.h"
#include "host/os/LittleEndian.h"
#include "host/os/Settings.h"

namespace zerithcfg {
namespace {

constexpr const char* InstallKey = "Software\\QUOR_CORP\\Zerith";
constexpr const char* InstallValue = "install";
constexpr const char* FileName = "ZerithCfg.dat";

}  // namespace

void DecodeDisplayConfig(const std::uint8_t (&bytes)[DisplayConfigBytes], DisplayConfig& config) {
    host::LeReader in(bytes, sizeof(bytes));
    // Values are taken as they stand, without a range check: bytes 01 00 10 00 20 00 00 00 give
    // windowed 1, textures 16, screen 32.
    config.windowed = in.U16(0);
    config.textureBits = in.U16(2);
    config.screenBits = in.U16(4);
    config.reserved = in.U16(6);
}

void EncodeDisplayConfig(const DisplayConfig& config, std::uint8_t (&bytes)[DisplayConfigBytes]) {
    host::LeWriter out(bytes, sizeof(bytes));
    out.U16(0, config.windowed);
    out.U16(2, config.textureBits);
    out.U16(4, config.screenBits);
    out.U16(6, 0);
}

int ReadInstallFolder(std::string& folder) {
    std::string value;
    if (!host::ReadSetting(host::SettingsRoot::Machine, InstallKey, InstallValue, value)) return 0;
    // Leaves room for the terminator: 259 characters pass, 260 are refused and the caller's folder
    // stays unchanged.
    if (value.size() >= InstallFolderBytes) return 0;
    folder = value;
    return 1;
}

std::string DisplayConfigPath() {
    std::string folder;
    // An empty value counts as missing, because back() below needs at least one character.
    if (!ReadInstallFolder(folder) || folder.empty()) folder = host::ProgramFolder();
    // The folder is taken whole, also when its last part looks like a file name ("Zerith 1.0").
    if (folder.back() != '/') folder += '/';
    return folder + FileName;
}

void ReadDisplayConfig(DisplayConfig& config) {
    // Set first, so that every early return below leaves the defaults.
    config = DisplayConfig{};
    std::string path = DisplayConfigPath();
    host::File file;
    if (file.Open(path.c_str(), host::FileRead, host::FileCreation::OpenExisting) != host::FileOk) {
        return;
    }
    if (file.Size() != DisplayConfigBytes) return;
    std::uint8_t bytes[DisplayConfigBytes];
    std::uint32_t got = 0;
    if (file.Read(bytes, DisplayConfigBytes, &got) != host::FileOk || got != DisplayConfigBytes) {
        return;
    }
    DecodeDisplayConfig(bytes, config);
}

int WriteDisplayConfig(const DisplayConfig& config) {
    std::uint8_t bytes[DisplayConfigBytes];
    EncodeDisplayConfig(config, bytes);
    // The old file stays whole until the new one is, whatever stops the write.
    return host::ReplaceFileContents(DisplayConfigPath().c_str(), bytes, sizeof bytes) ==
                   host::FileOk
               ? 0
               : -1;
}

}  // namespace zerithcfg
