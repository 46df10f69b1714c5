// The map's full-screen displays: the banners of a phase, a capture, a loss and a battle over
// the dimmed map, the event picture (the game-over picture leads to the title) and the short
// wait before the map hands over to a story scene.
#include "strategy/MapBanners.h"

#include <algorithm>
#include <cstdint>
#include <cstdlib>

#include "engine/KeyCode.h"
#include "engine/SceneId.h"
#include "engine/render/Camera.h"
#include "engine/render/IndexBufferPool.h"
#include "engine/render/MeshManager.h"
#include "engine/render/ModelLayer.h"
#include "engine/render/PictureCache.h"
#include "game/GameState.h"
#include "host/gpu/GpuTypes.h"
#include "scenario/MapScriptRunner.h"
#include "strategy/MapDisplayHost.h"
#include "strategy/MapMode.h"
#include "strategy/MapNumbers.h"

namespace {

constexpr std::int16_t FirstBannerPicture = 9222;
// The phase banners of the player's and the enemy's phase.
constexpr std::int16_t PhaseBannerPictures[2] = {9116, 9106};
constexpr float BannerSide = 256, PhaseBannerX = 192, PhaseBannerY = 100;
// The banner is drawn in front of the map plane.
constexpr float BannerDepth = -10;
// System voices: a base taken, the home base lost or another, the battle started by the
// player or by the enemy (two of each, one chosen at random).
constexpr std::int16_t VoiceBaseTaken = 21, VoiceHomeLost = 47, VoiceBaseLost = 48;
constexpr std::int16_t VoicePlayerAttacks = 23, VoiceEnemyAttacks = 25;
constexpr std::int16_t SeBanner = 245;
constexpr std::int32_t BannerEnd = 130;
// The map dims over the first 16 frames and brightens back from frame 99.
constexpr std::int32_t DimFrames = 16, BrightenFrom = 98;

// The event picture: the sprite's cell of the 512 x 512 canvas and its place on screen.
constexpr float CanvasSide = 512;
constexpr float PictureCellX = 16, PictureCellY = 100, PictureWidth = 480, PictureHeight = 256;
constexpr float PictureX = 80, PictureY = 100;
constexpr std::int16_t GameOverPictureNumber = 8384;
constexpr std::int16_t GameOverBgm = 22;
// Selectors up to 100 name pictures from 9117 on, others pictures from 9045 on.
constexpr std::int32_t LowPictureLimit = 100, LowPictureBase = 9117, HighPictureBase = 9045;
constexpr std::int32_t PictureFadeFrames = 60, PictureEnd = 121;
// The cleared display waits this long before the story goes on.
constexpr std::int32_t ClearedWait = 60;

std::uint8_t Channel(std::int32_t v) {
    return static_cast<std::uint8_t>(std::clamp(v, 0, 255));
}

// One of two voices at random.
std::int16_t EitherVoice(std::int16_t first) {
    return static_cast<std::int16_t>(first + std::rand() % 2);
}

// Copies a picture into a texture and into the texture's restore source, so that the copy
// survives a device reset. False when the picture cannot be loaded.
bool CopyPictureInto(std::int16_t texture, std::int32_t picture) {
    if (texture < 0 || picture < 0 || picture > INT16_MAX) return false;
    const std::int16_t loaded = pictureCache.LoadPicture(static_cast<std::int16_t>(picture), -1);
    if (loaded < 0) return false;
    const std::int16_t source = pictureCache.GetRestoreSource(texture);
    if (source >= 0) {
        pictureCache.CopyTexture(source, loaded);
        pictureCache.CopyTexture(texture, source);
    } else {
        pictureCache.CopyTexture(texture, loaded);
    }
    pictureCache.Release(loaded);
    return true;
}

}  // namespace

void MapBanners::Build() {
    texture_ = pictureCache.CreateBlankVram(static_cast<std::int32_t>(BannerSide),
                                            static_cast<std::int32_t>(BannerSide), -1);
    pair_ = -1;
    for (int kind = 0; kind < 6; ++kind) {
        // Even kinds show the top half of the banner picture, odd kinds the bottom half.
        const FloatRect rect{-128, 64, 128, -64};
        const FloatRect uv =
            kind % 2 == 0 ? FloatRect{0, 0.001f, 1, 0.5f} : FloatRect{0, 0.501f, 1, 1.0f};
        const std::int16_t mesh = meshManager.NewWorldQuads(&rect, &uv, 0xFFFFFFFFu, 1);
        const std::int16_t node = modelLayer.NewNodeWith(IndexBufferPool::QuadId, mesh, texture_);
        nodes_[kind] = node;
        if (node < 0) continue;
        modelLayer.Attach(ModelLayer::Root3D, node);
        modelLayer.Hide(node);
        modelLayer.SetPosition(node, 0, 0, BannerDepth);
        modelLayer.SetBackground(node, 0);
        modelLayer.SetAlpha(node, 0);
        modelLayer.SetBlendMode(node, host::gpu::BlendAdditive);
        modelLayer.SetColorOp(node, host::gpu::ColorOpModulate);
    }
    for (int p = 0; p < 2; ++p) {
        const std::int16_t node = modelLayer.NewSpriteFromPicture(PhaseBannerPictures[p]);
        phaseNodes_[p] = node;
        if (node < 0) continue;
        modelLayer.SetPosition(node, PhaseBannerX, PhaseBannerY, 0);
        modelLayer.SetSize(node, BannerSide, BannerSide);
        modelLayer.SetOrigin(node, 0, 0);
        modelLayer.SetBlendMode(node, host::gpu::BlendAdditive);
        modelLayer.SetAutoQuad(node, 1);
        modelLayer.SetColorOp(node, host::gpu::ColorOpModulate);
        modelLayer.Hide(node);
    }
}

void MapBanners::PhaseBannerStep(MapDisplayHost& map) {
    const std::int32_t f = map.ModeFrame();
    const std::int16_t phase = map.Phase();
    if (f == 0) {
        kind_ = map.ModeParam(0);
        // A kind from the rules outside the table shows nothing.
        if (kind_ < 0 || kind_ >= KindCount) {
            map.RunNextEvent();
            return;
        }
        if (kind_ == BannerPhase) {
            const std::int16_t node = phaseNodes_[phase != 0 ? 1 : 0];
            modelLayer.SetAlpha(node, 0);
            modelLayer.Show(node);
        } else {
            const std::int16_t pair = static_cast<std::int16_t>(kind_ / 2);
            if (pair_ != pair) {
                CopyPictureInto(texture_, FirstBannerPicture + pair);
                pair_ = pair;
            }
            const std::int16_t node = nodes_[kind_];
            const host::gpu::Vec3* target = camera.TargetPtr();
            modelLayer.SetScale(node, 0.51f, 0.51f, 1);
            modelLayer.SetRotation(node, 180, 0, 0);
            modelLayer.SetAlpha(node, 0);
            modelLayer.SetPosition(node, target->x, target->y, 0);
            modelLayer.Show(node);
        }
        if (kind_ == BannerBaseTaken) gameState.PlaySystemVoice(EitherVoice(VoiceBaseTaken));
        if (kind_ == BannerBaseLost)
            gameState.PlaySystemVoice(gameState.IsBaseOwned(HomeBase) ? VoiceHomeLost
                                                                      : VoiceBaseLost);
        if (kind_ == BannerBattle && gameState.IsEventBattle() == 0) {
            const BattleRequest* r = gameState.GetBattleRequest();
            const bool enemyAttacks = r != nullptr && r->enemyAttacks == 1;
            gameState.PlaySystemVoice(
                EitherVoice(enemyAttacks ? VoiceEnemyAttacks : VoicePlayerAttacks));
        }
        gameState.PlaySe(SeBanner);
    }
    if (kind_ < 0 || kind_ >= KindCount) return;
    if (f < DimFrames) {
        const std::uint8_t v = Channel(255 - 8 * f);
        map.TintMap(v, v, v);
    }
    if (f > BrightenFrom) {
        const std::uint8_t v = Channel(128 + 4 * (f - BrightenFrom));
        map.TintMap(v, v, v);
    }
    const std::int16_t node =
        kind_ == BannerPhase ? phaseNodes_[phase != 0 ? 1 : 0] : nodes_[kind_];
    if (kind_ == BannerPhase) {
        if (f < 32) modelLayer.AddAlpha(node, 8);
        if (f > BrightenFrom) modelLayer.AddAlpha(node, -8);
    } else {
        if (f < 50) {
            modelLayer.ScaleBy(node, 0.01f, 0.01f, 0);
            modelLayer.RotateBy(node, 3.6f, 0, 0);
            modelLayer.AddAlpha(node, 8);
        }
        if (f > 110) {
            modelLayer.ScaleBy(node, 0.2f, 0.2f, 0);
            modelLayer.AddAlpha(node, -12);
        }
    }
    if (f != BannerEnd) return;
    modelLayer.Hide(node);
    if (kind_ == BannerBattle) {
        map.RequestMode(MAP_MODE_LEAVE, SceneBattle, -1, -1, -1);
        return;
    }
    map.TintMap(255, 255, 255);
    map.GreyActedMarkers();
    map.RunNextEvent();
}

void MapBanners::BuildPicture() {
    pictureNode_ = modelLayer.NewSpriteFromRects(
        FloatPoint{PictureCellX, PictureCellY}, FloatPoint{PictureWidth, PictureHeight},
        FloatPoint{PictureX, PictureY}, FloatPoint{CanvasSide, CanvasSide}, -1);
    if (pictureNode_ < 0) return;
    modelLayer.SetSize(pictureNode_, PictureWidth, PictureHeight);
    modelLayer.SetOrigin(pictureNode_, 0, 0);
    modelLayer.SetBlendMode(pictureNode_, host::gpu::BlendAlpha);
    modelLayer.SetAutoQuad(pictureNode_, 1);
    modelLayer.SetColorOp(pictureNode_, host::gpu::ColorOpModulate);
    modelLayer.Hide(pictureNode_);
}

void MapBanners::PictureStep(MapDisplayHost& map) {
    const std::int32_t f = map.ModeFrame();
    const std::int16_t selector = map.ModeParam(0);
    if (f == 0) {
        const MapScriptRunner* runner = MapScriptRunner::FromTask(map.RunnerTask());
        const std::int16_t canvas = runner ? runner->PortraitTexture(0) : -1;
        modelLayer.SetTexture(pictureNode_, canvas);
        std::int32_t picture = 0;
        if (selector == GameOverPicture) {
            picture = GameOverPictureNumber;
            gameState.PlayBgm(GameOverBgm, 0, -1);
        } else if (selector <= LowPictureLimit) {
            picture = LowPictureBase + selector;
        } else {
            picture = HighPictureBase + selector;
        }
        CopyPictureInto(canvas, picture);
        modelLayer.Show(pictureNode_);
    }
    if (f <= PictureFadeFrames) {
        const std::uint8_t v = Channel(255 - 128 * f / PictureFadeFrames);
        map.TintMap(v, v, v);
        modelLayer.SetAlpha(pictureNode_, 255 * f / PictureFadeFrames);
    }
    if (f == PictureFadeFrames) {
        // The picture stays until the player clicks.
        if (gameState.IsButtonClicked(MouseLeft) == 0) {
            map.SetModeFrame(PictureFadeFrames - 1);
            return;
        }
    }
    if (selector != GameOverPicture && f > PictureFadeFrames && f <= PictureEnd) {
        const std::int32_t t = f - PictureFadeFrames - 1;
        const std::uint8_t v = Channel(127 + 128 * t / PictureFadeFrames);
        map.TintMap(v, v, v);
        modelLayer.SetAlpha(pictureNode_, 255 - 255 * t / PictureFadeFrames);
    }
    if (f != PictureEnd) return;
    if (selector == GameOverPicture) {
        // The picture stays up through the fade to the title.
        gameState.RequestScene(SceneTitle, 0);
        return;
    }
    modelLayer.Hide(pictureNode_);
    map.RunNextEvent();
}

void MapBanners::ClearedStep(MapDisplayHost& map) {
    if (map.ModeFrame() != ClearedWait) return;
    gameState.SetAdvScript(map.ModeParam(0));
    map.LeaveMap(SceneAdv, -1);
}
