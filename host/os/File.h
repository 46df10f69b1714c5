#pragma once
#include <cstdint>
#include <string>
#include <vector>

namespace host {

// Access bits of File::Open.
constexpr unsigned FileRead = 1;
constexpr unsigned FileWrite = 2;

// How File::Open treats an existing or missing file.
enum class FileCreation {
    OpenExisting,      // fails when missing
    CreateAlways,      // creates or truncates
    OpenAlways,        // opens, creating when missing
    CreateNew,         // fails when present
    TruncateExisting,  // fails when missing
};

enum class SeekFrom { Begin, Current, End };

// Error codes of the file functions: 0 is success.
constexpr int FileOk = 0;
constexpr int FileNotFound = -2;
constexpr int FileAccessDenied = -5;
constexpr int FileAlreadyExists = -80;
constexpr int FileIoError = -31;
constexpr int FileNotOpen = -6;
constexpr int FileOutsideFolder = -81;  // the path leaves its folder, or a link lies on its way
constexpr int FileNotRegular = -82;     // a folder, pipe, device or socket where a file belongs
constexpr int FileTooLarge = -83;
constexpr int FileNoSpace = -84;  // the disk or the user's quota is full, or a size limit hit

// The error code of a system call's errno.
int FileErrorFromErrno(int error);

// Opens a file by name as the game and the tools do: without waiting on a pipe or a device,
// taken only when it is a regular file, and then blocking again for reads and writes. `flags`
// are open(2)'s; returns the descriptor (close-on-exec), or a negative error code:
// FileNotRegular for a folder, pipe, device or socket.
int OpenRegularFile(const char* gamePath, int flags, unsigned mode = 0644);

// Converts a game path ("DATA\data01.gd") to a host path: backslashes become slashes, case is
// kept, relative paths stay relative to the working folder.
std::string NativePath(const char* gamePath);

// A file handle that closes itself.
class File {
  public:
    File() = default;
    ~File();
    File(const File&) = delete;
    File& operator=(const File&) = delete;
    File(File&& other) noexcept;
    File& operator=(File&& other) noexcept;

    // Only a regular file is opened (OpenRegularFile); anything else is FileNotRegular.
    int Open(const char* gamePath, unsigned access, FileCreation creation);
    void Close();
    bool IsOpen() const { return fd_ >= 0; }

    // Read and Write report the bytes moved through `moved`; a short count is not an error.
    int Read(void* buffer, std::uint32_t count, std::uint32_t* moved);
    int Write(const void* buffer, std::uint32_t count, std::uint32_t* moved);
    // Returns the new position, or a negative error code.
    std::int64_t Seek(std::int64_t distance, SeekFrom from);
    // Returns the size in bytes, or a negative error code.
    std::int64_t Size() const;
    // Puts what was written on the disk before returning.
    int Sync();

  private:
    int fd_ = -1;
};

int DeleteFile(const char* gamePath);
// Renames a file in one step. Without replace an existing target is kept and the rename fails
// with FileAlreadyExists.
int RenameFile(const char* fromGamePath, const char* toGamePath, bool replace);
// A file copied onto itself is refused with FileAccessDenied and left as it was.
int CopyFile(const char* fromGamePath, const char* toGamePath, bool failIfExists);
bool FileExists(const char* gamePath);
int CreateFolder(const char* gamePath);

// The folder that holds the running program (no trailing slash).
std::string ProgramFolder();
int SetWorkingFolder(const char* path);
std::string WorkingFolder();

// Reads a whole file; false when it cannot be read.
bool ReadWholeFile(const char* gamePath, std::string& out);

// Reads a whole regular file of at most `maxBytes` bytes. A pipe or device is refused without
// waiting on it (FileNotRegular), a larger file with FileTooLarge; `out` is then empty.
int ReadRegularFile(const char* gamePath, std::uint64_t maxBytes, std::vector<std::uint8_t>& out);

}  // namespace host
