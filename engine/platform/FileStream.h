#pragma once
#include <cstdint>

#include "host/os/File.h"

// A thin, unbuffered file stream: open with an optional error box, seek, read, write, close,
// and the size taken at open. It also carries the scrambler of the script archives.
class FileStream {
  public:
    FileStream() { InitFields(); }
    virtual ~FileStream() { Close(); }
    FileStream(const FileStream&) = delete;
    FileStream& operator=(const FileStream&) = delete;

    virtual int Clear();
    virtual int InitFields();
    // access: host::FileRead / host::FileWrite bits. With showError set, a failure shows
    // "<path>の読み込みに失敗！！". Returns 0 or -1.
    virtual int Open(const char* path, unsigned access, host::FileCreation creation, int showError);
    // Returns the new file pointer (also kept as the file position), -1 on failure.
    virtual std::int64_t Seek(std::int64_t distance, host::SeekFrom from);
    // 0 when at least one byte moved, -1 when none did. `moved`, when given, receives the
    // count, so callers that need every byte can tell a short read.
    virtual int Read(void* buffer, std::uint32_t count, std::uint32_t* moved = nullptr);
    virtual int Write(const void* buffer, std::uint32_t count, std::uint32_t* moved = nullptr);
    virtual int Close();

    bool IsOpen() const { return file_.IsOpen(); }
    // The size taken at open; -1 before.
    std::int64_t Size() const { return size_; }
    std::int64_t Position() const { return position_; }

    // Its own inverse: the first three bytes of every whole 32-bit word are XORed with the key
    // and the fourth is left alone; the 1 to 3 bytes after the last whole word are all XORed.
    // Returns 0, or -1 for a missing buffer.
    static int Scramble(void* buffer, std::uint32_t length, std::uint8_t key);

  private:
    host::File file_;
    std::int64_t size_ = -1;
    std::int64_t position_ = 0;
};
