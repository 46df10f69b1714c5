#include "tools/patch/PatchRun.h"

#include <algorithm>
#include <cstdarg>
#include <cstdio>
#include <iterator>
#include <vector>

#include "host/font/ShiftJis.h"
#include "host/os/File.h"
#include "host/os/FileReplacement.h"
#include "host/os/MessageBox.h"
#include "host/os/Settings.h"
#include "tools/patch/PatchFile.h"
#include "tools/patch/PatchFormat.h"

namespace patch {
namespace {

// printf-style formatting without a fixed buffer, so a long name is never cut or overrun.
std::string Format(const char* format, ...) {
    va_list args;
    va_start(args, format);
    va_list copy;
    va_copy(copy, args);
    const int length = std::vsnprintf(nullptr, 0, format, copy);
    va_end(copy);
    std::string text;
    if (length > 0) {
        std::vector<char> buffer(static_cast<std::size_t>(length) + 1);
        std::vsnprintf(buffer.data(), buffer.size(), format, args);
        text.assign(buffer.data(), static_cast<std::size_t>(length));
    }
    va_end(args);
    return text;
}

void ShowBox(const std::string& text, host::BoxIcon icon) {
    host::ShowMessageBox(PatchCaption, text.c_str(), host::BoxButtons::Ok, icon);
}

// A blob's text up to its first NUL, as the text would read when terminated.
std::string CText(const std::string& text) {
    return text.substr(0, text.find('\0'));
}

// Shift-JIS text of the patch as UTF-8 for a box; bytes that do not convert show as '?'.
std::string DisplayText(const std::string& shiftJis) {
    const std::string text = CText(shiftJis);
    std::string utf8;
    if (host::ShiftJisToUtf8(text, utf8) == host::TextOk) return utf8;
    utf8 = text;
    for (char& c : utf8) {
        if (static_cast<unsigned char>(c) >= 0x80) c = '?';
    }
    return utf8;
}

// A Shift-JIS path of the patch as a host path. Converting before the backslashes are turned
// keeps a two-byte character whose second byte is a backslash intact. Text that is no valid
// Shift-JIS is used byte for byte.
std::string HostPath(const std::string& shiftJis) {
    const std::string text = CText(shiftJis);
    std::string utf8;
    if (host::ShiftJisToUtf8(text, utf8) != host::TextOk) utf8 = text;
    return host::NativePath(utf8.c_str());
}

// A file name of the patch may name a file in the install folder or below it, never one
// outside it: no absolute path, no drive letter, no ".." step.
bool StaysInsideFolder(const std::string& name) {
    if (name.empty() || name[0] == '/') return false;
    if (name.size() >= 2 && name[1] == ':') return false;
    std::size_t start = 0;
    for (;;) {
        const std::size_t end = name.find('/', start);
        const std::string step = name.substr(start, end == std::string::npos ? end : end - start);
        if (step == "..") return false;
        if (end == std::string::npos) return true;
        start = end + 1;
    }
}

// The blob of a command, or the error text naming the command.
bool ReadCommandBlob(const PatchFile& file, const PatchCommand& command, const char* name,
                     PatchRunState& state, std::string& text) {
    if (file.ReadBlob(command.blobOffset, text)) return true;
    state.errorText = Format("Error: %s( データが壊れている );", name);
    return false;
}

int Nop(const PatchFile&, const PatchCommand&, PatchRunState&) {
    return CommandGoOn;
}

int FileCount(const PatchFile&, const PatchCommand& command, PatchRunState& state) {
    state.extraNameRoom = command.a2;
    state.expectedCount = command.a3;
    state.hasFileCount = true;
    return CommandGoOn;
}

int TargetAppName(const PatchFile& file, const PatchCommand& command, PatchRunState& state) {
    if (!ReadCommandBlob(file, command, "TargetAppName", state, state.appName)) return CommandError;
    const std::string text =
        Format("「%s」の修正を行いますか？", DisplayText(state.appName).c_str());
    const host::BoxAnswer answer =
        host::ShowMessageBox(PatchCaption, text.c_str(), host::BoxButtons::OkCancel,
                             host::BoxIcon::Question, host::BoxDefault::Second);
    if (answer != host::BoxAnswer::Ok) return CommandStopSilently;
    state.confirmed = true;
    return CommandGoOn;
}

int RegistoryKey(const PatchFile& file, const PatchCommand& command, PatchRunState& state) {
    host::SettingsRoot root;
    if (command.a1 == PatchRootUser) {
        root = host::SettingsRoot::User;
    } else if (command.a1 == PatchRootMachine) {
        root = host::SettingsRoot::Machine;
    } else {
        state.errorText = "Error: RegistoryKey( ルートキーが不正 );";
        return CommandError;
    }
    std::string key;
    if (!ReadCommandBlob(file, command, "RegistoryKey", state, key)) return CommandError;
    key = CText(key);
    if (!host::SettingsKeyExists(root, key)) return CommandNotInstalled;
    // The value is a host path already. An empty one would make the file system's root the
    // destination, so it counts as broken.
    std::string install;
    if (!host::ReadSetting(root, key, "Install", install) || CText(install).empty()) {
        state.errorText = "Error: RegistoryKey( レジストリが壊れている );";
        return CommandError;
    }
    std::string folder = host::NativePath(CText(install).c_str());
    if (folder.back() != '/') folder += '/';
    state.destinationFolder = folder;
    state.hasDestination = true;
    return CommandGoOn;
}

int TargetSrcFolder(const PatchFile& file, const PatchCommand& command, PatchRunState& state) {
    std::string folder;
    if (!ReadCommandBlob(file, command, "TargetSrcFolder", state, folder)) return CommandError;
    folder = HostPath(folder);
    // Relative to the patch file, as the patch is shipped with its files.
    if (!folder.empty() && (folder[0] == '/' || (folder.size() >= 2 && folder[1] == ':'))) {
        state.errorText = "Error: TargetSrcFolder( 絶対パスは使えない );";
        return CommandError;
    }
    state.sourceFolder = state.patchFolder + folder + "/";
    state.hasSourceFolder = true;
    return CommandGoOn;
}

int TargetSrcFile(const PatchFile& file, const PatchCommand& command, PatchRunState& state) {
    std::string name;
    if (!ReadCommandBlob(file, command, "TargetSrcFile", state, name)) return CommandError;
    if (!state.hasDestination) {
        state.errorText = "Error: TargetSrcFile( コピー先が決まっていない );";
        return CommandError;
    }
    name = HostPath(name);
    PatchCopy copy;
    copy.source = (state.hasSourceFolder ? state.sourceFolder : state.patchFolder) + name;
    copy.destinationFolder = state.destinationFolder;
    copy.name = name;
    // A refused name counts as a failed copy.
    copy.refused = !StaysInsideFolder(name);
    state.copies.push_back(std::move(copy));
    return CommandGoOn;
}

using CommandHandler = int (*)(const PatchFile&, const PatchCommand&, PatchRunState&);

// The handlers by opcode.
constexpr CommandHandler Handlers[] = {Nop,          FileCount,       TargetAppName,
                                       RegistoryKey, TargetSrcFolder, TargetSrcFile};

}  // namespace

int RunPatchCommand(const PatchFile& file, const PatchCommand& command, PatchRunState& state) {
    if (command.opcode >= std::size(Handlers)) {
        state.errorText = Format("Error: 不明なコマンド( %u );", command.opcode);
        return CommandError;
    }
    return Handlers[command.opcode](file, command, state);
}

namespace {

// Why a file could not be copied, as the failure box says it.
const char* CopyFailure(int error, bool sourceSide) {
    if (sourceSide) {
        switch (error) {
            case host::FileNotFound:
                return "コピー元のファイルが見つかりません。";
            case host::FileNotRegular:
                return "コピー元が通常のファイルではありません。";
            case host::FileAccessDenied:
                return "コピー元のファイルを読む権限がありません。";
            default:
                return "コピー元のファイルを読めません。";
        }
    }
    switch (error) {
        case host::FileNotFound:
            return "コピー先のフォルダが見つかりません。";
        case host::FileOutsideFolder:
            return "コピー先がインストールフォルダの外を指しています。";
        case host::FileNotRegular:
            return "コピー先が通常のファイルではありません。";
        case host::FileAccessDenied:
            return "コピー先に書き込む権限がありません。";
        case host::FileNoSpace:
            return "ディスクの空きが足りません。";
        default:
            return "コピー先に書き込めません。";
    }
}

void NoteFailure(PatchRunState& state, const std::string& file, const char* reason) {
    if (!state.failedFile.empty()) return;
    state.failedFile = file;
    state.failedReason = reason;
}

}  // namespace

std::int32_t FilesToCopy(const PatchRunState& state) {
    const auto listed = static_cast<std::int32_t>(state.copies.size());
    return state.hasFileCount ? std::max(listed, state.expectedCount) : listed;
}

bool ApplyPatchCopies(PatchRunState& state) {
    state.copiedCount = 0;
    const auto listed = static_cast<std::int32_t>(state.copies.size());
    if (state.hasFileCount && state.expectedCount != listed) {
        // The patch contradicts itself: which files it meant is unknown, so none is copied.
        NoteFailure(state, state.patchPath,
                    "パッチのファイル数と一覧にあるファイルの数が合いません。");
        return false;
    }
    host::FileReplacement replacement;
    std::vector<const PatchCopy*> staged;
    for (const PatchCopy& copy : state.copies) {
        if (copy.refused) {
            NoteFailure(state, copy.name, CopyFailure(host::FileOutsideFolder, false));
            continue;
        }
        bool sourceSide = false;
        const int r =
            replacement.Stage(copy.source, copy.destinationFolder, copy.name, &sourceSide);
        if (r == host::FileOk) {
            staged.push_back(&copy);
        } else {
            NoteFailure(state, sourceSide ? copy.source : copy.destinationFolder + copy.name,
                        CopyFailure(r, sourceSide));
        }
    }
    state.copiedCount = static_cast<std::int32_t>(staged.size());
    if (state.copiedCount != listed) return false;
    std::size_t failed = 0;
    const int r = replacement.Commit(&failed);
    if (r != host::FileOk) {
        // The file whose rename failed is the one not copied; every target is as it was.
        state.copiedCount = listed - 1;
        const PatchCopy& copy = *staged[std::min(failed, staged.size() - 1)];
        NoteFailure(state, copy.destinationFolder + copy.name, CopyFailure(r, false));
        return false;
    }
    return true;
}

int RunPatch(const std::string& path) {
    PatchFile file;
    const int loaded = file.Load(path);
    if (loaded == PatchLoadBroken) {
        ShowBox(Format("ファイルが壊れています。\n終了します。\nファイル: \"%s\"", path.c_str()),
                host::BoxIcon::Warning);
        return -1;
    }
    if (loaded != PatchLoadOk) {
        ShowBox(
            Format("ファイルをオープン出来ません。\n終了します。\nファイル: \"%s\"", path.c_str()),
            host::BoxIcon::Warning);
        return -1;
    }

    PatchRunState state;
    state.patchPath = path;
    const std::string hostPath = host::NativePath(path.c_str());
    const std::size_t slash = hostPath.rfind('/');
    if (slash != std::string::npos) state.patchFolder = hostPath.substr(0, slash + 1);

    int result = CommandGoOn;
    for (std::size_t i = 0; i < file.CommandCount() && result == CommandGoOn; ++i)
        result = RunPatchCommand(file, file.CommandAt(i), state);

    if (result == CommandGoOn && !state.copies.empty() && !state.confirmed) {
        // Files are only ever copied for an application the user has agreed to.
        state.errorText = "Error: TargetAppName( 見つからない );";
        result = CommandError;
    }
    if (result == CommandGoOn) {
        if (ApplyPatchCopies(state)) {
            ShowBox("正常に終了しました。", host::BoxIcon::Information);
        } else {
            ShowBox(
                Format("失敗しました。(%d / %d)\nファイル: \"%s\"\n%s", state.copiedCount,
                       FilesToCopy(state), state.failedFile.c_str(), state.failedReason.c_str()),
                host::BoxIcon::Warning);
        }
    } else if (result == CommandError) {
        ShowBox(state.errorText, host::BoxIcon::Warning);
    } else if (result == CommandNotInstalled) {
        ShowBox(Format("「%s」をインストールしてから行って下さい。\n終了します。",
                       DisplayText(state.appName).c_str()),
                host::BoxIcon::Warning);
    }
    return 0;
}

std::string CommandLinePath(int argc, const char* const* argv) {
    std::string path;
    for (int i = 1; i < argc; ++i) {
        if (i > 1) path += ' ';
        path += argv[i];
    }
    return path;
}

}  // namespace patch
