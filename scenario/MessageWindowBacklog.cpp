// The backlog view of the message window task: six past messages a page, drawn into the
// window's four glyph textures, voiced rows in cyan.
#include <algorithm>

#include "engine/render/IndexBufferPool.h"
#include "engine/render/MeshManager.h"
#include "engine/render/ModelLayer.h"
#include "engine/render/PictureCache.h"
#include "engine/render/RenderDevice.h"
#include "game/Backlog.h"
#include "host/gpu/Device.h"
#include "host/gpu/GpuTypes.h"
#include "scenario/MessageWindowQuads.h"
#include "scenario/MessageWindowTask.h"
#include "ui/UiServices.h"

namespace {

// 22 pixels between the lines of an entry, 74 between entries.
constexpr int ViewLinePitch = 22;
// Three lines at a pitch of 22 take up 66 pixels, which leaves 8 more between one entry and the
// next.
constexpr int ViewRowPitch = 74;
// The scroll of the page that starts at the oldest of 400 entries.
constexpr int MaxWrappedScroll = Backlog::Capacity - BacklogViewRows;

}  // namespace

// Whole lines only: cells left over at the end of a texture stay unused, so no line is split
// between two textures.
int MessageWindowTask::ViewLinesPerTexture() const {
    return GlyphCellCount / cellsPerLine;
}

// Fills the textures in order. If the view had 18 lines and a texture held 8, the four textures
// would get 8, 8, 2 and 0; the clamp turns the negative rest into 0.
int MessageWindowTask::ViewLinesIn(int texture) const {
    const int perTexture = ViewLinesPerTexture();
    return std::clamp(BacklogViewLines - texture * perTexture, 0, perTexture);
}

// Makes two hidden nodes for each texture in use, layer 0 for the shadow and layer 1 for the text.
// Both draw from the same video texture and differ in colour and, after MoveBacklogView, in
// position.
void MessageWindowTask::BuildBacklogView() {
    std::int16_t indexBuffers[GlyphTextures];
    for (int t = 0; t < GlyphTextures; ++t) {
        const int lines = ViewLinesIn(t);
        // A texture with as many lines as the one before shares its index buffer, as the quads are
        // numbered alike. With 8, 8, 2 and 0 lines, two buffers are made.
        indexBuffers[t] = t > 0 && ViewLinesIn(t - 1) == lines ? indexBuffers[t - 1]
                          : lines > 0 ? indexBufferPool.NewQuadList(lines * cellsPerLine)
                                      : std::int16_t{-1};
        for (int layer = 0; layer < 2; ++layer) {
            // Marks an unused texture, which gets no node.
            viewNodes[t][layer] = -1;
            if (lines == 0) continue;
            std::int16_t vb =
                NewCellQuads(lines * cellsPerLine, 0, layer == 0 ? ShadowColour : TextColour);
            std::int16_t node = modelLayer.NewQuad(indexBuffers[t], vb, videoTextures[t]);
            modelLayer.SetBlendMode(node, host::gpu::BlendAlpha);
            modelLayer.SetColorOp(node, host::gpu::ColorOpModulateAlike);
            modelLayer.Hide(node);
            viewNodes[t][layer] = node;
        }
    }
    MoveBacklogView(0, 0);
}

// Rewrites the corners of the view's cells for a new origin. The shadow layer lies one pixel to
// the right and below the text.
void MessageWindowTask::MoveBacklogView(std::int16_t x, std::int16_t y) {
    const int perTexture = ViewLinesPerTexture();
    for (int t = 0; t < GlyphTextures; ++t) {
        for (int layer = 0; layer < 2; ++layer) {
            std::uint8_t* v = LockNode(viewNodes[t][layer]);
            if (!v) continue;
            const float shift = layer == 0 ? 1.0f : 0.0f;
            for (int m = 0; m < ViewLinesIn(t); ++m) {
                const int h = t * perTexture + m;
                const int row = h / MessageRecordLines, line = h % MessageRecordLines;
                // Lines the window itself does not have are not placed.
                if (line >= lineCount) continue;
                for (int k = 0; k < cellsPerLine; ++k) {
                    const float left = static_cast<float>(x + 20 * k) - 0.5f + shift;
                    const float top =
                        static_cast<float>(y + ViewRowPitch * row + ViewLinePitch * line) - 0.5f +
                        shift;
                    SetQuadCorners(QuadVertex(v, m * cellsPerLine + k, 0), left, top, left + 20,
                                   top + 20);
                }
            }
            UnlockNode(viewNodes[t][layer]);
        }
    }
}

void MessageWindowTask::AppendBacklog(const MessageRecord& record) {
    if (backlog) backlog->Append(record);
}

// Typing text or an active choice blocks the view. Opening and closing both ask this first and are
// silently ignored when it fails.
bool MessageWindowTask::CanToggleBacklog() const {
    return (textState == TextIdle || textState == TextWaiting) && choiceState == ChoiceNone;
}

// Starts at the newest page. The page is drawn into the textures that the message lines use too,
// so the line nodes are hidden; otherwise they would show pieces of the backlog.
void MessageWindowTask::OpenBacklog() {
    if (!CanToggleBacklog()) return;
    backlogOpen = 1;
    backlogScroll = 0;
    DrawBacklogPage();
    for (auto& nodes : lineNodes) {
        modelLayer.Hide(nodes[0]);
        modelLayer.Hide(nodes[1]);
    }
    for (auto& nodes : viewNodes) {
        modelLayer.Show(nodes[1]);
        // The shadow layer follows the window's shadow setting as it is at opening.
        if (shadow) modelLayer.Show(nodes[0]);
    }
}

void MessageWindowTask::CloseBacklog() {
    if (!CanToggleBacklog()) return;
    backlogOpen = 0;
    // The backlog page has overwritten the glyph textures, so the message is drawn again before
    // its nodes come back.
    DrawMessage();
    for (int j = 0; j < lineCount; ++j) ShowLineNodes(j);
    for (auto& nodes : viewNodes) {
        modelLayer.Hide(nodes[0]);
        modelLayer.Hide(nodes[1]);
    }
}

// The entry in the top row, counted back from the head. In a wrapped store with head 3 and scroll
// 0, 3 - 0 - 6 = -3 wraps to 397, and the page runs 397, 398, 399, 0, 1, 2. In an unwrapped store
// nothing lies before entry 0, so the page starts there.
int MessageWindowTask::PageStart() const {
    if (!backlog) return 0;
    int start = backlog->Head() - backlogScroll - BacklogViewRows;
    if (start < 0) start = backlog->Wrapped() ? Backlog::Wrap(start) : 0;
    return start;
}

// Draws each cell of the page, blanks included, so no glyph of the page before remains. Glyphs go
// into the system textures first and are copied to the video textures once the scene has ended.
void MessageWindowTask::DrawBacklogPage() {
    const int start = PageStart();
    const int perTexture = ViewLinesPerTexture();
    bool voiceMark[BacklogViewRows] = {};
    // Starts as true without a store, which keeps the loop from using the null pointer.
    bool blank = backlog == nullptr;
    if (renderDevice) renderDevice->BeginScene();
    for (int r = 0; r < BacklogViewRows; ++r) {
        const int e = Backlog::Wrap(start + r);
        // Past the newest entry of an unwrapped store every row is blank.
        if (!blank && !backlog->Exists(e)) blank = true;
        // A null entry stands for a blank row: no voice mark, no lines, and blanks in all its
        // cells.
        const MessageRecord* entry = blank ? nullptr : &backlog->Entry(e);
        voiceMark[r] = entry && entry->voice != -1;
        const int entryLines = entry ? std::clamp<int>(entry->lineCount, 0, MessageRecordLines) : 0;
        for (int j = 0; j < MessageRecordLines; ++j) {
            const int h = MessageRecordLines * r + j;
            const int t = h / perTexture;
            // Lines beyond the last texture have no cells and are left out.
            if (t >= GlyphTextures) continue;
            const int firstCell = (h % perTexture) * cellsPerLine;
            const int chars = j < entryLines ? VisibleChars(entry->lines[j]) : 0;
            for (int k = 0; k < cellsPerLine; ++k) {
                const std::uint16_t code =
                    k < chars ? CharacterCode(entry->lines[j], k) : FullWidthBlank;
                DrawGlyph(code, firstCell + k, systemTextures[t]);
            }
        }
    }
    if (renderDevice) renderDevice->EndScene();
    for (int t = 0; t < GlyphTextures; ++t)
        pictureCache.CopyTexture(videoTextures[t], systemTextures[t]);

    // Voiced rows in cyan, in the text layer only.
    for (int t = 0; t < GlyphTextures; ++t) {
        std::uint8_t* v = LockNode(viewNodes[t][1]);
        if (!v) continue;
        for (int m = 0; m < ViewLinesIn(t); ++m) {
            const int row = (t * perTexture + m) / MessageRecordLines;
            // Red is written for unvoiced rows as well, because the same quads may have been cyan
            // on the page before. Red 0 with full green and blue gives cyan, 255 gives white.
            const std::uint8_t red = voiceMark[row] ? 0 : 255;
            for (int k = 0; k < cellsPerLine; ++k)
                for (int corner = 0; corner < 4; ++corner)
                    MeshManager::SetScreenVertexRgb(QuadVertex(v, m * cellsPerLine + k, corner),
                                                    red, 255, 255);
        }
        UnlockNode(viewNodes[t][1]);
    }
}

// The limit is the page that begins with the oldest entry. A wrapped store allows 394, where the
// start head - 400 wraps round to the head itself.
void MessageWindowTask::ScrollBacklogOlder(std::int16_t n) {
    int scroll = backlogScroll + n;
    const int head = backlog ? backlog->Head() : 0;
    if (backlog && backlog->Wrapped()) {
        if (scroll > MaxWrappedScroll) scroll = MaxWrappedScroll;
    } else {
        // Unwrapped, the oldest entry is 0: with head 10 the limit is 4, and 5 or more is set back
        // to it. With fewer than six entries the result is negative, and the next line makes it 0.
        if (scroll >= head - 5) scroll = head - BacklogViewRows;
        if (scroll < 0) scroll = 0;
    }
    backlogScroll = static_cast<std::int16_t>(std::clamp(scroll, -32768, 32767));
    DrawBacklogPage();
}

// Stops at 0, the page that ends with the newest entry.
void MessageWindowTask::ScrollBacklogNewer(std::int16_t n) {
    const int scroll = backlogScroll - n;
    backlogScroll = static_cast<std::int16_t>(std::clamp(scroll, 0, 32767));
    DrawBacklogPage();
}

// Sets the distance from the newest page directly, where the two scroll methods change it by a
// step.
void MessageWindowTask::SetBacklogScroll(std::int16_t n) {
    backlogScroll = n;
    DrawBacklogPage();
}

// Gives a position in the store even for a row drawn blank; BacklogRowHasVoice is the one that
// also checks that the entry exists.
std::int16_t MessageWindowTask::BacklogRowEntry(std::int16_t row) const {
    if (row < 0 || row >= BacklogViewRows) return -1;
    return static_cast<std::int16_t>(Backlog::Wrap(PageStart() + row));
}

std::int16_t MessageWindowTask::BacklogRowHasVoice(std::int16_t row) const {
    if (!backlog || row < 0 || row >= BacklogViewRows) return 0;
    const int e = Backlog::Wrap(PageStart() + row);
    // Existence is tested first, so the voice of an unused entry is not read.
    return backlog->Exists(e) && backlog->Entry(e).voice != -1 ? 1 : 0;
}

void MessageWindowTask::ReplayBacklogVoice(std::int16_t row) {
    // This check also covers a missing store and a row outside the page, so the entry can be read
    // below without further tests.
    if (!BacklogRowHasVoice(row)) return;
    const std::int16_t voice = backlog->Entry(Backlog::Wrap(PageStart() + row)).voice;
    uiServices.PlayVoice(voice, 0);
}
