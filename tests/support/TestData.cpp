/*
 * Builds a temporary folder of demo data, packs the test's pictures into the data01 archive inside
 * it and opens the whole with an archive manager of its own. The steps run in order and the first
 * one that fails returns with ok_ still false, so nothing half-built is published. The destructor
 * undoes this backwards: global pointer, manager, folder.
 */
#include "support/TestData.h"

#include "devkit/lib/ArchivePacker.h"
#include "devkit/lib/DemoData.h"
#include "engine/platform/ArchiveManager.h"
#include "engine/platform/Platform.h"
#include "host/image/ImageEncoder.h"
#include "host/os/File.h"
#include "support/Process.h"

std::vector<std::uint8_t> SolidPicture(int width, int height, std::uint32_t argb) {
    host::image::Picture p;
    p.width = width;
    p.height = height;
    p.argb.assign(static_cast<size_t>(width) * height, argb);
    // Run-length TGA: a solid field encodes at once, where PNG compression takes seconds.
    return host::image::Encode(p, host::image::FileKind::Tga);
}

TestData::TestData(const std::map<int, Solid>& pictures,
                   const std::map<int, std::vector<std::uint8_t>>& encoded) {
    folder_ = MakeTempFolder();
    std::string data = folder_ + "/DATA";
    host::CreateFolder(data.c_str());
    // Every pair but the pictures, which the test gives.
    std::vector<devkit::DemoPair> pairs;
    // Pair 1 is the picture archive, packed below as data01.
    for (const devkit::DemoPair& pair : devkit::DemoPairs())
        if (pair.number != 1) pairs.push_back(pair);
    if (!devkit::WriteDemoPairs(data, pairs, &error_) || !devkit::WriteDemoFiles(data, &error_))
        return;
    devkit::ArchivePacker packer;
    for (const auto& [number, solid] : pictures)
        packer.Put(static_cast<std::int16_t>(number),
                   SolidPicture(solid.width, solid.height, solid.argb));
    for (const auto& [number, file] : encoded) packer.Put(static_cast<std::int16_t>(number), file);
    if (!packer.Write(data + "/data01.gd", data + "/data01.dll", &error_)) return;
    // Opening makes the data folder the working folder; the files stay open without it.
    const std::string cwd = host::WorkingFolder();
    archives_ = std::make_unique<ArchiveManager>();
    const bool opened = archives_->Open(folder_.c_str()) == 0;
    // Goes back before the result is looked at, so a failed open leaves the working folder as it
    // was too.
    host::SetWorkingFolder(cwd.c_str());
    if (!opened) {
        error_ = "the archives did not open";
        return;
    }
    ok_ = true;
    Publish();
}

void TestData::Publish() {
    if (ok_) archiveManager = archives_.get();
}

TestData::~TestData() {
    // Another TestData may have been published since; its pointer is left alone.
    if (archiveManager == archives_.get()) archiveManager = nullptr;
    archives_.reset();
    RemoveFolder(folder_);
}
