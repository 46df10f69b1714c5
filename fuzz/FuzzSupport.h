#pragma once
// Shared pieces of the fuzz targets: each runs in a scratch folder of its own (the loaders read
// and write relative to the working folder), with the demo data set beside it where a loader
// needs an archive, and with message boxes recorded instead of shown.
#include <sys/stat.h>
#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

#include "host/os/File.h"
#include "host/os/MessageBox.h"

namespace fuzz {

inline std::string& ScratchFolder() {
    static std::string folder;
    return folder;
}

inline void EnterScratchFolder(bool withDemoData) {
    char folder[] = "/tmp/zerithl-fuzz-XXXXXX";
    if (!mkdtemp(folder)) std::abort();
    ScratchFolder() = folder;
    std::atexit([] {
        std::error_code ec;
        std::filesystem::remove_all(ScratchFolder(), ec);
    });
    if (withDemoData) {
        std::error_code ec;
        std::filesystem::copy(ZERITHL_FUZZ_DATA_DIR, std::string(folder) + "/DATA",
                              std::filesystem::copy_options::recursive, ec);
        if (ec) std::abort();
    } else {
        mkdir((std::string(folder) + "/DATA").c_str(), 0755);
    }
    if (chdir(folder) != 0) std::abort();
    host::RecordMessageBoxes(true);
}

// Adds `flag` ("-name=value") to the fuzzer's own arguments unless the run gives that flag
// itself. Called from LLVMFuzzerInitialize, which runs before the arguments are read.
inline void DefaultFlag(int* argc, char*** argv, const char* flag) {
    static std::vector<char*> args;
    const std::size_t nameLength = std::strchr(flag, '=') - flag + 1;
    for (int i = 1; i < *argc; ++i)
        if (std::strncmp((*argv)[i], flag, nameLength) == 0) return;
    args.assign(*argv, *argv + *argc);
    args.push_back(const_cast<char*>(flag));
    args.push_back(nullptr);
    *argv = args.data();
    *argc = static_cast<int>(args.size()) - 1;
}

// The boxes of one input are dropped, so that the recorder does not grow.
inline void DropBoxes() {
    host::TakeRecordedBoxes();
}

inline void WriteFile(const char* gamePath, const std::uint8_t* data, std::size_t size) {
    host::File file;
    if (file.Open(gamePath, host::FileWrite, host::FileCreation::CreateAlways) != host::FileOk)
        std::abort();
    std::uint32_t moved = 0;
    if (size > 0) file.Write(data, static_cast<std::uint32_t>(size), &moved);
}

}  // namespace fuzz
