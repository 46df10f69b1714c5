/*
 * Keeps named text values in one settings file that is parsed again for every lookup and written
 * back whole for every change. Load turns the text into sections, and Find picks the one whose
 * name joins root and key path. ReadSetting then scans that section's lines, while WriteSetting
 * edits them in memory and puts a new file in place of the old. Nothing is cached between calls,
 * so an edit made by hand counts from the next call on.
 */
#include "host/os/Settings.h"

#include <cstdio>
#include <cstdlib>
#include <string_view>
#include <vector>

#include "host/os/File.h"

namespace host {
namespace {

// The roots as section prefixes, so that a person editing the file sees which is which.
constexpr const char* RootName(SettingsRoot root) {
    return root == SettingsRoot::User ? "HKEY_CURRENT_USER" : "HKEY_LOCAL_MACHINE";
}

// Folds A to Z only, whatever the locale; other bytes come back unchanged.
char Lower(char c) {
    return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c;
}

bool SameText(std::string_view a, std::string_view b) {
    if (a.size() != b.size()) return false;
    for (size_t i = 0; i < a.size(); ++i)
        if (Lower(a[i]) != Lower(b[i])) return false;
    return true;
}

// Root User with key Software\App gives HKEY_CURRENT_USER\Software\App, the text that stands
// between the brackets in the file.
std::string SectionName(SettingsRoot root, const std::string& key) {
    return std::string(RootName(root)) + "\\" + key;
}

struct Section {
    std::string name;
    std::vector<std::string> lines;  // "name=value", in file order
};

// The file as sections; lines before the first section and comments are dropped on rewrite.
std::vector<Section> Load() {
    std::vector<Section> sections;
    std::string text;
    if (!ReadWholeFile(SettingsPath().c_str(), text)) return sections;
    size_t at = 0;
    while (at < text.size()) {
        size_t end = text.find('\n', at);
        // A last line without a line end still counts; the step past it then ends the loop.
        if (end == std::string::npos) end = text.size();
        std::string line = text.substr(at, end - at);
        at = end + 1;
        // Accepts files saved with CR LF line ends; the rewrite uses LF alone.
        if (!line.empty() && line.back() == '\r') line.pop_back();
        if (line.empty() || line[0] == ';' || line[0] == '#') continue;
        if (line[0] == '[' && line.back() == ']') {
            sections.push_back({line.substr(1, line.size() - 2), {}});
        } else if (!sections.empty() && line.find('=') != std::string::npos) {
            // Only lines with '=' get in, so the searches for '=' in ReadSetting and WriteSetting
            // always find one.
            sections.back().lines.push_back(line);
        }
    }
    return sections;
}

// The first match wins where a name occurs twice. The result points into the vector, so adding a
// section can invalidate it.
Section* Find(std::vector<Section>& sections, const std::string& name) {
    for (Section& s : sections)
        if (SameText(s.name, name)) return &s;
    return nullptr;
}

bool HasLineBreak(const std::string& s) {
    return s.find('\n') != std::string::npos || s.find('\r') != std::string::npos;
}

// Makes each parent in turn: /a/b/c.ini gives /a, then /a/b, and leaves the file name alone. The
// search starts at 1 to skip the root slash. A folder that cannot be made is noticed only when
// WriteSetting opens its file.
bool MakeFolders(const std::string& path) {
    for (size_t slash = path.find('/', 1); slash != std::string::npos;
         slash = path.find('/', slash + 1)) {
        const std::string folder = path.substr(0, slash);
        if (!FileExists(folder.c_str())) CreateFolder(folder.c_str());
    }
    return true;
}

}  // namespace

std::string SettingsPath() {
    // An empty variable counts as unset, here and below. Without HOME the path begins at the
    // working folder.
    if (const char* path = std::getenv("ZERITHL_SETTINGS"); path && *path) return path;
    if (const char* config = std::getenv("XDG_CONFIG_HOME"); config && *config)
        return std::string(config) + "/zerithl/settings.ini";
    const char* home = std::getenv("HOME");
    return std::string(home && *home ? home : ".") + "/.config/zerithl/settings.ini";
}

bool SettingsKeyExists(SettingsRoot root, const std::string& key) {
    std::vector<Section> sections = Load();
    return Find(sections, SectionName(root, key)) != nullptr;
}

bool ReadSetting(SettingsRoot root, const std::string& key, const std::string& name,
                 std::string& value) {
    std::vector<Section> sections = Load();
    const Section* section = Find(sections, SectionName(root, key));
    if (!section) return false;
    for (const std::string& line : section->lines) {
        const size_t eq = line.find('=');
        // The first '=' divides the line, so a value may hold more of them: a=b=c reads as name a,
        // value b=c.
        if (SameText(std::string_view(line).substr(0, eq), name)) {
            value = line.substr(eq + 1);
            return true;
        }
    }
    return false;
}

bool WriteSetting(SettingsRoot root, const std::string& key, const std::string& name,
                  const std::string& value) {
    // These would not read back as written: a line break would split the entry, and name a=b with
    // value c would return as name a, value b=c.
    if (HasLineBreak(key) || HasLineBreak(name) || HasLineBreak(value) ||
        key.find(']') != std::string::npos || name.find('=') != std::string::npos || name.empty())
        return false;
    std::vector<Section> sections = Load();
    const std::string sectionName = SectionName(root, key);
    Section* section = Find(sections, sectionName);
    if (!section) {
        sections.push_back({sectionName, {}});
        // Fetched after the push, which may have moved the sections.
        section = &sections.back();
    }
    bool replaced = false;
    for (std::string& line : section->lines) {
        if (SameText(std::string_view(line).substr(0, line.find('=')), name)) {
            // Keeps the line's place but takes the caller's spelling of the name.
            line = name + "=" + value;
            replaced = true;
            break;
        }
    }
    if (!replaced) section->lines.push_back(name + "=" + value);

    std::string text;
    for (const Section& s : sections) {
        text += "[" + s.name + "]\n";
        for (const std::string& line : s.lines) text += line + "\n";
    }
    // Written beside the old file and renamed over it, so a failed write loses nothing.
    const std::string path = SettingsPath();
    MakeFolders(path);
    // In the same folder, hence on the same file system, as rename requires.
    const std::string temporary = path + ".new";
    {
        File file;
        if (file.Open(temporary.c_str(), FileWrite, FileCreation::CreateAlways) != FileOk)
            return false;
        std::uint32_t moved = 0;
        // A short write counts as a failure too; the partial file is removed and the old settings
        // stay.
        if (file.Write(text.data(), static_cast<std::uint32_t>(text.size()), &moved) != FileOk ||
            moved != text.size()) {
            file.Close();
            DeleteFile(temporary.c_str());
            return false;
        }
    }
    return std::rename(NativePath(temporary.c_str()).c_str(), NativePath(path.c_str()).c_str()) ==
           0;
}

}  // namespace host
