// The story scene's four portraits and sixteen name plates.
#include "scenario/AdvPortraits.h"

#include <algorithm>
#include <new>

#include "engine/TaskScheduler.h"
#include "engine/render/IndexBufferPool.h"
#include "engine/render/MeshManager.h"
#include "engine/render/ModelLayer.h"
#include "engine/render/PictureCache.h"
#include "game/GameState.h"
#include "host/gpu/GpuTypes.h"
#include "scenario/AdvScene.h"
#include "scenario/MessageWindow.h"
#include "scenario/ScenarioNumbers.h"

namespace {

// One texture holds four plates of 64 lines each, so the sixteen slots need four textures.
constexpr int PlateTextureSide = 256;
constexpr int PlateWidth = 256, PlateHeight = 64;
// The steps of the slide add up to 208, so this start and the frame count below belong together;
// changing one alone would make the plate jump at the end.
constexpr std::int16_t PlateSlideStartX = -208;
constexpr std::int16_t PlateSlideFrames = 13;

// The plates' slide-in: 13 frames from x -208 to 0.
struct NamePlateSlideTask {
    AdvScene* owner;
    // Counts the frames already run; the task raises it before it uses it, so the first step works
    // with 1.
    std::int16_t frame;
    // The plate's x without any shake; PlaceNamePlates adds the shake.
    std::int16_t x;
};
// Declared ahead because ShowNamePlate takes its address before the body further down.
void NamePlateSlideTaskProc();

// A character's expression pictures: `count` expressions; the first pictures are listed and the
// rest follow the last listed one `step` apart.
struct ExpressionTable {
    // Bounds the expression number: 0 to count - 1 are valid. In the two-picture tables it counts
    // expressions, not pictures.
    std::int16_t count;
    std::int16_t step;
    // Must be at least 1, since the computed pictures start from the last listed one, and at most
    // 3, the size of the array.
    std::int16_t listedCount;
    std::int16_t listed[3];
};
// Single-picture tables, one per character or shared.
constexpr ExpressionTable AllBlank{32767, 0, 1, {0}};
// Expression 2 is listed as 4078; expression 3 is computed as 4078 + 1 * (3 - 2) = 4079, and the
// last one, 223, as 4299.
constexpr ExpressionTable Single2{224, 1, 3, {4076, 4077, 4078}};
constexpr ExpressionTable Single3{134, 1, 2, {4322, 4323}};
constexpr ExpressionTable Single4{302, 1, 2, {5226, 5227}};
constexpr ExpressionTable Single5{72, 1, 2, {5876, 5877}};
constexpr ExpressionTable Single6{12, 1, 2, {5016, 5017}};
constexpr ExpressionTable Single7{18, 1, 2, {5958, 5959}};
constexpr ExpressionTable Single8{108, 1, 2, {5023, 5024}};
constexpr ExpressionTable Single9{2, 1, 2, {5210, 5211}};
constexpr ExpressionTable Single10{32, 1, 2, {4875, 4876}};
constexpr ExpressionTable Single11{6, 1, 2, {5803, 5804}};
constexpr ExpressionTable Single12{352, 1, 2, {4483, 4484}};
constexpr ExpressionTable Single13{66, 1, 2, {4907, 4908}};
constexpr ExpressionTable Single14{20, 1, 1, {5815}};
constexpr ExpressionTable Single15{32, 1, 2, {5841, 5842}};
constexpr ExpressionTable Single16{40, 1, 2, {4835, 4836}};
// Both expressions are listed, so the step of 0 is never used.
constexpr ExpressionTable Single17{2, 0, 2, {5875, 0}};
constexpr ExpressionTable Single18{2, 0, 2, {5840, 0}};
constexpr ExpressionTable Single19{4, 1, 3, {5788, 5789, 5790}};
constexpr ExpressionTable Single20{10, 1, 1, {4464}};
constexpr ExpressionTable Single21{2, 1, 2, {5224, 5225}};
constexpr ExpressionTable Single22{6, 1, 1, {5809}};
constexpr ExpressionTable Single23{2, 0, 2, {4321, 4320}};
constexpr ExpressionTable Single24{2, 0, 2, {4319, 4318}};
constexpr ExpressionTable Single25{2, 0, 2, {4317, 4316}};
constexpr ExpressionTable Single26{2, 0, 2, {5800, 5799}};
constexpr ExpressionTable Single27{2, 0, 2, {5802, 5801}};
constexpr ExpressionTable Single28{2, 0, 2, {4459, 4458}};
constexpr ExpressionTable Single29{2, 0, 2, {4461, 4460}};
constexpr ExpressionTable Single30{2, 0, 2, {4315, 4314}};
constexpr ExpressionTable Single31{2, 0, 2, {4313, 4312}};
constexpr ExpressionTable Single32{10, 1, 1, {4473}};
constexpr ExpressionTable Single33{16, 1, 2, {5780, 5781}};
constexpr ExpressionTable Single34{194, 1, 2, {9277, 9278}};
constexpr ExpressionTable Single35{334, 1, 2, {23307, 23308}};
constexpr ExpressionTable Single36{362, 1, 2, {23218, 23219}};
// The run may continue from a lower number than the first pictures: expression 1 is 4463,
// expression 2 is 4456 and expression 3 is 4457.
constexpr ExpressionTable Single53{14, 1, 3, {4462, 4463, 4456}};
// Two-picture tables: `count` expressions of two halves, the pictures following one another.
constexpr ExpressionTable Two2{6, 1, 1, {4188}};
// 126 expressions take 252 pictures, 5444 to 5695.
constexpr ExpressionTable Two4{126, 1, 1, {5444}};
constexpr ExpressionTable Two5{4, 1, 1, {5912}};
constexpr ExpressionTable Two8{55, 1, 1, {5032}};
constexpr ExpressionTable Two14{2, 1, 1, {5835}};
constexpr ExpressionTable Two15{1, 1, 1, {5873}};

// The expression tables by character number 0..58; none where a character has no pictures.
constexpr const ExpressionTable* SingleTables[AdvPortraits::CharacterTableCount] = {
    nullptr,   &AllBlank, &Single2,  &Single3,  &Single4,  &Single5,  &Single6,  &Single7,
    &Single8,  &Single9,  &Single10, &Single11, &Single12, &Single13, &Single14, &Single15,
    &Single16, &Single17, &Single18, &Single19, &Single20, &Single21, &Single22, &Single23,
    &Single24, &Single25, &Single26, &Single27, &Single28, &Single29, &Single30, &Single31,
    &Single32, &Single33, &Single34, &Single35, &Single36, &AllBlank, &AllBlank, &Single2,
    &Single3,  &Single4,  &Single5,  &Single14, nullptr,   nullptr,   nullptr,   nullptr,
    nullptr,   nullptr,   nullptr,   nullptr,   nullptr,   &Single53, nullptr,   &Single15,
    &Single13, &Single16, &Single4,
};
// The index is the same character number as in SingleTables, and characters that share a table
// there share one here too: 2 and 39 use Two2, while 4, 41 and 58 use Two4.
constexpr const ExpressionTable* TwoPictureTables[AdvPortraits::CharacterTableCount] = {
    nullptr, nullptr, &Two2,   nullptr, &Two4,   &Two5,   nullptr, nullptr, &Two8,   nullptr,
    nullptr, nullptr, nullptr, nullptr, &Two14,  &Two15,  nullptr, nullptr, nullptr, nullptr,
    nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr,
    nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, &Two2,
    nullptr, &Two4,   &Two5,   &Two14,  nullptr, nullptr, nullptr, nullptr, nullptr, nullptr,
    nullptr, nullptr, nullptr, nullptr, nullptr, &Two15,  nullptr, nullptr, &Two4,
};

// Gives the picture of one entry, or -1 without a table or outside 0 to entries - 1. The caller
// passes the limit because a two-picture table has twice as many entries as its count.
std::int16_t TableEntry(const ExpressionTable* table, int entry, int entries) {
    if (table == nullptr || entry < 0 || entry >= entries) return -1;
    if (entry < table->listedCount) return table->listed[entry];
    const int last = table->listedCount - 1;
    // Counts on from the last listed picture, not from the first, so an irregular start does not
    // shift the rest.
    return static_cast<std::int16_t>(table->listed[last] + table->step * (entry - last));
}

// Name plates by character, as runs: characters first..last show pictures from `picture` on,
// `step` apart.
struct PlateRun {
    // Both ends are inclusive. A step of 0 gives the whole run one picture.
    std::int16_t first, last, picture, step;
};
// The runs cover characters 1 to 110 without gaps or overlaps. Characters 34 to 37 all show 8240:
// the first three through a step of 0, and 37 as the start of the next run.
constexpr PlateRun PlateRuns[] = {
    {1, 10, 8210, 1},  {11, 22, 8228, 1}, {23, 23, 8264, 0},  {24, 24, 8266, 0},
    {25, 25, 8265, 0}, {26, 26, 8262, 0}, {27, 27, 8260, 0},  {28, 28, 8259, 0},
    {29, 29, 8263, 0}, {30, 30, 8261, 0}, {31, 31, 8258, 0},  {32, 32, 8268, 0},
    {33, 33, 8267, 0}, {34, 36, 8240, 0}, {37, 54, 8240, 1},  {55, 57, 8269, 1},
    {58, 58, 8312, 0}, {59, 98, 8272, 1}, {99, 102, 8313, 1}, {103, 110, 8220, 1},
};

}  // namespace

// Returns -1 for an unknown character, a character without a table or an expression past its
// count, which SetPortraitExpression takes as a sign to leave the portrait alone.
std::int16_t AdvPortraits::ExpressionPicture(std::int16_t character, std::int16_t expression) {
    if (character < 0 || character >= CharacterTableCount) return -1;
    const ExpressionTable* t = SingleTables[character];
    return t ? TableEntry(t, expression, t->count) : std::int16_t{-1};
}

// Left and right halves alternate in the table, so expression e has its left half at entry 2e and
// its right half at 2e + 1. For character 8, expression 3, half 1 is entry 7: 5032 + 7 = 5039.
std::int16_t AdvPortraits::TwoPictureHalf(std::int16_t character, std::int16_t expression,
                                          std::int16_t half) {
    if (character < 0 || character >= CharacterTableCount || half < 0 || half > 1) return -1;
    const ExpressionTable* t = TwoPictureTables[character];
    return t ? TableEntry(t, 2 * expression + half, 2 * t->count) : std::int16_t{-1};
}

// Finds the run that holds the character and steps from its first picture: character 12 gives 8228
// + 1 * (12 - 11) = 8229. Characters outside all runs, such as 0, give -1.
std::int16_t AdvPortraits::NamePlatePicture(std::int16_t character) {
    for (const PlateRun& run : PlateRuns) {
        if (character >= run.first && character <= run.last)
            return static_cast<std::int16_t>(run.picture + run.step * (character - run.first));
    }
    return -1;
}

// Builds four nodes for each portrait: the picture, its right half and a ghost copy of both.
// Everything starts hidden with alpha 0, so a portrait needs both ShowPortrait and an alpha before
// it can be seen.
void AdvPortraits::CreatePortraits() {
    PortraitSlot* slots = block_.portraitSlots;
    auto newNode = [](std::int16_t texture, float originX) {
        const std::int16_t vb = meshManager.NewRectQuad(0, 0, PortraitSide - 1, PortraitSide - 1);
        const std::int16_t node = modelLayer.NewQuad(IndexBufferPool::QuadId, vb, texture);
        modelLayer.SetSize(node, PortraitSide, PortraitSide);
        modelLayer.SetAutoQuad(node, 1);
        modelLayer.SetBlendMode(node, host::gpu::BlendAlpha);
        modelLayer.SetColorOp(node, host::gpu::ColorOpModulate);
        modelLayer.SetOrigin(node, originX, 0);
        modelLayer.Hide(node);
        return node;
    };
    for (std::int16_t i = 0; i < PortraitCount; ++i) {
        PortraitSlot& p = slots[i];
        p.reserved12 = p.expression = p.depth = p.secondHalf = p.ghost = 0;
        // A starting value only; PlacePortraitOnScreen overwrites it with the real position.
        p.screenX = 256.0f * i;
        p.screenY = 0;
        p.texture = pictureCache.CreateBlankVram(PortraitSide, PortraitSide, -1);
        // The texture is what the nodes draw, while the picture is the source behind it.
        // LoadPortraitPicture releases this source when the first expression is loaded.
        p.picture = pictureCache.GetRestoreSource(p.texture);
        p.mainNode = newNode(p.texture, 0);
        // The ghost uses the same texture as the main node, so a new expression shows in both
        // without further work.
        p.ghostNode = newNode(p.texture, 0);
        p.secondTexture = -1;
        // The right half has no texture until SetSecondHalf gives it one. It is placed at the same
        // position as the main node, and only the origin moved by one portrait width puts it
        // beside the left half.
        p.secondNode = newNode(-1, -PortraitSide);
        p.secondGhostNode = newNode(-1, -PortraitSide);
        p.originX = p.originY = 0;
        p.scaleX = p.scaleY = 1;
        p.rotation = 0;
        p.ghostDx = p.ghostDy = 1;
        p.alpha = 0;
        p.shown = 0;
        p.filter = 1;
        p.blend = 2;
    }
    // The ghost copies draw above every portrait: all main halves, all right halves, then the
    // ghosts slot by slot.
    for (std::int16_t i = 0; i < PortraitCount; ++i) modelLayer.Detach(slots[i].secondNode);
    for (std::int16_t i = 0; i < PortraitCount; ++i) modelLayer.MoveTo2DRoot(slots[i].secondNode);
    for (std::int16_t i = 0; i < PortraitCount; ++i) {
        modelLayer.Detach(slots[i].ghostNode);
        modelLayer.MoveTo2DRoot(slots[i].ghostNode);
        modelLayer.Detach(slots[i].secondGhostNode);
        modelLayer.MoveTo2DRoot(slots[i].secondGhostNode);
    }
    // Writes the neutral colour to both slots and nodes, so it must come after the nodes exist.
    TintPortraits(255, 255, 255);
}

// Sixteen plate quads share four textures: slot s uses texture s / 4 and the 64-line band s % 4.
// LoadNamePlate uses the same split, so the two must change together.
void AdvPortraits::CreateNamePlates() {
    for (int t = 0; t < 4; ++t) {
        // Each texture is kept twice: this one and a video copy made from it. The nodes draw the
        // video copy.
        plateTextures_[t] = pictureCache.CreateBlank(PlateTextureSide, PlateTextureSide, -1);
        plateVideoTextures_[t] = pictureCache.MakeVramCopy(plateTextures_[t]);
    }
    for (std::int16_t s = 0; s < AdvSaveBlock::PortraitSlotCount; ++s) {
        const int row = s % 4;
        const float top = 64.0f * row;
        const std::int16_t vb = meshManager.NewRectQuad(0, 0, PlateWidth - 1, PlateHeight - 1);
        if (auto* v = static_cast<std::uint8_t*>(meshManager.Lock(vb))) {
            const float u[4] = {0, 0, 1, 1};
            // The corners run bottom left, top left, bottom right, top right. Slot 6 has row 2 and
            // top 128, so its v goes from 128 / 256 = 0.5 to 191 / 256, which stays inside its own
            // band.
            const float vt[4] = {(top + 63) / PlateTextureSide, top / PlateTextureSide,
                                 (top + 63) / PlateTextureSide, top / PlateTextureSide};
            // Each vertex takes 28 bytes.
            for (int k = 0; k < 4; ++k) MeshManager::SetScreenVertexUv(v + 28 * k, u[k], vt[k]);
            meshManager.Unlock(vb);
        }
        const std::int16_t node =
            modelLayer.NewQuad(IndexBufferPool::QuadId, vb, plateVideoTextures_[s / 4]);
        modelLayer.SetSize(node, PlateWidth, PlateHeight);
        modelLayer.SetAutoQuad(node, 1);
        modelLayer.SetBlendMode(node, host::gpu::BlendAlpha);
        modelLayer.SetOrigin(node, 0, 0);
        modelLayer.Hide(node);
        modelLayer.SetPosition(node, PlateRestX, PlateRestY, 0);
        block_.portraitSlots[s].plateNode = node;
    }
}

// Changes the character and its plate but not the portrait picture; that follows with
// SetPortraitExpression. The height goes back to neutral so that the previous character's lift
// does not carry over.
void AdvPortraits::SetPortraitCharacter(std::int16_t slot, std::int16_t character) {
    PortraitSlot& p = block_.portraitSlots[slot];
    p.character = character;
    p.height = NeutralHeight;
    LoadNamePlate(slot, character);
}

// Draws the character's plate into the slot's band. While skipping, for character -1 or when the
// load fails, the band keeps what it had.
void AdvPortraits::LoadNamePlate(std::int16_t slot, std::int16_t character) {
    if (gameState.ReadSkip() || character == -1) return;
    const std::int16_t picture = pictureCache.LoadPicture(NamePlatePicture(character), -1);
    if (picture < 0) return;
    // Right and bottom are inclusive, hence the - 1.
    const host::gpu::Rect band{0, 0, PlateWidth - 1, PlateHeight - 1};
    const int y = PlateHeight * (slot % 4);
    // Both copies get the plate, so the source and the video texture that is drawn stay alike.
    // Slot 6 writes to texture 1 at y = 128.
    pictureCache.CopyRect(plateTextures_[slot / 4], 0, y, picture, band);
    pictureCache.CopyRect(plateVideoTextures_[slot / 4], 0, y, picture, band);
    // The plate now lives in the bands, so the loaded picture is no longer needed.
    pictureCache.Release(picture);
}

// Replaces the source picture of a portrait texture and returns the new one, which the caller must
// store, since it is passed back as oldPicture and released next time. On a failed load the old
// picture is already released, so the result is -1 and the texture keeps its last image.
std::int16_t AdvPortraits::LoadPortraitPicture(std::int16_t picture, std::int16_t oldPicture,
                                               std::int16_t texture) {
    if (oldPicture != -1) pictureCache.Release(oldPicture);
    std::int16_t loaded = pictureCache.LoadPicture(picture, -1);
    if (loaded < 0) return -1;
    if (pictureCache.Width(loaded) != PortraitSide || pictureCache.Height(loaded) != PortraitSide) {
        // Smaller or larger pictures sit in the top-left corner of a blank 512 x 512 one.
        const std::int16_t fitted = pictureCache.CreateBlank(PortraitSide, PortraitSide,
                                                             pictureCache.SlotOf(loaded)->format);
        // The copy is cut to what both pictures hold: a 400 x 600 picture gives the inclusive
        // rectangle 0, 0, 399, 511.
        const host::gpu::Rect rect{0, 0,
                                   std::min<int>(pictureCache.Width(loaded), PortraitSide) - 1,
                                   std::min<int>(pictureCache.Height(loaded), PortraitSide) - 1};
        pictureCache.CopyRect(fitted, 0, 0, loaded, rect);
        pictureCache.Release(loaded);
        // The fitted picture takes the place of the loaded one, so the caller still owns exactly
        // one picture.
        loaded = fitted;
    }
    pictureCache.CopyTexture(texture, loaded);
    return loaded;
}

// Picks one or two pictures by the slot's secondHalf, so SetSecondHalf has to be called before the
// expression it is meant for. A slot with character -1 is left untouched.
void AdvPortraits::SetPortraitExpression(std::int16_t slot, std::int16_t expression) {
    PortraitSlot& p = block_.portraitSlots[slot];
    if (p.character == -1) return;
    // Recorded before the skip test, so the slot knows the current expression even when no picture
    // is loaded for it.
    p.expression = expression;
    if (gameState.ReadSkip()) return;
    if (p.secondHalf == 0) {
        const std::int16_t picture = ExpressionPicture(p.character, expression);
        // A character without such a picture keeps the one it shows.
        if (picture < 0) return;
        p.picture = LoadPortraitPicture(picture, p.picture, p.texture);
    } else {
        const std::int16_t left = TwoPictureHalf(p.character, expression, 0);
        const std::int16_t right = TwoPictureHalf(p.character, expression, 1);
        // Both halves are looked up before either is loaded, so a missing one cannot leave halves
        // of two expressions side by side.
        if (left < 0 || right < 0) return;
        p.picture = LoadPortraitPicture(left, p.picture, p.texture);
        p.secondPicture = LoadPortraitPicture(right, p.secondPicture, p.secondTexture);
    }
}

// Brings the nodes in line with the visibility and alpha recorded in the slot, for instance after
// ghost mode changes or after RecordAlpha.
void AdvPortraits::ApplyPortraitNodes(std::int16_t slot) {
    PortraitSlot& p = block_.portraitSlots[slot];
    ShowPortrait(slot, p.shown ? 1 : 0);
    SetPortraitAlpha(slot, static_cast<std::uint8_t>(p.alpha));
}

// Showing does not hide a right half that is no longer wanted; only hiding reaches all four nodes.
// Callers that change secondHalf therefore hide first and show again afterwards.
void AdvPortraits::ShowPortrait(std::int16_t slot, std::int16_t on) {
    PortraitSlot& p = block_.portraitSlots[slot];
    p.shown = on;
    if (on) {
        modelLayer.Show(p.mainNode);
        if (p.secondHalf == 1) modelLayer.Show(p.secondNode);
        if (p.ghost == 1) {
            modelLayer.Show(p.ghostNode);
            if (p.secondHalf == 1) modelLayer.Show(p.secondGhostNode);
        } else {
            modelLayer.Hide(p.ghostNode);
            modelLayer.Hide(p.secondGhostNode);
        }
    } else {
        for (std::int16_t node : {p.mainNode, p.secondNode, p.ghostNode, p.secondGhostNode})
            modelLayer.Hide(node);
    }
}

// The ghost gets half the alpha, rounded down: 255 gives 127. Nodes of a half or ghost that is off
// are skipped, so the alpha must be set again once they are turned on.
void AdvPortraits::SetPortraitAlpha(std::int16_t slot, std::uint8_t alpha) {
    PortraitSlot& p = block_.portraitSlots[slot];
    modelLayer.SetAlpha(p.mainNode, alpha);
    if (p.secondHalf == 1) modelLayer.SetAlpha(p.secondNode, alpha);
    if (p.ghost == 1) {
        modelLayer.SetAlpha(p.ghostNode, alpha / 2);
        if (p.secondHalf == 1) modelLayer.SetAlpha(p.secondGhostNode, alpha / 2);
    }
    p.alpha = alpha;
}

// Makes a portrait two pictures wide by borrowing the texture of another portrait slot for its
// right half. Partner -1 means slot + 2, so slot 0 borrows from 2 and slot 1 from 3.
void AdvPortraits::SetSecondHalf(std::int16_t slot, std::int16_t on, std::int16_t partner) {
    PortraitSlot& p = block_.portraitSlots[slot];
    if (partner == -1) partner = static_cast<std::int16_t>(slot + 2);
    const bool wasShown = p.shown != 0;
    // Hidden while the old secondHalf still holds and shown again with the new one; otherwise the
    // right half would stay visible after being turned off.
    if (wasShown) ShowPortrait(slot, 0);
    p.secondHalf = on;
    if (on == 1 && partner >= 0 && partner < PortraitCount) {
        const PortraitSlot& q = block_.portraitSlots[partner];
        // The texture is shared, not copied: a later right half is drawn into the partner's own
        // texture.
        p.secondTexture = q.texture;
        p.secondPicture = q.picture;
        modelLayer.SetTexture(p.secondNode, p.secondTexture);
        modelLayer.SetTexture(p.secondGhostNode, p.secondTexture);
    }
    if (wasShown) ShowPortrait(slot, 1);
    scene_.Background().MoveCamera(0, 0);
}

void AdvPortraits::SetPortraitGhost(std::int16_t slot, std::int16_t on) {
    block_.portraitSlots[slot].ghost = on;
    // Applies alpha as well as visibility, because SetPortraitAlpha passes over the ghost nodes
    // while the ghost is off.
    if (block_.portraitSlots[slot].shown) ApplyPortraitNodes(slot);
}

void AdvPortraits::SetPortraitGhostOffset(std::int16_t slot, std::int16_t dx, std::int16_t dy) {
    block_.portraitSlots[slot].ghostDx = dx;
    block_.portraitSlots[slot].ghostDy = dy;
    scene_.Background().MoveCamera(0, 0);
}

// Takes a position relative to the scene offset and stores the sum. MovePortraitBy adds to that
// sum directly, so the offset is not counted twice.
void AdvPortraits::SetPortraitPosition(std::int16_t slot, std::int16_t x, std::int16_t y) {
    block_.portraitSlots[slot].x = ClampedSum(x, block_.sceneOffsetX);
    block_.portraitSlots[slot].y = ClampedSum(y, block_.sceneOffsetY);
    scene_.Background().MoveCamera(0, 0);
}

void AdvPortraits::MovePortraitBy(std::int16_t slot, std::int16_t dx, std::int16_t dy) {
    PortraitSlot& p = block_.portraitSlots[slot];
    p.x = ClampedSum(p.x, dx);
    p.y = ClampedSum(p.y, dy);
    scene_.Background().MoveCamera(0, 0);
}

// Turns a screen position into the scene position that PlacePortrait would project back to it,
// leaving out origin and height. At depth 2 with cameraX 10, sx 300 gives 300 / 3 + 10 = 110, and
// back (110 - 10) * 3 = 300. The fraction is cut off, and the slot's depth must be set beforehand.
void AdvPortraits::PlacePortraitInDepth(std::int16_t slot, std::int16_t sx, std::int16_t sy) {
    PortraitSlot& p = block_.portraitSlots[slot];
    p.x = static_cast<std::int32_t>(sx / (p.depth * 0.5f + 2.0f) + block_.cameraX);
    p.y = static_cast<std::int32_t>(sy / (p.depth * 0.3f + 1.5f) + block_.cameraY);
    scene_.Background().MoveCamera(0, 0);
}

// Moves nothing by itself; the new depth counts from the next PlacePortrait on.
void AdvPortraits::SetPortraitDepth(std::int16_t slot, std::int16_t depth) {
    PortraitSlot& p = block_.portraitSlots[slot];
    const bool wasShown = p.shown != 0;
    if (wasShown) ShowPortrait(slot, 0);
    p.depth = depth;
    if (wasShown) ShowPortrait(slot, 1);
}

void AdvPortraits::SetPortraitHeight(std::int16_t slot, std::int16_t height) {
    block_.portraitSlots[slot].height = height;
}

void AdvPortraits::SetPortraitOrigin(std::int16_t slot, float x, float y) {
    PortraitSlot& p = block_.portraitSlots[slot];
    p.originX = x;
    p.originY = y;
    modelLayer.SetOrigin(p.mainNode, x, y);
    modelLayer.SetOrigin(p.ghostNode, x, y);
    // Main and right half share one pivot on screen, so the wide portrait scales and turns as one
    // picture. With x = 256 the right half gets 256 - 512 = -256.
    modelLayer.SetOrigin(p.secondNode, x - PortraitSide, y);
    modelLayer.SetOrigin(p.secondGhostNode, x - PortraitSide, y);
    scene_.Background().MoveCamera(0, 0);
}

// Scale, rotation, filter and blend mode go to the main and right nodes only, while origin and
// tint reach the ghosts too.
void AdvPortraits::SetPortraitScale(std::int16_t slot, float sx, float sy) {
    PortraitSlot& p = block_.portraitSlots[slot];
    p.scaleX = sx;
    p.scaleY = sy;
    modelLayer.SetScale(p.mainNode, sx, sy, 1);
    modelLayer.SetScale(p.secondNode, sx, sy, 1);
}

void AdvPortraits::AddPortraitScale(std::int16_t slot, float dsx, float dsy) {
    const PortraitSlot& p = block_.portraitSlots[slot];
    // The change is added, not multiplied: 1.0 and 0.25 give 1.25.
    SetPortraitScale(slot, p.scaleX + dsx, p.scaleY + dsy);
}

void AdvPortraits::SetPortraitRotation(std::int16_t slot, float degrees) {
    PortraitSlot& p = block_.portraitSlots[slot];
    p.rotation = degrees;
    modelLayer.SetRotation(p.mainNode, 0, 0, degrees);
    modelLayer.SetRotation(p.secondNode, 0, 0, degrees);
}

void AdvPortraits::AddPortraitRotation(std::int16_t slot, float degrees) {
    SetPortraitRotation(slot, block_.portraitSlots[slot].rotation + degrees);
}

void AdvPortraits::SetPortraitFilter(std::int16_t slot, std::int16_t mode) {
    PortraitSlot& p = block_.portraitSlots[slot];
    p.filter = mode;
    modelLayer.SetFilter(p.mainNode, mode);
    modelLayer.SetFilter(p.secondNode, mode);
}

void AdvPortraits::SetPortraitBlend(std::int16_t slot, std::int16_t mode) {
    PortraitSlot& p = block_.portraitSlots[slot];
    p.blend = mode;
    modelLayer.SetBlendMode(p.mainNode, mode);
    modelLayer.SetBlendMode(p.secondNode, mode);
}

void AdvPortraits::TintPortraits(std::uint8_t r, std::uint8_t g, std::uint8_t b) {
    for (int i = 0; i < PortraitCount; ++i) {
        PortraitSlot& p = block_.portraitSlots[i];
        p.tint[0] = r;
        p.tint[1] = g;
        p.tint[2] = b;
        for (std::int16_t node : {p.mainNode, p.secondNode, p.ghostNode, p.secondGhostNode})
            modelLayer.SetColor(node, r, g, b);
    }
}

// Projects the slot's scene position onto the screen: the distance from the camera is multiplied
// by a factor that grows with depth, 2.0 across and 1.5 down at depth 0, 3.0 and 2.1 at depth 2.
void AdvPortraits::PlacePortrait(std::int16_t slot) {
    const PortraitSlot& p = block_.portraitSlots[slot];
    // Multiplies before dividing to keep precision in whole numbers: 10 above neutral gives 5120 /
    // 160 = 32. The lift is taken off before the depth factor, so at depth 0 it raises the
    // portrait by 32 * 1.5 = 48.
    const int lift = (p.height - NeutralHeight) * 512 / 160;
    const float x =
        (static_cast<float>(p.x) - block_.cameraX) * (p.depth * 0.5f + 2.0f) + p.originX;
    const float y = (static_cast<float>(p.y) - block_.cameraY - static_cast<float>(lift)) *
                        (p.depth * 0.3f + 1.5f) +
                    p.originY;
    PlacePortraitOnScreen(slot, x, y);
}

void AdvPortraits::PlacePortraitOnScreen(std::int16_t slot, float x, float y) {
    PortraitSlot& p = block_.portraitSlots[slot];
    if (p.ghost == 1) {
        // Halved as floats, since in whole numbers the starting offset of 1 would become 0. The
        // picture and its ghost move apart by equal amounts around x, y.
        const float hx = static_cast<float>(p.ghostDx) / 2, hy = static_cast<float>(p.ghostDy) / 2;
        modelLayer.SetPosition(p.mainNode, x - hx, y - hy, 0);
        modelLayer.SetPosition(p.secondNode, x - hx, y - hy, 0);
        modelLayer.SetPosition(p.ghostNode, x + hx, y + hy, 0);
        modelLayer.SetPosition(p.secondGhostNode, x + hx, y + hy, 0);
    } else {
        modelLayer.SetPosition(p.mainNode, x, y, 0);
        modelLayer.SetPosition(p.secondNode, x, y, 0);
    }
    // Keeps the middle position without the ghost offset, so it is the same whether the ghost is
    // on or off.
    p.screenX = x;
    p.screenY = y;
}

// Only remembers the slot and hides the plates; the new speaker's plate appears with
// ShowNamePlate. The slot is not checked until then.
void AdvPortraits::SelectSpeaker(std::int16_t slot) {
    for (const PortraitSlot& p : block_.portraitSlots) modelLayer.Hide(p.plateNode);
    speakerSlot_ = slot;
}

void AdvPortraits::ShowNamePlate() {
    for (PortraitSlot& p : block_.portraitSlots) {
        modelLayer.Hide(p.plateNode);
        p.plateShown = 0;
    }
    if (speakerSlot_ < 0 || speakerSlot_ >= AdvSaveBlock::PortraitSlotCount) return;
    PortraitSlot& speaker = block_.portraitSlots[speakerSlot_];
    modelLayer.Show(speaker.plateNode);
    // The plate slides in when text is neither skipped nor instant; a parked window makes it slide
    // in either case.
    const bool slide = (gameState.SkipFlag() == 0 && messageWindow.InstantText() == 0) ||
                       scene_.Interpreter().WindowParked();
    if (slide) {
        // A new slide replaces one that still runs.
        if (plateSlideRunning_ && plateSlideTask_ >= 0) taskScheduler.RemoveAt(plateSlideTask_);
        plateSlideRunning_ = 0;
        // Moved to the start at once, because the task sets its first position only when it runs.
        PlaceNamePlates(PlateSlideStartX, PlateRestY);
        plateSlideTask_ = taskScheduler.CreateTask<NamePlateSlideTask>(
            NamePlateSlideTaskProc, NamePlateSlideTask{&scene_, 0, PlateSlideStartX});
        if (plateSlideTask_ >= 0) {
            plateSlideRunning_ = 1;
        } else {
            // Without a task nothing would bring the plate in, so it goes straight to its resting
            // place.
            PlaceNamePlates(PlateRestX, PlateRestY);
        }
    } else {
        PlaceNamePlates(PlateRestX, PlateRestY);
    }
    speaker.plateShown = 1;
    namePlateShown_ = 1;
}

void AdvPortraits::HideNamePlates() {
    for (PortraitSlot& p : block_.portraitSlots) {
        modelLayer.Hide(p.plateNode);
        p.plateShown = 0;
    }
    namePlateShown_ = 0;
}

// Moves all sixteen plates together, so whichever is visible is in the right place. The position
// is remembered without the shake, which keeps repeated shakes from adding up.
void AdvPortraits::PlaceNamePlates(std::int16_t x, std::int16_t y) {
    for (const PortraitSlot& p : block_.portraitSlots)
        modelLayer.SetPosition(p.plateNode, static_cast<float>(x + plateShakeX_),
                               static_cast<float>(y + plateShakeY_), 0);
    namePlateX_ = x;
    namePlateY_ = y;
}

void AdvPortraits::SetNamePlateShake(std::int16_t dx, std::int16_t dy) {
    plateShakeX_ = dx;
    plateShakeY_ = dy;
    // Places the plates again from the remembered position, so a shake can run during the slide,
    // and an offset of 0, 0 brings them back exactly.
    PlaceNamePlates(namePlateX_, namePlateY_);
}

namespace {

void NamePlateSlideTaskProc() {
    auto* slide = taskScheduler.CurrentData<NamePlateSlideTask>();
    if (slide == nullptr) return;
    AdvScene& scene = *slide->owner;
    const std::int16_t n = ++slide->frame;
    // The step shrinks by 2 each frame: +28 to -180, then +26 to -154, down to +4 in frame 13,
    // where the sum of 208 reaches 0.
    slide->x = static_cast<std::int16_t>(slide->x + 30 - 2 * n);
    if (n < PlateSlideFrames) {
        scene.Portraits().PlaceNamePlates(slide->x, AdvPortraits::PlateRestY);
        return;
    }
    // Clears the scene's record of the task before the task ends, so that a later ShowNamePlate
    // does not remove a task that is already gone.
    scene.Portraits().EndPlateSlide();
    taskScheduler.KillCurrent();
}

}  // namespace

// The last frame uses the resting position itself instead of the computed x.
void AdvPortraits::EndPlateSlide() {
    PlaceNamePlates(PlateRestX, PlateRestY);
    plateSlideRunning_ = 0;
    plateSlideTask_ = -1;
}

// Refers to the slot in the save block itself, so later changes show through it. The index is not
// checked.
const PortraitSlot& AdvPortraits::Slot(std::int16_t slot) const {
    return block_.portraitSlots[slot];
}

// Stores the value without touching the nodes; they follow with ApplyPortraitNodes or
// SetPortraitAlpha.
void AdvPortraits::RecordAlpha(std::int16_t slot, std::int16_t alpha) {
    block_.portraitSlots[slot].alpha = alpha;
}

// The nodes keep their scale until SetPortraitScale runs, but AddPortraitScale already counts from
// the values stored here.
void AdvPortraits::RecordScale(std::int16_t slot, float sx, float sy) {
    block_.portraitSlots[slot].scaleX = sx;
    block_.portraitSlots[slot].scaleY = sy;
}
