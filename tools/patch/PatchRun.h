#pragma once
#include <cstdint>
#include <string>
#include <vector>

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

// One file a patch lists: where it comes from and where it goes (a host path below the
// destination folder). A name refused as it stands (absolute, a drive, "..") is kept as a
// failed copy.
struct PatchCopy {
    std::string source;
    std::string destinationFolder;
    std::string name;
    bool refused = false;
};

// What the commands of one run have gathered. The files are only listed while the commands
// run; they are copied after the last command, once the user has confirmed the application.
struct PatchRunState {
    std::string appName;  // Shift-JIS, as the patch gives it
    bool confirmed = false;
    bool hasFileCount = false;
    std::int32_t expectedCount = 0;
    std::int32_t copiedCount = 0;
    std::int32_t extraNameRoom = 0;  // kept for the record; names are not limited by it
    std::vector<PatchCopy> copies;
    // Host paths ending in '/'. The source folder is relative to the patch file's folder, where
    // the files of a patch that names none are taken from.
    std::string patchFolder;
    std::string patchPath;  // as given on the command line
    bool hasSourceFolder = false;
    std::string sourceFolder;
    bool hasDestination = false;
    std::string destinationFolder;
    std::string errorText;
    // The first file that could not be copied, and why (UTF-8), for the failure box.
    std::string failedFile;
    std::string failedReason;
};

// Runs one command record against the state.
int RunPatchCommand(const PatchFile& file, const PatchCommand& command, PatchRunState& state);

// Copies the listed files into place, all of them or none: each is first copied beside its
// target, and only when every copy is whole are they renamed over their targets. A FileCount
// that differs from the number listed copies nothing. Sets copiedCount to the files that could
// be copied, and on failure the first failed file and why; true when all are in place.
// The number the failure box counts against: the files listed, or, where FileCount disagrees
// with them, the larger of the two, so that the copied count is always the smaller number.
std::int32_t FilesToCopy(const PatchRunState& state);
bool ApplyPatchCopies(PatchRunState& state);

// Loads and runs the patch file at `path`, reporting through message boxes. -1 when the file
// cannot be loaded, else 0.
int RunPatch(const std::string& path);

// The patch file's path from the program's arguments: all of them joined with single spaces,
// quotes and all, as one command line would give it.
std::string CommandLinePath(int argc, const char* const* argv);

}  // namespace patch
