#pragma once
#include <string>

namespace host {

// The settings store that stands in for the system registry: one text file of sections, each
// named by its root and key path, holding "name=value" lines. Key paths and value names match
// without regard to ASCII case, as the registry's do; values are kept byte for byte (a value
// may hold Shift-JIS text).
//
// The file is $ZERITHL_SETTINGS when that is set, else $XDG_CONFIG_HOME/zerithl/settings.ini,
// else ~/.config/zerithl/settings.ini.
enum class SettingsRoot { User, Machine };

std::string SettingsPath();

// True when the key has a section in the file.
bool SettingsKeyExists(SettingsRoot root, const std::string& key);
// False when the key or the value is missing (value is then left as it was).
bool ReadSetting(SettingsRoot root, const std::string& key, const std::string& name,
                 std::string& value);
// Creates the key when needed and replaces an existing value. False when the file cannot be
// written or a part holds a line break (or a name holds '=' or a key ']').
bool WriteSetting(SettingsRoot root, const std::string& key, const std::string& name,
                  const std::string& value);

}  // namespace host
