// The message window task: set-up, typing of the message and the wait cursor.
#include "scenario/MessageWindowTask.h"

#include <algorithm>

#include "engine/TaskScheduler.h"
#include "engine/render/IndexBufferPool.h"
#include "engine/render/MeshManager.h"
#include "engine/render/ModelLayer.h"
#include "engine/render/PictureCache.h"
#include "engine/render/RenderDevice.h"
#include "game/GameState.h"
#include "host/gpu/Device.h"
#include "host/gpu/GpuTypes.h"
#include "scenario/MessageWindowQuads.h"

namespace {

constexpr std::uint32_t GlyphColour = 0xFFFFFF;
constexpr int LinePitch = 22;
constexpr int CharacterPitch = 20;

// The alpha of vertex v of a character q steps behind the typing head: the character fades
// in as a diagonal from its bottom-left to its top-right corner.
std::uint8_t FadeAlpha(int q, int v, float frac) {
    // Corner 0 runs one step ahead of the character and corner 3 one step behind, at 64 alpha a
    // step. With frac 32.1, a character at q = 1 gets 160 at the bottom left, 96 at the next two
    // corners and 32 at the top right.
    int e = v == 0 ? q + 1 : v == 3 ? q - 1 : q;
    if (e > 3) return 255;
    if (q == 0 && v == 3) return 0;
    // A very slow speed would carry the last step past 255.
    return static_cast<std::uint8_t>(
        std::clamp(static_cast<int>(static_cast<float>(e) * 64 + frac), 0, 255));
}

void SetCharacterAlphas(std::uint8_t* layers[2], int character, int q, float frac) {
    for (int layer = 0; layer < 2; ++layer) {
        if (!layers[layer]) continue;
        for (int v = 0; v < 4; ++v)
            MeshManager::SetScreenVertexAlpha(QuadVertex(layers[layer], character, v),
                                              FadeAlpha(q, v, frac));
    }
}

}  // namespace

// ---- set-up ----

void MessageWindowTask::Setup(std::int16_t x, std::int16_t y, std::int16_t w, std::int16_t lines) {
    // The glyph format and the player's text options.
    glyphFormat = static_cast<std::uint32_t>(
        gameState.UsesSixteenBitTextures() ? host::gpu::FormatA4R4G4B4 : gameState.TextureFormat());
    if (glyphFormat == 0) glyphFormat = static_cast<std::uint32_t>(pictureCache.GameFormat());
    showAllRequest = 0;
    backlogScroll = 0;
    backlogOpen = 0;
    head = 0;
    frameInStep = 0;
    backlog = gameState.GetBacklog();
    shadow = gameState.TextShadow();
    instantText = gameState.TextAtOnce();
    SetSpeed(gameState.TextSpeed());

    // The window has at most three lines, and three lines must fit one glyph texture.
    originX = x;
    originY = y;
    width = w;
    lineCount = std::clamp<std::int16_t>(lines, 0, MessageRecordLines);
    cellSize = GlyphCell;
    glyphWidth = glyphHeight = GlyphTextureSize;
    choiceX = choiceY = 128;
    choiceState = ChoiceNone;
    windowX = windowY = 0;
    waitCursorTask = -1;
    cellsPerLine = static_cast<std::int16_t>(std::clamp(w / GlyphCell, 1, MaxCellsPerLine));
    choiceRowCells = static_cast<std::int16_t>((GlyphTextureSize / GlyphCell) *
                                               (GlyphTextureSize / GlyphCell) / 4);

    // The glyph textures, each with a system-memory copy to draw into.
    for (int t = 0; t < GlyphTextures; ++t) {
        videoTextures[t] =
            pictureCache.CreateTexture(static_cast<std::int32_t>(glyphFormat), GlyphTextureSize,
                                       GlyphTextureSize, host::gpu::PoolVideo);
        systemTextures[t] = pictureCache.CreateBlank(GlyphTextureSize, GlyphTextureSize,
                                                     static_cast<std::int32_t>(glyphFormat));
        pictureCache.CopyTexture(videoTextures[t], systemTextures[t]);
    }

    // Quad k of line j at the origin; kept until the first MoveTo.
    std::int16_t indexBuffer = indexBufferPool.NewQuadList(cellsPerLine);
    // Lines past lineCount keep this -1, for which LockNode returns null.
    for (auto& nodes : lineNodes) nodes[0] = nodes[1] = -1;
    for (int layer = 0; layer < 2; ++layer) {
        std::uint32_t colour = layer == 0 ? ShadowColour : TextColour;
        float shift = layer == 0 ? 1.0f : 0.0f;
        for (int j = 0; j < lineCount; ++j) {
            // Line j owns the cells from j * cellsPerLine on, where DrawMessage puts its
            // characters; shadow and text share them.
            std::int16_t vb = NewCellQuads(cellsPerLine, j * cellsPerLine, colour);
            if (auto* v = static_cast<std::uint8_t*>(meshManager.Lock(vb))) {
                for (int k = 0; k < cellsPerLine; ++k) {
                    float left = static_cast<float>(x + CharacterPitch * k) + shift;
                    float top = static_cast<float>(y + LinePitch * j) + shift;
                    SetQuadCorners(QuadVertex(v, k, 0), left - 1, top - 1, left + 20, top + 20);
                }
                meshManager.Unlock(vb);
            }
            std::int16_t node = modelLayer.NewQuad(indexBuffer, vb, videoTextures[0]);
            modelLayer.SetBlendMode(node, host::gpu::BlendAlpha);
            modelLayer.SetColorOp(node, host::gpu::ColorOpModulateAlike);
            lineNodes[j][layer] = node;
        }
    }

    // No text yet.
    verticesPerLine = static_cast<std::int16_t>(cellsPerLine * 4);
    textState = TextIdle;
    lineChars = 0;
    currentLine = 0;
    waitFlag = 0;
    current = MessageRecord{};

    // The backlog view, the choice window and the wait cursor.
    BuildBacklogView();
    // Comes after the texture loop and the setting of choiceX and choiceY, because it uses both.
    BuildChoiceWindow();
    waitCursorNode = modelLayer.NewSpriteFromPicture(WaitCursorPicture);
    modelLayer.SetAutoQuad(waitCursorNode, 1);
    modelLayer.SetBlendMode(waitCursorNode, host::gpu::BlendAlpha);
    modelLayer.Hide(waitCursorNode);
}

// The number of frames the typing head stays on one character, so a larger value types more
// slowly. It is at least 1 because TypeStep divides by it.
void MessageWindowTask::SetSpeed(std::int16_t n) {
    speed = n < 1 ? std::int16_t{1} : n;
}

int MessageWindowTask::VisibleChars(const MessageLine& line) const {
    return std::clamp<int>(line.chars, 0, cellsPerLine);
}

void MessageWindowTask::ShowLineNodes(int line) {
    if (line < 0 || line >= MessageRecordLines) return;
    modelLayer.Show(lineNodes[line][1]);
    if (shadow) modelLayer.Show(lineNodes[line][0]);
}

// ---- messages ----

void MessageWindowTask::StartMessage(const MessageRecord& record, bool append) {
    // Comes before the read-skip test, so that skipped messages reach the backlog too.
    if (append) AppendBacklog(record);
    current = record;
    current.lineCount = std::clamp<std::int16_t>(current.lineCount, 0, MessageRecordLines);
    // The read-skip shows nothing: the glyphs stay until the skip ends and redraws.
    if (gameState.ReadSkip()) return;
    for (int j = 0; j < lineCount; ++j) {
        for (int layer = 0; layer < 2; ++layer) {
            // With alpha left over from the last message, the new glyphs would appear at once
            // instead of being typed. Typing itself begins with StartLine, not here.
            SetAllAlphas(lineNodes[j][layer], 0);
            modelLayer.Hide(lineNodes[j][layer]);
        }
    }
    currentLine = 0;
    DrawMessage();
}

void MessageWindowTask::DrawGlyph(std::uint16_t code, int cell, std::int16_t texture) {
    if (cell < 0 || cell >= GlyphCellCount) return;
    if (code == 0) code = FullWidthBlank;
    pictureCache.DrawGlyph(code, GlyphCell, GlyphColour, texture,
                           GlyphCell * (cell % GlyphCellsPerRow),
                           GlyphCell * (cell / GlyphCellsPerRow));
}

// The lines are drawn up front, with blanks in unused cells to wipe older glyphs; typing then
// merely raises vertex alphas. Lines past the message's count keep their old glyphs, unseen
// because StartMessage has zeroed their alpha.
void MessageWindowTask::DrawMessage() {
    if (renderDevice) renderDevice->BeginScene();
    const int n = cellsPerLine;
    for (int j = 0; j < current.lineCount && j < MessageRecordLines; ++j) {
        const MessageLine& line = current.lines[j];
        const int chars = VisibleChars(line);
        for (int k = 0; k < n; ++k)
            DrawGlyph(k < chars ? CharacterCode(line, k) : FullWidthBlank, j * n + k,
                      systemTextures[0]);
    }
    if (renderDevice) renderDevice->EndScene();
    pictureCache.CopyTexture(videoTextures[0], systemTextures[0]);
    for (auto& nodes : lineNodes) {
        modelLayer.SetTexture(nodes[0], videoTextures[0]);
        modelLayer.SetTexture(nodes[1], videoTextures[0]);
    }
}

// A number outside the message counts as an empty line. StepText calls this for the lines that
// follow, so the first line needs a call of its own.
void MessageWindowTask::StartLine(std::int16_t n) {
    lineChars = static_cast<std::int16_t>(
        n >= 0 && n < current.lineCount ? VisibleChars(current.lines[n]) : 0);
    currentLine = n;
    head = 0;
    frameInStep = 0;
    ShowLineNodes(n);
    textState = TextLineStarted;
}

void MessageWindowTask::Step() {
    StepText();
    StepChoice();
}

// A line goes from TextLineStarted through TextTyping to TextLineDone, by way of TextWaiting if it
// is a stop line, and then the next line starts or the text ends in TextComplete. That state lasts
// one step before TextIdle, so it has to be read between two steps. The fall-through lets a line
// type on its first frame.
void MessageWindowTask::StepText() {
    switch (textState) {
        case TextLineStarted:
            textState = TextTyping;
            [[fallthrough]];
        case TextTyping:
            // Showing everything leads straight to TextComplete, so stop lines do not wait in this
            // case. The request is used up; instantText stays in force.
            if (instantText == 1 || showAllRequest) {
                ShowAllLines();
                showAllRequest = 0;
            } else {
                TypeStep();
            }
            break;
        case TextLineDone:
            if (currentLine + 1 < current.lineCount)
                StartLine(static_cast<std::int16_t>(currentLine + 1));
            else
                textState = TextComplete;
            break;
        case TextWaiting:
            if (waitFlag == 0) textState = TextLineDone;
            break;
        case TextComplete:
            textState = TextIdle;
            break;
        default:
            break;
    }
}

// Sets the alphas of the head character and up to five behind it, then moves the head on after
// speed frames, or after each frame while the skip flag is 1. Lines past the window's lineCount
// have no quads to change but still take their typing time.
void MessageWindowTask::TypeStep() {
    const bool lineExists = currentLine >= 0 && currentLine < MessageRecordLines;
    std::uint8_t* layers[2] = {nullptr, nullptr};
    if (lineExists && currentLine < lineCount) {
        for (int layer = 0; layer < 2; ++layer)
            layers[layer] = LockNode(lineNodes[currentLine][layer]);
    }
    // The part of the current step already done, in the 64 alpha units of a whole step: speed 4
    // and frameInStep 2 give 32.1. The fade thus runs on evenly when the head moves and q grows by
    // one.
    const float frac = static_cast<float>(frameInStep) * 64.0f / static_cast<float>(speed) + 0.1f;
    // At q = 5 corner 3 first reaches e = 4 and so 255; a shorter loop would leave top-right
    // corners dim.
    for (int q = 0; q <= 5; ++q) {
        const int i = head - q;
        if (i >= lineChars) continue;
        if (i < 0) {
            // Places before the line's start belong to the tail of the previous line, which may
            // still be fading. One call covers that whole tail, hence the break.
            FadePreviousLine(head + 1, frac);
            break;
        }
        SetCharacterAlphas(layers, i, q, frac);
    }
    if (lineExists && currentLine < lineCount) {
        for (int layer = 0; layer < 2; ++layer)
            if (layers[layer]) UnlockNode(lineNodes[currentLine][layer]);
    }

    ++frameInStep;
    if (frameInStep >= speed || gameState.SkipFlag() == 1) {
        ++head;
        frameInStep = 0;
    }
    const std::int16_t stop = lineExists ? current.lines[currentLine].stop : std::int16_t{0};
    // An ordinary line leaves its unfinished tail to the next one. A stop line has to wait and the
    // last line has no successor, so these run six more steps to finish their own fade: ten
    // characters end at head 17 instead of 11.
    const int last = stop == 1 || currentLine == current.lineCount - 1 ? 1 : 0;
    if (head > lineChars + 6 * last) {
        head = 0;
        if (stop == 1) {
            textState = TextWaiting;
            waitFlag = 1;
        } else {
            textState = TextLineDone;
        }
    }
}

// Carries on the previous line's fade as if its head had never stopped. Ten characters ended at
// head 11; head 0 of the new line arrives as virtualHead 1, and 10 + 1 = 11 again, so the last
// character continues at q = 2. A stop line has already finished its fade.
void MessageWindowTask::FadePreviousLine(int virtualHead, float frac) {
    const int previous = currentLine - 1;
    if (previous < 0 || previous >= MessageRecordLines || previous >= lineCount) return;
    const MessageLine& line = current.lines[previous];
    if (line.stop == 1) return;
    const int c = VisibleChars(line);
    std::uint8_t* layers[2] = {LockNode(lineNodes[previous][0]), LockNode(lineNodes[previous][1])};
    for (int q = 0; q <= 5; ++q) {
        const int i = c + virtualHead - q;
        if (i < 0) break;
        if (i < c) SetCharacterAlphas(layers, i, q, frac);
    }
    for (int layer = 0; layer < 2; ++layer)
        if (layers[layer]) UnlockNode(lineNodes[previous][layer]);
}

void MessageWindowTask::ShowAllLines() {
    for (int j = 0; j < current.lineCount && j < lineCount; ++j) {
        const int chars = VisibleChars(current.lines[j]);
        for (int layer = 0; layer < 2; ++layer) {
            std::uint8_t* v = LockNode(lineNodes[j][layer]);
            if (!v) continue;
            for (int k = 0; k < chars; ++k)
                for (int corner = 0; corner < 4; ++corner)
                    MeshManager::SetScreenVertexAlpha(QuadVertex(v, k, corner), 255);
            UnlockNode(lineNodes[j][layer]);
        }
        ShowLineNodes(j);
    }
    textState = TextComplete;
}

// The text vanishes through alpha while its nodes stay shown. The stored message is kept, and the
// choice window is not touched.
void MessageWindowTask::Reset() {
    for (int j = 0; j < lineCount; ++j) {
        SetAllAlphas(lineNodes[j][0], 0);
        SetAllAlphas(lineNodes[j][1], 0);
        modelLayer.Show(lineNodes[j][1]);
        if (shadow)
            modelLayer.Show(lineNodes[j][0]);
        else
            modelLayer.Hide(lineNodes[j][0]);
    }
    textState = TextIdle;
}

// Rewrites corner positions and leaves the alphas alone, so a move in mid-typing keeps the fade.
// windowX and windowY must be kept current because the wait cursor's task reads them on each run.
void MessageWindowTask::MoveTo(std::int16_t x, std::int16_t y) {
    for (int j = 0; j < lineCount; ++j) {
        for (int layer = 0; layer < 2; ++layer) {
            std::uint8_t* v = LockNode(lineNodes[j][layer]);
            if (!v) continue;
            const float shift = layer == 0 ? 1.0f : 0.0f;
            for (int k = 0; k < cellsPerLine; ++k) {
                const float left = static_cast<float>(x + CharacterPitch * k) - 0.5f + shift;
                const float top = static_cast<float>(y + LinePitch * j) - 0.5f + shift;
                SetQuadCorners(QuadVertex(v, k, 0), left, top, left + 20, top + 20);
            }
            UnlockNode(lineNodes[j][layer]);
        }
    }
    windowX = x;
    windowY = y;
    // Right of the last cell column and level with the bottom line: 20 cells and three lines give
    // x + 400 and y + 52.
    modelLayer.SetPosition(waitCursorNode, static_cast<float>(x + cellsPerLine * CharacterPitch),
                           static_cast<float>(y + lineCount * 20 - 8), 0);
}

// ---- wait cursor ----

void MessageWindowTask::StartWaitCursor() {
    // A stop line starts the cursor again without stopping it; one bobbing task is enough.
    if (waitCursorTask >= 0 && taskScheduler.ProcOf(waitCursorTask) == WaitCursorTaskProc)
        taskScheduler.RemoveAt(waitCursorTask);
    waitCursorTask = -1;
    std::int16_t id = taskScheduler.CreateTask<WaitCursorTask>(WaitCursorTaskProc);
    if (id < 0) return;
    auto* cursor = taskScheduler.Data<WaitCursorTask>(id);
    // The task holds a bare pointer to this window, so the cursor has to be stopped before the
    // window goes away.
    cursor->owner = this;
    cursor->offsetX = static_cast<std::int16_t>(cellsPerLine * CharacterPitch);
    cursor->offsetY = static_cast<std::int16_t>(lineCount * 20 - 8);
    cursor->node = waitCursorNode;
    cursor->counter = 0;
    modelLayer.Show(waitCursorNode);
    waitCursorTask = id;
}

// The task's place may have passed to another task, so it is removed only while it still runs
// WaitCursorTaskProc.
void MessageWindowTask::StopWaitCursor() {
    if (waitCursorTask < 0) return;
    modelLayer.Hide(waitCursorNode);
    if (taskScheduler.ProcOf(waitCursorTask) == WaitCursorTaskProc)
        taskScheduler.RemoveAt(waitCursorTask);
    waitCursorTask = -1;
}

void WaitCursorTaskProc() {
    auto* cursor = taskScheduler.CurrentData<WaitCursorTask>();
    if (!cursor || !cursor->owner) return;
    const MessageWindowTask& owner = *cursor->owner;
    // Starting from the owner's position on each run makes the cursor follow MoveTo. It sinks half
    // a pixel a run and jumps back after 16: with windowY 100 and offsetY 52, counter 0 gives 144
    // and counter 15 gives 151.5.
    modelLayer.SetPosition(
        cursor->node, owner.windowX + cursor->offsetX,
        owner.windowY + cursor->offsetY - 8 + static_cast<float>(cursor->counter % 16) * 0.5f, 0);
    cursor->counter = static_cast<std::int16_t>((cursor->counter + 1) % 16);
}
