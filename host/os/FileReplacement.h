#pragma once
#include <cstddef>
#include <string>
#include <vector>

namespace host {

// Replaces files all together or not at all. Each new file is first copied into a temporary
// file beside its target; only when every copy is whole are they renamed over their targets,
// and a rename that fails undoes the ones before it. Nothing outside a target's folder is ever
// written: its name is walked one folder at a time without following links, and a link on the
// way, or as the target itself, is refused.
class FileReplacement {
  public:
    FileReplacement() = default;
    ~FileReplacement();
    FileReplacement(const FileReplacement&) = delete;
    FileReplacement& operator=(const FileReplacement&) = delete;

    // Copies the regular file `source` into a temporary beside `name`, a '/'-separated path
    // below `folder` whose folders must exist. The folder itself is trusted as it is (a link to
    // it is followed); what lies below it is not. FileOk; FileOutsideFolder for an absolute
    // name, a ".." step or a link on the way; FileNotRegular for a source that is no regular
    // file or a target that is a folder or other special file; else the copy's error. A failed
    // stage leaves nothing behind; `sourceFailed`, where given, tells whether the error came
    // from opening or reading the source rather than from the target's side.
    int Stage(const std::string& source, const std::string& folder, const std::string& name,
              bool* sourceFailed = nullptr);
    std::size_t StagedCount() const { return staged_.size(); }

    // Puts every staged file in place. FileOk, or the error of the rename that failed, after
    // which every target is as it was before; `failed`, where given, is then the index of that
    // file in the order staged. Either way the temporaries are gone.
    int Commit(std::size_t* failed = nullptr);
    // Removes the temporaries; no target is touched.
    void Discard();

  private:
    struct Staged {
        int folderFd = -1;   // the target's own folder
        std::string target;  // name in that folder
        std::string temporary;
        // How the target was replaced, for undoing it.
        enum class Done { Nothing, Exchanged, Renamed, RenamedWithBackup } done = Done::Nothing;
        std::string backup;
    };
    static int OpenTargetFolder(const std::string& folder, const std::string& name, int& folderFd,
                                std::string& leaf);
    int PutInPlace(Staged& staged);
    void Undo(Staged& staged);
    void Release(Staged& staged);

    std::vector<Staged> staged_;
};

// Replaces a file's contents as one step: the bytes go to a new file beside it, which is
// flushed to the disk and then renamed over the old one. On any failure the old file stays as
// it was and no new file is left behind.
int ReplaceFileContents(const char* gamePath, const void* bytes, std::size_t size);

}  // namespace host
