#pragma once
#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <vector>

class ArchiveManager;

// A demo data folder in /tmp whose picture archive holds the pictures a test gives, opened by a
// real archive manager that is published as the global one. The working folder stays as it
// was (the archives are open once they are built), and the folder is removed when it goes.
// Data shared by the tests of a binary is published again by each test, since a clean
// process start clears the global pointer.
class TestData {
  public:
    // Pictures by number: a solid colour of a size, as PNG entries.
    struct Solid {
        int width, height;
        std::uint32_t argb;
    };
    // `encoded` adds pictures given as whole picture files.
    explicit TestData(const std::map<int, Solid>& pictures,
                      const std::map<int, std::vector<std::uint8_t>>& encoded = {});
    ~TestData();
    TestData(const TestData&) = delete;
    TestData& operator=(const TestData&) = delete;

    bool Ok() const { return ok_; }
    const std::string& Error() const { return error_; }
    const std::string& Folder() const { return folder_; }
    // Makes this data's archive manager the global one again.
    void Publish();

  private:
    std::string folder_, error_;
    std::unique_ptr<ArchiveManager> archives_;
    bool ok_ = false;
};

// A picture entry of one colour.
std::vector<std::uint8_t> SolidPicture(int width, int height, std::uint32_t argb);
