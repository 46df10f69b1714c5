/*
 * Finds an entry of a sound archive and opens a decoder on it, and gives the sound classes their
 * shared silence and volume handling. An open reads the entry's 8-byte index record, checks the
 * slice against the data file's size and passes the open file on to the decoder. A volume goes
 * through VolumeLevel to the buffer, and a whole-number copy stays in the object.
 */
#include "engine/platform/SoundObject.h"

#include <climits>
#include <cmath>

#include "engine/platform/Application.h"
#include "host/audio/AudioDevice.h"
#include "host/os/File.h"
#include "host/os/LittleEndian.h"

bool SoundDeviceExists() {
    return host::AudioDevice::Exists();
}

int CreateDirectSoundBuffer(host::SoundBuffer& buffer, const host::SoundFormat& format,
                            std::uint32_t size) {
    return buffer.Create(format, size) == 0 ? 1 : 0;
}

int OpenSoundEntry(const char* dataPath, const char* indexPath, std::int32_t entry,
                   host::OggDecoder& decoder, SoundSlice& slice) {
    host::File data;
    if (data.Open(dataPath, host::FileRead, host::FileCreation::OpenExisting) != host::FileOk) {
        return -1;
    }
    host::File index;
    if (index.Open(indexPath, host::FileRead, host::FileCreation::OpenExisting) != host::FileOk) {
        application.ShowLoadError(indexPath);
        return -1;
    }
    // The index has no count: an entry is valid when its record lies inside the file and its
    // slice inside the data file.
    if (entry < 0) return -1;
    std::uint8_t record[8];
    std::uint32_t moved = 0;
    // Records of 8 bytes follow the first 4 bytes of the index: entry 3 lies at 4 + 8 × 3 = 28.
    std::int64_t at = 4 + 8 * static_cast<std::int64_t>(entry);
    if (index.Seek(at, host::SeekFrom::Begin) != at ||
        index.Read(record, sizeof(record), &moved) != host::FileOk || moved != sizeof(record)) {
        return -1;
    }
    index.Close();
    host::LeReader reader(record, sizeof(record));
    slice.offset = reader.U32(0);
    slice.size = reader.U32(4);
    std::int64_t dataSize = data.Size();
    // Added in 64 bits, since a 32-bit sum could wrap and pass the check.
    if (dataSize < 0 || static_cast<std::uint64_t>(slice.offset) + slice.size >
                            static_cast<std::uint64_t>(dataSize)) {
        return -1;
    }
    return decoder.OpenSlice(std::move(data), slice.offset, slice.size);
}

int SoundObject::FillSilence(host::SoundBuffer* buffer, std::uint32_t byteCount) {
    if (!buffer || !buffer->IsCreated()) return 0;
    // Every buffer holds 16-bit samples, whose silence is 0.
    silenceByte_ = 0;
    buffer->Fill(static_cast<std::uint8_t>(silenceByte_), byteCount);
    return 0;
}

std::int32_t SoundObject::VolumeLevel(double v) {
    // Negated so that NaN is caught here too, ahead of the logarithm.
    if (!(v > 0.0)) return -10000;
    // A v of 200 gives about -538; below about 2.8 the floor of -10,000 takes over.
    double level = 5100.0 * std::log10(v / 255.0);
    if (level >= 0.0) return 0;
    if (level < -10000.0) return -10000;
    return static_cast<std::int32_t>(level);
}

int SoundObject::ApplyVolume(host::SoundBuffer* buffer, double v) {
    if (buffer) buffer->SetVolume(VolumeLevel(v));
    // Truncated toward zero; out-of-range values are held at the ends.
    if (!(v > -2147483648.0)) {
        lastVolume_ = v != v ? 0 : INT32_MIN;
    } else {
        lastVolume_ = v < 2147483647.0 ? static_cast<std::int32_t>(v) : INT32_MAX;
    }
    return 0;
}
