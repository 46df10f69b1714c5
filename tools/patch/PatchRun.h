#pragma once
#include <cstdint>
#include <string>

namespace patch {

class PatchFile;
struct PatchCommand;

// The caption of every box the tool shows.
constexpr const char* PatchCaption = "Mendly";

// Results of a command handler.
constexpr int CommandGoOn = 0;
constexpr int CommandError = -1;        // stop and show the state's error text
constexpr int CommandStopSilently = 1;  // e.g. the user declined
constexpr int CommandNotInstalled = 2;  // the patch's key is missing

// What the commands of one run have gathered.
struct PatchRunState {
    std::string appName;  // Shift-JIS, as the patch gives it
    std::int32_t expectedCount = 0;
    std::int32_t copiedCount = 0;
    std::int32_t extraNameRoom = 0;  // kept for the record; names are not limited by it
    // Host paths ending in '/'. A relative source folder, and the files of a patch that names
    // none, are taken from the patch file's own folder.
    std::string patchFolder;
    bool hasSourceFolder = false;
    std::string sourceFolder;
    bool hasDestination = false;
    std::string destinationFolder;
    std::string errorText;
};

// Runs one command record against the state.
int RunPatchCommand(const PatchFile& file, const PatchCommand& command, PatchRunState& state);

// Loads and runs the patch file at `path`, reporting through message boxes. -1 when the file
// cannot be loaded, else 0.
int RunPatch(const std::string& path);

// The patch file's path from the program's arguments: all of them joined with single spaces,
// quotes and all, as one command line would give it.
std::string CommandLinePath(int argc, const char* const* argv);

}  // namespace patch
