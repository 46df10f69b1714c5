/*
 * Wraps a host file and caches its size and last sought position. The size is taken once in Open
 * and is -1 after a reset; reads and writes do not update either value. Scramble works on memory
 * alone and needs no open file.
 */
#include "engine/platform/FileStream.h"

#include <cstdio>

#include "host/os/MessageBox.h"

int FileStream::Clear() {
    return InitFields();
}

int FileStream::InitFields() {
    // Also reached after a failed open and from Close, so the file may already be closed here.
    file_.Close();
    size_ = -1;
    position_ = 0;
    return 0;
}

int FileStream::Open(const char* path, unsigned access, host::FileCreation creation,
                     int showError) {
    if (file_.Open(path, access, creation) != host::FileOk) {
        InitFields();
        if (showError) {
            char text[512];
            std::snprintf(text, sizeof(text), "%sの読み込みに失敗！！", path ? path : "");
            // A plain box: file-loading failures come without a device reset.
            host::ShowMessageBox("読み込みエラー", text, host::BoxButtons::Ok,
                                 host::BoxIcon::Error);
        }
        return -1;
    }
    size_ = file_.Size();
    position_ = 0;
    return 0;
}

std::int64_t FileStream::Seek(std::int64_t distance, host::SeekFrom from) {
    std::int64_t at = file_.Seek(distance, from);
    position_ = at < 0 ? -1 : at;
    return position_;
}

int FileStream::Read(void* buffer, std::uint32_t count, std::uint32_t* moved) {
    std::uint32_t got = 0;
    if (buffer && count > 0) file_.Read(buffer, count, &got);
    if (moved) *moved = got;
    // One byte is enough for 0; callers needing the full count must compare moved.
    return got > 0 ? 0 : -1;
}

int FileStream::Write(const void* buffer, std::uint32_t count, std::uint32_t* moved) {
    std::uint32_t put = 0;
    if (buffer && count > 0) file_.Write(buffer, count, &put);
    if (moved) *moved = put;
    return put > 0 ? 0 : -1;
}

int FileStream::Close() {
    file_.Close();
    return Clear();
}

int FileStream::Scramble(void* buffer, std::uint32_t length, std::uint8_t key) {
    if (!buffer) return -1;
    auto* bytes = static_cast<std::uint8_t*>(buffer);
    // Byte by byte, this is the XOR of each little-endian word with key | key << 8 | key << 16.
    std::uint32_t whole = length & ~3u;
    // The fourth byte of each whole word stays as it is, but leftover bytes are all changed: with
    // length 6, bytes 0, 1, 2, 4 and 5 change.
    for (std::uint32_t i = 0; i < whole; i += 4) {
        bytes[i] ^= key;
        bytes[i + 1] ^= key;
        bytes[i + 2] ^= key;
    }
    for (std::uint32_t i = whole; i < length; ++i) bytes[i] ^= key;
    return 0;
}
