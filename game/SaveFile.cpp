#include "game/SaveFile.h"

#include <algorithm>
#include <cstdio>
#include <cstring>

#include "host/os/File.h"
#include "host/os/LittleEndian.h"

namespace {

// The journal of a slot write, appended after the file's end: a mark, its whole length and the
// number of records, then per record its offset in the file, its length and its bytes, and
// last a checksum of all that comes before it.
constexpr std::uint8_t JournalMark[4] = {'S', 'L', 'J', '1'};
constexpr std::uint32_t JournalHeadSize = 12;
constexpr std::uint32_t RecordHeadSize = 8;
constexpr std::uint32_t ChecksumSize = 4;
constexpr std::uint32_t JournalRecords = 2;  // the image, then the header
constexpr std::uint32_t JournalSize = JournalHeadSize + JournalRecords * RecordHeadSize +
                                      SaveSlotImage::Size + SaveSlotHeader::Size + ChecksumSize;

std::uint32_t Checksum(const std::uint8_t* bytes, std::size_t count) {
    // FNV-1a: a torn or half-synced journal does not pass for a whole one.
    std::uint32_t h = 2166136261u;
    for (std::size_t i = 0; i < count; ++i) {
        h ^= bytes[i];
        h *= 16777619u;
    }
    return h;
}

enum class JournalState { None, Torn, Whole };

JournalState Examine(const std::vector<std::uint8_t>& tail) {
    const std::size_t markBytes = std::min(tail.size(), sizeof JournalMark);
    if (tail.empty() || std::memcmp(tail.data(), JournalMark, markBytes) != 0)
        return JournalState::None;
    if (tail.size() < JournalHeadSize) return JournalState::Torn;
    host::LeReader in(tail.data(), tail.size());
    const std::uint32_t total = in.U32(4);
    if (total != JournalSize || tail.size() > total) return JournalState::None;
    if (tail.size() < total) return JournalState::Torn;
    if (in.U32(8) != JournalRecords ||
        Checksum(tail.data(), total - ChecksumSize) != in.U32(total - ChecksumSize))
        return JournalState::Torn;
    // Every record must lie inside the file's layout.
    std::size_t at = JournalHeadSize;
    for (std::uint32_t r = 0; r < JournalRecords; ++r) {
        const std::uint64_t target = in.U32(at);
        const std::uint64_t count = in.U32(at + 4);
        if (target + count > SaveFile::FileSize || at + RecordHeadSize + count > total)
            return JournalState::Torn;
        at += RecordHeadSize + count;
    }
    return at + ChecksumSize == total ? JournalState::Whole : JournalState::Torn;
}

}  // namespace

void SaveFile::SetFaultHook(FaultHook hook) {
    faultHook_ = std::move(hook);
    steps_ = 0;
    stopped_ = false;
}

int SaveFile::Step(StepKind kind, std::uint64_t at, const void* bytes, std::uint32_t count) {
    if (stopped_) return host::FileIoError;
    const Fault fault = faultHook_ ? faultHook_(++steps_) : Fault::None;
    if (fault == Fault::Fail) return host::FileIoError;
    if (fault == Fault::Kill) {
        if (kind == StepKind::Write) file_.WriteAt(at, bytes, count / 2, nullptr);
        stopped_ = true;
        return host::FileIoError;
    }
    switch (kind) {
        case StepKind::Write: {
            std::uint32_t moved = 0;
            const int rc = file_.WriteAt(at, bytes, count, &moved);
            if (rc != host::FileOk) return rc;
            return moved == count ? host::FileOk : host::FileIoError;
        }
        case StepKind::Sync:
            return file_.Sync();
        case StepKind::Cut:
            return file_.Truncate(at);
    }
    return host::FileIoError;
}

int SaveFile::OpenExisting() {
    Close();
    if (stopped_) return host::FileIoError;
    const int rc = file_.Open(FileName, true);
    if (rc != host::FileOk) return rc;
    const int locked = file_.TryLock();
    if (locked == host::FileLockedElsewhere) {
        // The other game writes; this one reads what is there and leaves its journal alone.
        bar_ = WriteBar::LockedElsewhere;
        return host::FileOk;
    }
    // A file system without locks still lets one game save.
    FinishInterruptedSlotWrite();
    return host::FileOk;
}

void SaveFile::FinishInterruptedSlotWrite() {
    const std::int64_t size = file_.Size();
    if (size <= static_cast<std::int64_t>(FileSize) ||
        size > static_cast<std::int64_t>(FileSize) + JournalSize)
        return;
    std::vector<std::uint8_t> tail(static_cast<std::size_t>(size - FileSize));
    std::uint32_t moved = 0;
    if (file_.ReadAt(FileSize, tail.data(), static_cast<std::uint32_t>(tail.size()), &moved) !=
            host::FileOk ||
        moved != tail.size())
        return;
    const JournalState state = Examine(tail);
    if (state == JournalState::None) return;  // not a journal: a file too long, left to the game
    int rc = host::FileOk;
    if (state == JournalState::Whole) {
        // The stop came after the journal was synced: the slot is written again whole.
        host::LeReader in(tail.data(), tail.size());
        std::size_t at = JournalHeadSize;
        for (std::uint32_t r = 0; r < JournalRecords && rc == host::FileOk; ++r) {
            const std::uint32_t count = in.U32(at + 4);
            rc = Step(StepKind::Write, in.U32(at), tail.data() + at + RecordHeadSize, count);
            at += RecordHeadSize + count;
        }
        if (rc == host::FileOk) rc = Step(StepKind::Sync);
    }
    // A torn journal was never followed by writes in place: cutting it off leaves the old slot.
    if (rc == host::FileOk) rc = Step(StepKind::Cut, FileSize);
    if (rc == host::FileOk) rc = Step(StepKind::Sync);
    // Failing that, nothing more is written: the next start tries again.
    if (rc != host::FileOk) bar_ = WriteBar::Damaged;
}

int SaveFile::OpenForReadingOnly() {
    Close();
    if (stopped_) return host::FileIoError;
    const int rc = file_.Open(FileName, false);
    if (rc == host::FileOk)
        bar_ = host::IsWritable(".") ? WriteBar::FileReadOnly : WriteBar::FolderReadOnly;
    return rc;
}

int SaveFile::CreateWhole(const std::uint8_t* contents, std::uint32_t size) {
    Close();
    if (stopped_) return host::FileIoError;
    // An existing file is never replaced, not even by a whole one.
    if (host::FileExists(FileName)) return host::FileAlreadyExists;
    {
        // A temporary file left by an earlier start that did not finish is written over.
        host::File temporary;
        int rc = temporary.Open(TemporaryName, host::FileWrite, host::FileCreation::CreateAlways);
        if (rc != host::FileOk) return rc;
        std::uint32_t moved = 0;
        rc = temporary.Write(contents, size, &moved);
        if (rc == host::FileOk && moved != size) rc = host::FileIoError;
        if (rc == host::FileOk) rc = temporary.Sync();
        if (rc != host::FileOk) {
            temporary.Close();
            host::DeleteFile(TemporaryName);
            return rc;
        }
    }
    if (const int rc = host::RenameFile(TemporaryName, FileName, false); rc != host::FileOk) {
        host::DeleteFile(TemporaryName);
        return rc;
    }
    return OpenExisting();
}

int SaveFile::SetAside(char* newName, std::size_t capacity) {
    Close();
    if (stopped_) return host::FileIoError;
    // savedata_broken.dat, then savedata_broken2.dat ...: an earlier broken file stays too.
    int rc = host::FileAlreadyExists;
    for (int n = 1; n <= 99 && rc == host::FileAlreadyExists; ++n) {
        if (n == 1)
            std::snprintf(newName, capacity, "savedata_broken.dat");
        else
            std::snprintf(newName, capacity, "savedata_broken%d.dat", n);
        rc = host::RenameFile(FileName, newName, false);
    }
    return rc;
}

void SaveFile::KeepUnusableHandle(bool folderReadOnly) {
    unusable_ = true;
    bar_ = folderReadOnly ? WriteBar::FolderReadOnly : WriteBar::None;
}

void SaveFile::Close() {
    file_.Close();
    unusable_ = false;
    bar_ = WriteBar::None;
}

std::int64_t SaveFile::Size() const {
    return file_.IsOpen() ? file_.Size() : host::FileNotOpen;
}

std::uint32_t SaveFile::SystemCode(int hostCode) {
    return hostCode < 0 ? static_cast<std::uint32_t>(-hostCode)
                        : static_cast<std::uint32_t>(hostCode);
}

std::uint32_t SaveFile::BarCode() const {
    switch (bar_) {
        case WriteBar::None:
            return 0;
        case WriteBar::FolderReadOnly:
        case WriteBar::FileReadOnly:
            return ErrorWriteProtect;
        case WriteBar::LockedElsewhere:
            return ErrorSharingViolation;
        case WriteBar::Damaged:
            return ErrorFileCorrupt;
    }
    return ErrorFileCorrupt;
}

std::uint32_t SaveFile::ReadAt(std::uint32_t at, void* out, std::uint32_t count) {
    if (!file_.IsOpen()) return ErrorInvalidHandle;
    std::uint32_t moved = 0;
    const int rc = file_.ReadAt(at, out, count, &moved);
    if (rc != host::FileOk) return SystemCode(rc);
    // A short read would hand half a record to the game.
    return moved == count ? 0 : ErrorHandleEof;
}

std::uint32_t SaveFile::WriteAt(std::uint32_t at, const void* in, std::uint32_t count) {
    if (!file_.IsOpen()) return ErrorInvalidHandle;
    if (bar_ != WriteBar::None) return BarCode();
    const int rc = Step(StepKind::Write, at, in, count);
    return rc == host::FileOk ? 0 : SystemCode(rc);
}

std::uint32_t SaveFile::WriteSlot(int n, const std::uint8_t* image, const std::uint8_t* header,
                                  bool* failedAtHeader) {
    *failedAtHeader = false;
    if (!ValidSlot(n)) return ErrorInvalidData;
    if (!file_.IsOpen()) return ErrorInvalidHandle;
    if (bar_ != WriteBar::None) return BarCode();

    std::vector<std::uint8_t> journal(JournalSize, 0);
    host::LeWriter out(journal.data(), journal.size());
    std::copy(std::begin(JournalMark), std::end(JournalMark), journal.begin());
    out.U32(4, JournalSize);
    out.U32(8, JournalRecords);
    std::size_t at = JournalHeadSize;
    const struct {
        std::uint32_t target;
        const std::uint8_t* bytes;
        std::uint32_t count;
    } records[JournalRecords] = {{ImageAt(n), image, SaveSlotImage::Size},
                                 {HeaderAt(n), header, SaveSlotHeader::Size}};
    for (const auto& r : records) {
        out.U32(at, r.target);
        out.U32(at + 4, r.count);
        std::copy_n(r.bytes, r.count, journal.begin() + static_cast<std::ptrdiff_t>(at) + 8);
        at += RecordHeadSize + r.count;
    }
    out.U32(at, Checksum(journal.data(), at));

    // Until the journal is on the disk nothing is written in place: a failure leaves the slot.
    int rc = Step(StepKind::Write, FileSize, journal.data(), JournalSize);
    if (rc == host::FileOk) rc = Step(StepKind::Sync);
    if (rc != host::FileOk) {
        Step(StepKind::Cut, FileSize);
        return SystemCode(rc);
    }
    // From here a failure leaves the journal for the next opening to finish the slot with.
    rc = Step(StepKind::Write, ImageAt(n), image, SaveSlotImage::Size);
    if (rc == host::FileOk) {
        *failedAtHeader = true;
        rc = Step(StepKind::Write, HeaderAt(n), header, SaveSlotHeader::Size);
        if (rc == host::FileOk) rc = Step(StepKind::Sync);
    }
    if (rc != host::FileOk) {
        Close();
        return SystemCode(rc);
    }
    *failedAtHeader = false;
    // A journal that cannot be cut off is written once more at the next opening: the same bytes.
    if (Step(StepKind::Cut, FileSize) != host::FileOk) Close();
    return 0;
}
