// The choice window of the message window task: up to four rows, picked with the mouse or the
// Up, Down and Enter keys, confirmed by a short blink-and-rise animation.
#include <algorithm>

#include "engine/KeyCode.h"
#include "engine/render/IndexBufferPool.h"
#include "engine/render/ModelLayer.h"
#include "engine/render/PictureCache.h"
#include "engine/render/RenderDevice.h"
#include "game/InterfaceSound.h"
#include "host/gpu/Device.h"
#include "host/gpu/GpuTypes.h"
#include "scenario/MessageWindowQuads.h"
#include "scenario/MessageWindowTask.h"
#include "ui/UiServices.h"

namespace {
// A row: 20 characters a screen line, 22 pixels between its lines, rows 66 apart, the hit box
// 400 x 40 from the row's top-left.
constexpr int RowWrap = 20;
constexpr int RowLinePitch = 22;
constexpr int RowPitch = 66;
constexpr int RowTop = 22;
constexpr int HitWidth = 400;
constexpr int HitHeight = 40;
constexpr int GlideFrames = 10;
constexpr int ConfirmBlinkEnd = 32;
constexpr int ConfirmEnd = 64;

// The hover box pieces: texture point, texture size, drawn size, origin.
struct BoxPiece {
    // All pieces get one shared position, so an origin is the negated sum of the drawn widths
    // before it: 16, then 16 + 376 = 392. Changing a width means changing the origins after it.
    FloatPoint texPoint, texSize, size, origin;
};
const BoxPiece BoxPieces[3] = {
    {{0, 0}, {16, 48}, {16, 24}, {0, 0}},      // left cap
    {{16, 0}, {32, 48}, {376, 24}, {-16, 0}},  // middle
    {{48, 0}, {16, 48}, {16, 24}, {-392, 0}},  // right cap
};

void PlaySe(std::int16_t n) {
    uiServices.PlaySe(n);
}

}  // namespace

// Runs after the glyph textures exist and choiceX and choiceY are set, because the nodes take
// videoTextures[1] and the last call lays the rows out. Row r owns the cells from r *
// ChoiceRowCells on, where DrawChoices puts its text, and both its layers show them.
void MessageWindowTask::BuildChoiceWindow() {
    std::int16_t indexBuffer = indexBufferPool.NewQuadList(ChoiceRowCells);
    for (int r = 0; r < ChoiceRows; ++r) {
        for (int layer = 0; layer < 2; ++layer) {
            std::int16_t vb = NewCellQuads(ChoiceRowCells, r * ChoiceRowCells,
                                           layer == 0 ? ShadowColour : TextColour);
            std::int16_t node = modelLayer.NewQuad(indexBuffer, vb, videoTextures[1]);
            modelLayer.SetBlendMode(node, host::gpu::BlendAlpha);
            modelLayer.SetColorOp(node, host::gpu::ColorOpModulateAlike);
            const int level = layer == 0 ? 0 : 255;
            modelLayer.SetColor(node, level, level, level);
            modelLayer.Hide(node);
            rowNodes[r][layer] = node;
        }
    }

    std::int16_t texture = pictureCache.LoadPictureToVram(ChoiceBoxPicture);
    FloatPoint textureSize{static_cast<float>(pictureCache.Width(texture)),
                           static_cast<float>(pictureCache.Height(texture))};
    // Nodes 0 to 2 are the plain box; 3 to 5 repeat the same three pieces, blended additively at
    // half alpha. SetChoiceAlpha relies on this split.
    for (int i = 0; i < 6; ++i) {
        const BoxPiece& piece = BoxPieces[i % 3];
        std::int16_t node = modelLayer.NewSpriteFromRects(piece.texPoint, piece.texSize,
                                                          FloatPoint{0, 0}, textureSize, texture);
        modelLayer.SetSize(node, piece.size.x, piece.size.y);
        modelLayer.SetOrigin(node, piece.origin.x, piece.origin.y);
        modelLayer.SetColorOp(node, host::gpu::ColorOpModulate);
        if (i >= 3) {
            modelLayer.SetBlendMode(node, host::gpu::BlendAdditive);
            modelLayer.SetAlpha(node, 128);
        }
        modelLayer.Hide(node);
        boxNodes[i] = node;
    }

    // Set before MoveChoiceWindow, which would otherwise put the box on the row named here.
    hoverRow = -1;
    chosenRow = -1;
    choiceCount = 0;
    MoveChoiceWindow(choiceX, choiceY);
}

void MessageWindowTask::TakeChoices(const ChoiceRecord& record) {
    // The rows' texts into the glyph textures.
    choices = record;
    choices.count = std::clamp<std::int16_t>(choices.count, 0, ChoiceRows);
    DrawChoices();
    // Rows beyond the count stay hidden.
    choiceCount = choices.count;
    for (int r = 0; r < ChoiceRows; ++r) {
        for (int layer = 0; layer < 2; ++layer) {
            if (r < choiceCount)
                modelLayer.Show(rowNodes[r][layer]);
            else
                modelLayer.Hide(rowNodes[r][layer]);
        }
    }
    // Off screen until it opens, unlit.
    MoveChoiceWindow(-512, -512);
    hoverRow = -1;
    pulseCounter = 0;
    for (std::int16_t node : boxNodes) {
        modelLayer.Hide(node);
        modelLayer.SetPosition(node, -512, -512, 0);
        modelLayer.SetAlpha(node, 0);
    }
    choiceState = ChoiceOpening;
    openingCounter = 0;
    ready = 0;
}

void MessageWindowTask::DrawChoices() {
    if (renderDevice) renderDevice->BeginScene();
    for (int j = 0; j < choices.count; ++j) {
        const MessageLine& line = choices.lines[j];
        const int chars = std::clamp<int>(line.chars, 0, ChoiceRowCells);
        // A row's unused cells are drawn as blanks, so that a short text leaves nothing of a
        // longer one before it. The text is not read past its count.
        for (int k = 0; k < ChoiceRowCells; ++k)
            DrawGlyph(k < chars ? CharacterCode(line, k) : FullWidthBlank, j * ChoiceRowCells + k,
                      systemTextures[1]);
    }
    if (renderDevice) renderDevice->EndScene();
    pictureCache.CopyTexture(videoTextures[1], systemTextures[1]);
    for (auto& nodes : rowNodes) {
        modelLayer.SetTexture(nodes[0], videoTextures[1]);
        modelLayer.SetTexture(nodes[1], videoTextures[1]);
    }
}

// Rewrites the vertices instead of moving the nodes, and refreshes rowY, which the hit test, the
// pointer warp and the box depend on. With y = 100 the rows start at 122, 188, 254 and 320.
void MessageWindowTask::MoveChoiceWindow(std::int32_t x, std::int32_t y) {
    choiceX = x;
    choiceY = y;
    for (int r = 0; r < ChoiceRows; ++r) {
        rowY[r] = static_cast<std::int16_t>(y + RowTop + RowPitch * r);
        for (int layer = 0; layer < 2; ++layer) {
            std::uint8_t* v = LockNode(rowNodes[r][layer]);
            if (!v) continue;
            const float shift = layer == 0 ? 1.0f : 0.0f;
            for (int k = 0; k < ChoiceRowCells; ++k) {
                // Cell 23 falls in column 3 of the second screen line, 60 pixels right of and 22
                // below the row's corner. The shadow layer lies one pixel further right and down.
                const float left = static_cast<float>(x + 20 * (k % RowWrap)) - 0.5f + shift;
                const float top =
                    static_cast<float>(rowY[r] + RowLinePitch * (k / RowWrap)) - 0.5f + shift;
                SetQuadCorners(QuadVertex(v, k, 0), left, top, left + 20, top + 20);
            }
            UnlockNode(rowNodes[r][layer]);
        }
    }
    // Before the first row is hovered there is no row to put the box on; it stays hidden.
    if (hoverRow >= 0 && hoverRow < ChoiceRows) PlaceBox(x, rowY[hoverRow]);
}

void MessageWindowTask::PlaceBox(std::int32_t x, std::int32_t y) {
    for (std::int16_t node : boxNodes)
        modelLayer.SetPosition(node, static_cast<float>(x), static_cast<float>(y), 0);
}

// The additive copies stay at half the alpha of the plain pieces: 255 gives them 127.
void MessageWindowTask::SetChoiceAlpha(std::uint8_t alpha) {
    for (int i = 0; i < 6; ++i) modelLayer.SetAlpha(boxNodes[i], i < 3 ? alpha : alpha / 2);
}

// Rows count from 1 here, so that 0 can mean no result. StepChoice leaves ChoiceResult on its next
// call, so the answer has to be read between two steps.
std::int16_t MessageWindowTask::GetChoice() const {
    return choiceState == ChoiceResult ? static_cast<std::int16_t>(chosenRow + 1) : std::int16_t{0};
}

void MessageWindowTask::StepChoice() {
    switch (choiceState) {
        case ChoiceOpening:
            ++openingCounter;
            if (ready) {
                choiceState = ChoiceInputting;
                pulseCounter = 0;
                hoverRow = -1;
                gliding = 0;
            }
            break;
        case ChoiceInputting:
            if (ChoiceInput()) {
                choiceState = ChoiceConfirming;
                confirmFrame = 0;
            }
            break;
        case ChoiceConfirming:
            if (ChoiceConfirm()) choiceState = ChoiceResult;
            break;
        case ChoiceResult:
            choiceState = ChoiceNone;
            break;
        default:
            break;
    }
}

// True on the frame of a pick. Input is ignored while the box glides, and a click on a row not yet
// hovered moves the box there instead of picking.
bool MessageWindowTask::ChoiceInput() {
    bool picked = false;
    // The pointer, and the warp that puts it on a row.
    std::int32_t mx = -1, my = -1;
    uiServices.GetMousePosition(mx, my);
    // The row's top-left corner counts as inside the hit box. Without the warp, a pointer resting
    // on the old row would pull the box back once the glide ends.
    auto moveMouse = [&](int row) {
        uiServices.SetMousePosition(static_cast<std::int16_t>(choiceX), rowY[row]);
    };
    // The row under the pointer, or the next one by the Up / Down keys; a click or Enter on the
    // hovered row picks it, another row makes the box glide there.
    if (!gliding) {
        // choiceCount stands for no row. Hit boxes 40 high and 66 apart cannot overlap, so the
        // first hit is the right one. Between them the box stays where it is, and neither a click
        // nor Enter picks.
        int i = choiceCount;
        for (int r = 0; r < choiceCount; ++r) {
            if (choiceX <= mx && mx <= choiceX + HitWidth && rowY[r] <= my &&
                my <= rowY[r] + HitHeight) {
                i = r;
                break;
            }
        }
        // A key overrides the row under the pointer. With nothing hovered both keys lead to row 0;
        // going past either end gives no row, so the list does not wrap.
        if (uiServices.IsKeyTyped(KeyDown)) {
            if (hoverRow + 1 < choiceCount) {
                i = hoverRow + 1;
                moveMouse(i);
            } else {
                i = choiceCount;
            }
        } else if (uiServices.IsKeyTyped(KeyUp)) {
            i = hoverRow >= 0 ? hoverRow - 1 : 0;
            if (i < 0)
                i = choiceCount;
            else
                moveMouse(i);
        }
        if (i != choiceCount) {
            if (hoverRow < 0) {
                PlaySe(SeCursor);
                PlaceBox(choiceX, rowY[i]);
                for (std::int16_t node : boxNodes) modelLayer.Show(node);
                hoverRow = static_cast<std::int16_t>(i);
            } else if (i == hoverRow) {
                const bool click = uiServices.IsButtonClicked(MouseLeft);
                const bool enter = uiServices.IsKeyReleased(KeyEnter);
                if (click || enter) {
                    PlaySe(SePick);
                    chosenRow = hoverRow;
                    confirmFrame = 0;
                    picked = true;
                }
            } else {
                PlaySe(SeCursor);
                glideTarget = static_cast<std::int16_t>(i);
                gliding = 1;
                glideFrame = 0;
                // Signed, and ten frames long at any distance: one row down moves 66 / 10 = 6.6
                // pixels a frame, two rows up move -13.2.
                glideStep = static_cast<float>(rowY[i] - rowY[hoverRow]) / GlideFrames;
            }
        }
    }
    // The box glides to the new row.
    if (gliding) {
        for (std::int16_t node : boxNodes) modelLayer.MoveBy(node, 0, glideStep, 0);
        ++glideFrame;
        // The tenth step ends the glide. hoverRow keeps the old row until now, and PlaceBox clears
        // the rounding error of the added steps.
        if (glideFrame > GlideFrames - 1) {
            gliding = 0;
            hoverRow = glideTarget;
            PlaceBox(choiceX, rowY[hoverRow]);
        }
    }
    // The hovered row's pulse.
    const std::uint32_t b = (pulseCounter + 90) % 180;
    const int level =
        b < 90 ? static_cast<int>(b * 128 / 90 + 127) : static_cast<int>(255 - (b - 90) * 127 / 90);
    for (std::int16_t node : boxNodes) modelLayer.SetColor(node, level, level, level);
    ++pulseCounter;
    return picked;
}

// Runs once a frame for confirmFrame 0 to 64 and is true on the last. MoveChoiceWindow stores the
// new choiceY, so the rises of 1, 2 and up to 32 pixels add up to 528 and the window speeds up.
bool MessageWindowTask::ChoiceConfirm() {
    const auto f = static_cast<int>(confirmFrame);
    bool done = false;
    // The chosen row blinks, the others fade.
    if (f <= ConfirmBlinkEnd) {
        for (int r = 0; r < ChoiceRows; ++r) {
            for (int layer = 0; layer < 2; ++layer) {
                if (r == chosenRow) {
                    // This bit flips every four frames: shown for 0 to 3, hidden for 4 to 7. It is
                    // clear at frame 32, so the row is visible when the rise begins.
                    if (f & 4)
                        modelLayer.Hide(rowNodes[r][layer]);
                    else
                        modelLayer.Show(rowNodes[r][layer]);
                } else {
                    modelLayer.AddAlpha(rowNodes[r][layer], -8);
                }
            }
        }
    } else {
        for (std::int16_t node : boxNodes) modelLayer.Show(node);
    }
    // Then the window rises ...
    if (f > ConfirmBlinkEnd) MoveChoiceWindow(choiceX, choiceY - (f - ConfirmBlinkEnd));
    // ... and is hidden at the end.
    if (f == ConfirmEnd) {
        for (std::int16_t node : boxNodes) modelLayer.Hide(node);
        for (auto& nodes : rowNodes) {
            for (std::int16_t node : nodes) {
                modelLayer.Hide(node);
                // Undoes the fade: TakeChoices shows the rows without setting their alpha, so the
                // next choice would otherwise begin with faded rows.
                modelLayer.SetAlpha(node, 255);
            }
        }
        done = true;
    }
    ++confirmFrame;
    return done;
}
