#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <fstream>
#include <thread>

#include "host/dialog/Dialog.h"
#include "host/os/File.h"
#include "host/os/SingleInstance.h"
#include "support/PngWriter.h"
#include "support/Process.h"
#include "tools/config/ConfigDialog.h"
#include "support/ProcessState.h"

using namespace zerithcfg;

namespace {

std::string Program() {
    return BuildFolder() + "/ZerithCfg";
}

// A run of the tool with its lock and its install folder in `folder`.
ProcessOptions Headless(const std::string& folder) {
    std::string settings = folder + "/settings.ini";
    std::ofstream out(settings, std::ios::binary | std::ios::trunc);
    out << "[HKEY_LOCAL_MACHINE\\Software\\QUOR_CORP\\Zerith]\ninstall=" << folder << "\n";
    ProcessOptions o;
    o.env = {"SDL_VIDEODRIVER=offscreen", "XDG_RUNTIME_DIR=" + folder,
             "ZERITHL_SETTINGS=" + settings};
    return o;
}

}  // namespace

class ConfigToolProgram : public CleanProcessTest {};

TEST_F(ConfigToolProgram, RunsHeadlessUntilClosedFromOutsideAndWritesNothing) {
    std::string folder = MakeTempFolder();
    ProcessOptions o = Headless(folder);
    o.termAfterMs = 1500;
    ProcessResult r = RunProcess(Program(), o);
    bool written = host::FileExists((folder + "/ZerithCfg.dat").c_str());
    RemoveFolder(folder);
    ASSERT_TRUE(r.started);
    EXPECT_TRUE(r.exited) << r.output;
    EXPECT_EQ(r.exitCode, 0) << r.output;
    EXPECT_EQ(r.output.find("Regist Error"), std::string::npos) << r.output;
    EXPECT_FALSE(written) << "closing is Cancel";
}

TEST_F(ConfigToolProgram, SecondStartAsksTheFirstToTheFrontAndEnds) {
    std::string folder = MakeTempFolder();
    ProcessOptions o = Headless(folder);
    // This process stands in for the first start.
    setenv("XDG_RUNTIME_DIR", folder.c_str(), 1);
    host::InstallFrontRequests();
    host::TakeFrontRequest();
    host::SingleInstance first;
    ASSERT_EQ(first.Acquire("ZerithCfg"), host::SingleInstance::Start::First);
    o.killAfterMs = 10000;
    ProcessResult r = RunProcess(Program(), o);
    bool asked = false;
    for (int i = 0; i < 200 && !asked; ++i) {
        asked = host::TakeFrontRequest();
        if (!asked) std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    first.Release();
    RemoveFolder(folder);
    EXPECT_TRUE(r.exited) << "ended by itself, without a dialog of its own\n" << r.output;
    EXPECT_EQ(r.exitCode, 0);
    EXPECT_TRUE(asked);
}

TEST_F(ConfigToolProgram, NoDisplayShowsTheRegistrationFailure) {
    std::string folder = MakeTempFolder();
    ProcessOptions o = Headless(folder);
    o.env[0] = "SDL_VIDEODRIVER=no-such-driver";
    ProcessResult r = RunProcess(Program(), o);
    RemoveFolder(folder);
    EXPECT_TRUE(r.exited);
    EXPECT_EQ(r.exitCode, 0);
    EXPECT_NE(r.output.find("[Regist Error] Window Class のレジストに失敗しました"),
              std::string::npos)
        << r.output;
}

// Draws the dialog as the user sees it (to look at: ConfigDialog.png in the build folder) and
// checks the radio buttons' centres: black when checked, white when not.
TEST_F(ConfigToolProgram, PaintsTheDialogWithItsTexts) {
    host::Dialog dialog(ConfigDialogTemplate(), nullptr);
    dialog.SetCheck(IdWindow, true);
    dialog.SetCheck(IdTexture32, true);
    dialog.SetCheck(IdScreen16, true);
    std::vector<std::uint32_t> pixels;
    EXPECT_TRUE(dialog.Paint(pixels)) << "the Japanese font is needed for the texts";
    ASSERT_EQ(pixels.size(), 270u * 366u);
    WriteFramePng(TestPicturePath("config-dialog.png"), 270, 366, pixels.data());

    const host::DialogTemplate& layout = ConfigDialogTemplate();
    for (int i = 0; i < layout.controlCount; ++i) {
        const host::DialogControl& c = layout.controls[i];
        if (c.kind != host::DialogControlKind::AutoRadioButton) continue;
        // The circle sits at the control's left, centred in its height.
        int x = c.x * host::DialogUnitX + 6;
        int y = c.y * host::DialogUnitY + (c.height * host::DialogUnitY - 13) / 2 + 6;
        std::uint32_t centre = pixels[static_cast<size_t>(y) * 270 + x] & 0xFFFFFF;
        EXPECT_EQ(centre, dialog.IsChecked(c.id) ? 0x000000u : 0xFFFFFFu) << c.id;
    }
}
