// The settings file that stands in for the registry: keys by root and path, values by name.
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

#include "host/os/File.h"
#include "host/os/Settings.h"
#include "support/Process.h"

namespace {

// Gives each test an empty temporary folder and points ZERITHL_SETTINGS at a file in it, so
// neither the user's settings nor another test's values can leak in.
class SettingsTest : public ::testing::Test {
  protected:
    void SetUp() override {
        folder_ = MakeTempFolder();
        // The sub folder is not created here, so the first successful write has to make it.
        path_ = folder_ + "/sub/settings.ini";
        setenv("ZERITHL_SETTINGS", path_.c_str(), 1);
    }
    void TearDown() override { RemoveFolder(folder_); }
    std::string folder_, path_;
};

TEST_F(SettingsTest, ValuesAreKeptPerRootAndKeyAndMatchWithoutCase) {
    using host::SettingsRoot;
    const std::string key = "Software\\QUOR_CORP\\Zerith";
    std::string value = "untouched";
    EXPECT_FALSE(host::SettingsKeyExists(SettingsRoot::Machine, key));
    // A failed read must leave the caller's string alone, so a default placed there beforehand
    // survives.
    EXPECT_FALSE(host::ReadSetting(SettingsRoot::Machine, key, "install", value));
    EXPECT_EQ(value, "untouched");

    ASSERT_TRUE(host::WriteSetting(SettingsRoot::Machine, key, "install", "/opt/zerith"));
    // Same key and name as above but under the other root, so the two values must not overwrite
    // each other. The bytes are not valid UTF-8, include 0x5b, which is '[', and end in a
    // backslash; recoding or escape handling would change them.
    ASSERT_TRUE(host::WriteSetting(SettingsRoot::User, key, "Install", "\x83\x5a\x81\x5b\\"));
    EXPECT_TRUE(host::SettingsKeyExists(SettingsRoot::Machine, "software\\quor_corp\\ZERITH"));
    EXPECT_TRUE(host::ReadSetting(SettingsRoot::Machine, key, "INSTALL", value));
    EXPECT_EQ(value, "/opt/zerith");
    EXPECT_TRUE(host::ReadSetting(SettingsRoot::User, key, "install", value));
    EXPECT_EQ(value, "\x83\x5a\x81\x5b\\") << "bytes kept as they are";

    // A second write replaces; other values stay.
    ASSERT_TRUE(host::WriteSetting(SettingsRoot::Machine, key, "Install", "/srv/zerith"));
    // Only the first equals sign on a line separates name from value, so a value may contain more
    // of them.
    ASSERT_TRUE(host::WriteSetting(SettingsRoot::Machine, key, "other", "x=y"));
    EXPECT_TRUE(host::ReadSetting(SettingsRoot::Machine, key, "install", value));
    EXPECT_EQ(value, "/srv/zerith");
    EXPECT_TRUE(host::ReadSetting(SettingsRoot::Machine, key, "other", value));
    EXPECT_EQ(value, "x=y");
    EXPECT_FALSE(host::ReadSetting(SettingsRoot::Machine, "Software\\Other", "install", value));
}

TEST_F(SettingsTest, LineBreaksAndBrokenLinesNeverCorruptTheFile) {
    using host::SettingsRoot;
    // Each of these would change how the file reads back: a line break starts a new line, ']' ends
    // the key's heading early, and '=' in a name moves the split. They are refused before the file
    // is created.
    EXPECT_FALSE(host::WriteSetting(SettingsRoot::User, "Key", "name", "two\nlines"));
    EXPECT_FALSE(host::WriteSetting(SettingsRoot::User, "Key]", "name", "v"));
    EXPECT_FALSE(host::WriteSetting(SettingsRoot::User, "Key", "a=b", "v"));
    EXPECT_FALSE(host::FileExists(path_.c_str())) << "nothing was written";

    // A hand-edited file with comments, CR LF and stray lines still reads.
    host::CreateFolder((folder_ + "/sub").c_str());
    {
        host::File f;
        ASSERT_EQ(f.Open(path_.c_str(), host::FileWrite, host::FileCreation::CreateAlways), 0);
        // The User root appears in the file as HKEY_CURRENT_USER. The carriage return must be
        // stripped, or the value would read back as "value\r".
        const std::string text =
            "stray line\r\n; comment\r\n[HKEY_CURRENT_USER\\Key]\r\nname=value\r\nno equals\r\n";
        std::uint32_t moved = 0;
        f.Write(text.data(), static_cast<std::uint32_t>(text.size()), &moved);
    }
    std::string value;
    EXPECT_TRUE(host::ReadSetting(SettingsRoot::User, "Key", "name", value));
    EXPECT_EQ(value, "value");
    // The heading names one root only, so the same key under Machine stays unknown.
    EXPECT_FALSE(host::ReadSetting(SettingsRoot::Machine, "Key", "name", value));
}

}  // namespace
