// zshots: plays the demo game headless on the manual clock and writes a picture of each screen
// a new player meets, for a person to look at.
//
//   zshots <folder with DATA> <output folder>
//
// The game runs with the program's own wiring on the real graphics device (an offscreen SDL
// window does), in a working folder of its own so that no save file of the player is touched.
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "app/ProgramWiring.h"
#include "engine/KeyCode.h"
#include "engine/SceneId.h"
#include "engine/platform/Application.h"
#include "engine/platform/ArchiveManager.h"
#include "engine/platform/GameWindow.h"
#include "engine/platform/GraphicsDevice.h"
#include "engine/platform/InputManager.h"
#include "engine/platform/Platform.h"
#include "engine/render/ModelLayer.h"
#include "engine/render/RenderDevice.h"
#include "game/GameState.h"
#include "game/SaveCommonBlock.h"
#include "host/gpu/Device.h"
#include "host/image/ImageEncoder.h"
#include "host/os/Clock.h"
#include "host/os/File.h"
#include "host/window/Keyboard.h"

namespace {

namespace fs = std::filesystem;

std::string outputFolder;
std::string pendingShot;
int pointerX = 320, pointerY = 240;
int shotsWritten = 0;
// The game's own hook at the end of a frame's drawing, which the capture runs before.
void (*gameClearRendering)() = nullptr;

// Reads the frame back after it is drawn and before it is presented.
void OnFrameDrawn() {
    if (gameClearRendering) gameClearRendering();
    if (pendingShot.empty() || !renderDevice) return;
    host::image::Picture frame;
    frame.width = 640;
    frame.height = 480;
    frame.argb.assign(640 * 480, 0);
    if (renderDevice->ReadBackBuffer(frame.argb.data())) {
        for (std::uint32_t& p : frame.argb) p |= 0xFF000000u;
        const std::vector<std::uint8_t> png =
            host::image::Encode(frame, host::image::FileKind::Png);
        const std::string path = outputFolder + "/" + pendingShot + ".png";
        if (FILE* f = std::fopen(path.c_str(), "wb")) {
            std::fwrite(png.data(), 1, png.size(), f);
            std::fclose(f);
            std::printf("%s\n", path.c_str());
            std::fflush(stdout);
            ++shotsWritten;
        }
    }
    pendingShot.clear();
}

int ReadPointer(int& x, int& y) {
    x = pointerX;
    y = pointerY;
    return 0;
}

void Step(int count = 1) {
    for (int i = 0; i < count; ++i) {
        host::AdvanceManualClock(16);
        gameState.RunFrame();
        gameWindow.PumpMessages();
    }
}

void Shot(const char* name) {
    pendingShot = name;
    Step();
}

void Key(std::uint8_t code) {
    host::HoldTestKey(DikToVkTable[code], true);
    Step();
    host::HoldTestKey(DikToVkTable[code], false);
    Step();
}

void Click(int x, int y, int button = 0) {
    pointerX = x;
    pointerY = y;
    Step();
    host::HoldTestKey(DikToVkTable[KeyMouseLeft + button], true);
    Step();
    host::HoldTestKey(DikToVkTable[KeyMouseLeft + button], false);
    Step();
}

void Point(int x, int y) {
    pointerX = x;
    pointerY = y;
    Step(3);
}

void Scene(std::int16_t scene, std::int16_t startCount, int steps) {
    gameState.RequestScene(scene, startCount);
    Step(steps);
}

void PlayTheScreens() {
    Scene(SceneLogo, 0, 40);
    Shot("01-logo");
    Scene(SceneTitle, 0, 90);
    Shot("02-title");
    // The extra entry opens the extra menu beside it.
    Click(90, 380);
    Step(40);
    Shot("03-title-extras");

    // The story from its start, as the title's first entry begins it: the first message, then
    // on to the choice.
    Click(110, 285);
    Step(150);
    Shot("05-story-message");
    for (int i = 0; i < 6; ++i) {
        Click(320, 400);
        Step(60);
    }
    Point(300, 200);
    Shot("06-story-choice");
    Click(320, 240, 1);
    Step(30);
    Shot("07-system-menu");
    Click(320, 240, 1);
    Step(30);

    gameState.OpenQuitDialog();
    Step(10);
    Point(192 + 170, 112 + 75);
    Shot("08-quit-dialog");
    Key(KeyEscape);
    Step(20);

    Scene(SceneSaveLoad, 0, 60);
    Point(200, 140);
    Shot("09-save-load");
    Click(200, 140);
    Step(30);
    Shot("10-save-confirm");
    Key(KeyEscape);
    Step(40);

    SaveCommonBlock block = gameState.CommonBlock();
    block.clearCount = 1;
    gameState.SetCommonBlock(block);
    Scene(SceneNewGameNotice, 0, 40);
    Shot("04-new-game-notice");

    Scene(SceneOptions, 0, 60);
    Shot("11-options");
    Scene(SceneGallery, 0, 60);
    Shot("12-gallery");
    Scene(SceneMusicRoom, 0, 60);
    Shot("13-music-room");
    Scene(SceneReplay, 0, 80);
    Shot("14-scene-replay");
    Scene(SceneTitleLoad, 0, 60);
    Shot("15-title-load");
    Scene(SceneStrategyMap, 0, 120);
    Shot("16-strategy-map");
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 3) {
        std::fprintf(stderr, "usage: zshots <folder with DATA> <output folder>\n");
        return 2;
    }
    std::error_code ec;
    const fs::path data = fs::absolute(argv[1]) / "DATA";
    outputFolder = fs::absolute(argv[2]).string();
    fs::create_directories(outputFolder, ec);
    if (!fs::is_directory(data)) {
        std::fprintf(stderr, "zshots: no DATA folder in %s\n", argv[1]);
        return 1;
    }
    // A working folder of our own, seeing the data set through a link.
    char pattern[] = "/tmp/zshots-XXXXXX";
    if (!mkdtemp(pattern)) {
        std::fprintf(stderr, "zshots: cannot make a working folder\n");
        return 1;
    }
    const fs::path work = pattern;
    fs::create_directory_symlink(data, work / "DATA", ec);

    host::UseManualClock(1000);
    ArchiveManager archives;
    if (archives.Open(work.string().c_str()) != 0) {
        std::fprintf(stderr, "zshots: the data set cannot be opened\n");
        fs::remove_all(work, ec);
        return 1;
    }
    archiveManager = &archives;
    application.subsystemFlags &= ~SubsystemArchives;
    application.SetScreenMode(640, 480, 1);
    int result = 1;
    if (application.Initialize()) {
        renderDevice = graphicsDevice ? graphicsDevice->Device() : nullptr;
        WireUpperLayers();
        gameState.cursorHook = ReadPointer;
        gameState.StartUp();
        gameClearRendering = modelLayer.hooks.clearRendering;
        modelLayer.hooks.clearRendering = OnFrameDrawn;
        gameState.InitEngine();
        PlayTheScreens();
        gameState.Shutdown();
        result = shotsWritten > 0 ? 0 : 1;
    } else {
        std::fprintf(stderr, "zshots: the game cannot start here\n");
    }
    // The platform's threads wait on real time when they are taken down.
    host::UseRealClock();
    application.Shutdown();
    archiveManager = nullptr;
    fs::remove_all(work, ec);
    std::printf("%d pictures in %s\n", shotsWritten, outputFolder.c_str());
    return result;
}
