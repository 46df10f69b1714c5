/*
 * Draws the title menu from two sprite sheets, lights the entry under the mouse and, after a
 * click, flashes it for 32 frames before acting on it. Each live Update either polls the pointer
 * or, while acting is set, hands the frame to RunChosenEntry, which works from the pointed and
 * phase values the polling left behind. The extra entry differs: it reveals a second group of
 * entries and gives control back to polling. The sparkles run beside this on their own counters.
 * Init must have made the sprites before the first Update.
 */
#include "frontend/TitleMenu.h"

#include <new>

#include "engine/KeyCode.h"
#include "engine/Random.h"
#include "engine/SceneId.h"
#include "engine/TaskScheduler.h"
#include "engine/render/MeshManager.h"
#include "engine/render/ModelLayer.h"
#include "engine/render/PictureCache.h"
#include "frontend/ScreenSheet.h"
#include "game/GameState.h"
#include "game/InterfaceSound.h"
#include "host/gpu/GpuTypes.h"

namespace {

// Sheet positions in the tables are in texels of a 256 x 256 texture.
constexpr float SheetSide = 256;

// An entry's two looks on its sheet (x, y, width, height), its top-left corner on screen and
// its hit size.
struct EntryLook {
    float normalX, normalY, highlightX, highlightY, width, height;
    float x, y;
    std::int16_t hitWidth, hitHeight;
};
constexpr EntryLook MainEntries[TitleMenu::MainEntryCount] = {
    {88, 0, 88, 64, 100, 32, 61, 269, 100, 32},     // new game
    {0, 0, 0, 64, 88, 32, 60, 301, 88, 32},         // load
    {0, 32, 0, 96, 72, 32, 59, 333, 72, 32},        // options
    {72, 32, 72, 96, 74, 32, 59, 365, 74, 32},      // extra
    {146, 32, 146, 96, 104, 32, 59, 420, 104, 32},  // quit
};
// The extra entries hit-test with the sizes of main entries 0..2, not their sprites' 146.
constexpr EntryLook ExtraEntries[TitleMenu::ExtraEntryCount] = {
    {0, 0, 0, 96, 146, 32, 164, 333, 100, 32},   // music room
    {0, 32, 0, 128, 146, 32, 164, 365, 88, 32},  // gallery
    {0, 64, 0, 160, 146, 32, 164, 397, 72, 32},  // scene replay
};
// The extra menu's frame strip on the main sheet, revealed from the left.
constexpr float ExtraFrameU = 156, ExtraFrameWidth = 59, ExtraFrameHeight = 90;
constexpr float ExtraFrameX = 120, ExtraFrameY = 333;
constexpr int SparkleLife = 90;

// The bottom edge is exclusive so that stacked entries share no row: new game covers y 269 to 300
// and load starts at 301. The right edge is inclusive, so new game takes x 61 to 161.
bool Hit(const EntryLook& e, std::int32_t x, std::int32_t y) {
    return x >= e.x && x <= e.x + e.hitWidth && y >= e.y && y < e.y + e.hitHeight;
}

std::int16_t NewLook(std::int16_t sheet, float u, float v, const EntryLook& e, bool unitQuad) {
    const FloatPoint texPoint{u, v}, size{e.width, e.height}, texSize{SheetSide, SheetSide};
    const FloatPoint origin{0, 0};
    const std::int16_t vb =
        unitQuad ? meshManager.NewFlippedQuad(texPoint, size, texSize, 0, -1)
                 : meshManager.NewTexturedQuads(&origin, &texPoint, &size, texSize, 1, -1);
    const std::int16_t node = modelLayer.NewQuad(-2, vb, sheet);
    modelLayer.SetAutoQuad(node, 1);
    modelLayer.SetSize(node, e.width, e.height);
    // With the origin at 0, 0 the table's x and y place the top-left corner, which is also the
    // corner Hit measures from.
    modelLayer.SetOrigin(node, 0, 0);
    modelLayer.SetBlendMode(node, host::gpu::BlendAlpha);
    modelLayer.SetColorOp(node, host::gpu::ColorOpModulate);
    modelLayer.SetPosition(node, e.x, e.y, 0);
    return node;
}

}  // namespace

void TitleMenu::Init() {
    gameState.FadeIn(0, 0, 0, 32);
    // The title always holds a fresh new game; loading replaces it.
    gameState.SetRoute(0);
    gameState.NewGame();

    background = modelLayer.NewSpriteFromTexture(LoadScreenSheet(BackgroundPicture));
    modelLayer.SetBackground(background, 1);
    modelLayer.SetPosition(background, 0, 0, 1.0f);

    const std::int16_t main = pictureCache.LoadPictureToVram(MainSheet);
    for (int i = 0; i < MainEntryCount; ++i)
        mainNormal[i] =
            NewLook(main, MainEntries[i].normalX, MainEntries[i].normalY, MainEntries[i], false);
    for (int i = 0; i < MainEntryCount; ++i) {
        mainHighlight[i] = NewLook(main, MainEntries[i].highlightX, MainEntries[i].highlightY,
                                   MainEntries[i], false);
        modelLayer.Hide(mainHighlight[i]);
    }

    const std::int16_t extra = pictureCache.LoadPictureToVram(ExtraSheet);
    // The first three sprites are the normal looks and the next three the lit ones: k = 4 gives
    // entry 1, the gallery, lit, taken from (0, 128). HighlightSprite and Update rely on this
    // order.
    for (int k = 0; k < 2 * ExtraEntryCount; ++k) {
        const EntryLook& e = ExtraEntries[k % ExtraEntryCount];
        const bool lit = k >= ExtraEntryCount;
        extraSprites[k] =
            NewLook(extra, lit ? e.highlightX : e.normalX, lit ? e.highlightY : e.normalY, e, true);
        modelLayer.Hide(extraSprites[k]);
    }

    const EntryLook frameLook{ExtraFrameU,      0,           ExtraFrameU, 0, ExtraFrameWidth,
                              ExtraFrameHeight, ExtraFrameX, ExtraFrameY, 0, 0};
    extraFrame = NewLook(main, ExtraFrameU, 0, frameLook, true);
    // The strip has no size until RevealExtraMenu widens it.
    modelLayer.SetSize(extraFrame, 0, 0);
    modelLayer.SetBlendMode(extraFrame, host::gpu::BlendAdditive);
    modelLayer.Hide(extraFrame);

    const FloatRect rect{-64, 64, 64, -64};
    // On the 256-texel main sheet this is the 124 x 124 square starting at row 128, just below the
    // entry looks.
    const FloatRect uv{0, 0.5f, 0.484375f, 0.984375f};
    for (int i = 0; i < SparkleCount; ++i) {
        const std::int16_t vb = meshManager.NewWorldQuads(&rect, &uv, 0xFFFFFFFFu, 1);
        const std::int16_t node = modelLayer.NewNode();
        modelLayer.SetIndexBuffer(node, -2);
        modelLayer.SetMesh(node, vb);
        modelLayer.SetTexture(node, main);
        modelLayer.SetBlendMode(node, host::gpu::BlendAdditive);
        modelLayer.SetColorOp(node, host::gpu::ColorOpModulate);
        modelLayer.SetFilter(node, host::gpu::FilterLinear);
        modelLayer.SetBackground(node, 0);
        // A starting place only: UpdateSparkles picks a random position before it shows the node.
        modelLayer.SetPosition(node, static_cast<float>(128 * i - 320), 0, 0);
        modelLayer.SetRotation(node, 80, 0, 0);
        modelLayer.Attach(ModelLayer::Root3D, node);
        modelLayer.Hide(node);
        sparkles[i] = node;
        // Sparkles are first updated at frame 32, so a phase p from 0 to 31 is not matched until
        // frame 90 + p. This staggers the first appearances.
        sparklePhase[i] = static_cast<std::int16_t>(GameRand() % 32);
        sparkleActive[i] = 0;
        sparkleAge[i] = 0;
    }

    acting = 0;
    pointed = -1;
    highlighted = -1;
    extraState = 0;
    frame = 0;
    if (gameState.PreviousScene() != SceneBattleOverlay) gameState.PlayBgm(0, 0, 0);
}

void TitleMenu::UpdateSparkles() {
    for (int i = 0; i < SparkleCount; ++i) {
        const std::int16_t node = sparkles[i];
        if (sparkleActive[i]) {
            ++sparkleAge[i];
            // Alpha drops from 253 at age 1 to 0 at age 90.
            modelLayer.SetAlpha(node, 255 - sparkleAge[i] * 255 / SparkleLife);
            modelLayer.ScaleBy(node, 0.02f, 0.02f, 0.02f);
            if (sparkleAge[i] > SparkleLife) {
                sparkleActive[i] = 0;
                // The slot now rests until the frame counter modulo 90 reaches this new phase, so
                // each pause has a random length.
                sparklePhase[i] = static_cast<std::int16_t>(GameRand() % SparkleLife);
                sparkleAge[i] = 0;
                modelLayer.Hide(node);
                // The ScaleBy steps build up over a life, so the scale has to be reset before the
                // node is used again.
                modelLayer.SetScale(node, 1, 1, 1);
            }
        } else if (sparklePhase[i] == static_cast<std::int16_t>(frame % SparkleLife)) {
            const float x = static_cast<float>(GameRand() % 320);
            const float y = static_cast<float>(-(GameRand() % 128));
            const float z = static_cast<float>(GameRand() % 128 - 64);
            modelLayer.SetPosition(node, x, y, z);
            modelLayer.Show(node);
            sparkleActive[i] = 1;
        }
    }
}

void TitleMenu::Update() {
    ++frame;
    if (frame < LiveFrame) return;
    UpdateSparkles();
    // The pointer is not read while an entry runs, so pointed keeps naming the chosen entry until
    // acting is cleared.
    if (acting) {
        RunChosenEntry();
        return;
    }

    std::int32_t x = 0, y = 0;
    gameState.GetMousePosition(x, y);
    pointed = -1;
    for (std::int16_t i = 0; i < MainEntryCount; ++i) {
        modelLayer.Hide(mainHighlight[i]);
        // Once its menu is opening or open, the extra entry can no longer be pointed at or
        // clicked.
        if (i == EntryExtra && extraState != 0) continue;
        if (!Hit(MainEntries[i], x, y)) continue;
        modelLayer.Show(mainHighlight[i]);
        modelLayer.Hide(mainNormal[i]);
        pointed = i;
        // Reset in every frame that points at an entry, so a click in this same frame starts
        // RunChosenEntry at phase 0.
        phase = 0;
        // Sound and blinking start only when the lit entry changes; otherwise a resting pointer
        // would restart them every frame.
        if (i != highlighted) {
            gameState.PlaySe(SeCursor);
            if (highlighted >= 0) {
                modelLayer.StopBlink(mainHighlight[highlighted]);
                modelLayer.Show(mainNormal[highlighted]);
            }
            highlighted = i;
            modelLayer.StartBlink(mainHighlight[i], 64, -1, 255, 0);
        }
    }
    // Also puts back the extra entry's normal look after its menu has opened, because that entry
    // is then skipped above even with the pointer still on it.
    if (pointed < 0 && highlighted >= 0) {
        modelLayer.StopBlink(mainHighlight[highlighted]);
        modelLayer.Show(mainNormal[highlighted]);
        highlighted = -1;
    }
    // Main entries take precedence, and the extra ones react only after the reveal has finished.
    if (extraState == 2 && pointed < 0) {
        for (std::int16_t k = 0; k < ExtraEntryCount; ++k) {
            modelLayer.Hide(extraSprites[ExtraEntryCount + k]);
            if (!Hit(ExtraEntries[k], x, y)) continue;
            modelLayer.Show(extraSprites[ExtraEntryCount + k]);
            pointed = static_cast<std::int16_t>(EntryMusicRoom + k);
            phase = 0;
        }
    }
    if (pointed >= 0 && gameState.IsButtonClicked(MouseLeft)) {
        // The blink has to end here because RunChosenEntry switches the same sprite on and off
        // itself.
        if (pointed < MainEntryCount) modelLayer.StopBlink(mainHighlight[pointed]);
        gameState.PlaySe(SePick);
        if (!(pointed == EntryExtra && extraState != 0)) acting = 1;
        if (pointed == EntryExtra) {
            modelLayer.Show(extraFrame);
            // State 1 makes RunChosenEntry play the reveal instead of requesting a scene.
            extraState = 1;
        }
    }
}

// Entry 6 maps to extraSprites[3 + 6 - 5], which is index 4, the lit gallery look.
std::int16_t TitleMenu::HighlightSprite(std::int16_t entry) const {
    if (entry >= 0 && entry < MainEntryCount) return mainHighlight[entry];
    if (entry >= EntryMusicRoom && entry < EntryMusicRoom + ExtraEntryCount)
        return extraSprites[ExtraEntryCount + entry - EntryMusicRoom];
    return -1;
}

void TitleMenu::RunChosenEntry() {
    const std::int16_t n = phase;
    const std::int16_t s = HighlightSprite(pointed);
    if (n < 32) {
        // Four frames shown, then four hidden, which makes four flashes in 32 frames.
        modelLayer.SetShown(s, n % 8 < 4);
        if (extraState == 1) RevealExtraMenu();
    } else if (n == 32 && extraState == 1) {
        // Opening the extra menu does not leave the title, so polling resumes with the next
        // Update. For the other entries acting stays set, which blocks further clicks while the
        // scene change is pending.
        acting = 0;
        modelLayer.Hide(s);
        extraState = 2;
    } else if (n == 32) {
        modelLayer.Show(s);
        switch (pointed) {
            case EntryNewGame:
                gameState.ResetPlayTime();
                // Only the low 16 bits of the clear count are tested. At zero the story starts
                // directly with script 2; otherwise the notice scene comes first.
                if (static_cast<std::uint16_t>(gameState.ClearCount()) == 0) {
                    gameState.SetAdvScript(2);
                    gameState.RequestScene(SceneAdv, 0);
                    gameState.StopBgm();
                } else {
                    gameState.RequestScene(SceneNewGameNotice, 0);
                }
                break;
            case EntryLoad:
                // The music is not stopped here, nor for options and scene replay, unlike the
                // entries that call StopBgm.
                gameState.RequestScene(SceneTitleLoad, 0);
                break;
            case EntryOptions:
                gameState.RequestScene(SceneOptions, 0);
                break;
            case EntryMusicRoom:
                gameState.RequestScene(SceneMusicRoom, 0);
                gameState.StopBgm();
                break;
            case EntryGallery:
                gameState.RequestScene(SceneGallery, 0);
                gameState.StopBgm();
                break;
            case EntrySceneReplay:
                gameState.RequestScene(SceneReplay, 0);
                break;
            case EntryQuit:
                // No question: the screen goes black and the quit is confirmed.
                gameState.FadeOut(0, 0, 0, 32);
                break;
            default:
                break;
        }
    } else if (n == 64 && pointed == EntryQuit) {
        // The fade-out began at phase 32 with a length of 32, so quitting is held back until phase
        // 64.
        gameState.ConfirmQuit();
    }
    ++phase;
}

void TitleMenu::RevealExtraMenu() {
    // The width grows from 0 at phase 0 through about 28.5 at phase 15 to 59 at phase 31. Texture
    // width and sprite width get the same value, so the strip is uncovered rather than stretched.
    const float w = static_cast<float>(phase) * ExtraFrameWidth / 31.0f;
    meshManager.SetQuadUv(modelLayer.GetVertexBuffer(extraFrame), {ExtraFrameU, 0},
                          {w, ExtraFrameHeight}, {SheetSide, SheetSide});
    modelLayer.SetSize(extraFrame, w, ExtraFrameHeight);
    if (phase == 31) {
        modelLayer.SetSize(extraFrame, ExtraFrameWidth, ExtraFrameHeight);
        // The normal looks appear with the last step of the strip, one frame before extraState
        // becomes 2 and they can be pointed at.
        for (int k = 0; k < ExtraEntryCount; ++k) modelLayer.Show(extraSprites[k]);
    }
}

void TitleMenuTaskProc() {
    if (auto* menu = taskScheduler.CurrentData<TitleMenu>()) menu->Update();
}

void StartTitleScene() {
    const std::int16_t id = taskScheduler.CreateTask<TitleMenu>(TitleMenuTaskProc);
    // Without a task there is no data block to initialise.
    if (id < 0) return;
    auto* menu = taskScheduler.Data<TitleMenu>(id);
    menu->Init();
}
