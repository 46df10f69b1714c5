// The backlog view of the story scene: its slide, its input and the scroll thumb.
#include <algorithm>
#include <cmath>
#include <new>

#include "engine/KeyCode.h"
#include "engine/TaskScheduler.h"
#include "engine/render/ModelLayer.h"
#include "game/GameState.h"
#include "scenario/AdvScene.h"
#include "scenario/MessageWindow.h"
#include "ui/UiServices.h"

namespace {

constexpr std::uint8_t RightButton = 1;
constexpr std::int16_t SlideFrames = 16;
constexpr float SlideUnit = 480.0f / 112.5f;
constexpr std::int16_t PanelParkedY = -512;
// The thumb's track: y 47..433, 386 pixels.
constexpr std::int16_t TrackTop = 47;
constexpr std::int16_t TrackLength = 386;
constexpr std::int16_t WrappedRange = 394;
constexpr std::int16_t ViewRows = 6;
constexpr std::int16_t CapHeight = 6;

void StartBacklogSlide(AdvScene& scene, std::int16_t direction) {
    scene.interpreter.windowSliding = 1;
    const std::int16_t id = taskScheduler.CreateTask<BacklogSlideTask>(
        BacklogSlideTaskProc,
        BacklogSlideTask{&scene, direction, 0, static_cast<float>(scene.backlogPanelY)});
    if (id < 0) {
        // No task: the panel is put where the slide would end.
        scene.interpreter.windowSliding = 0;
        if (direction == 1) {
            scene.PlaceBacklogPanel(scene.backlogPanelX, 0);
        } else {
            scene.PlaceBacklogPanel(scene.backlogPanelX, PanelParkedY);
            scene.ShowBacklogPanel(0);
            messageWindow.CloseBacklog();
        }
        return;
    }
}

}  // namespace

void AdvScene::OpenBacklogView() {
    for (std::int16_t image : BacklogHoverOrder) modelLayer.Hide(backlogButtons[image]);
    PlaySe(SeOpen);
    SlideWindowOut();
    messageWindow.OpenBacklog();
    ShowBacklogPanel(1);
    StartBacklogSlide(*this, 1);
    SelectBacklogRow(-1);
    selectedEntry = -1;
    rowState = 2;
    UpdateThumbFromScroll();
}

void AdvScene::CloseBacklogView() {
    SlideWindowIn();
    StartBacklogSlide(*this, 2);
}

void BacklogSlideTaskProc() {
    auto* slide = taskScheduler.CurrentData<BacklogSlideTask>();
    if (slide == nullptr) return;
    AdvScene& scene = *slide->owner;
    const std::int16_t n = ++slide->frame;
    slide->y += slide->direction == 1 ? (SlideFrames - n) * SlideUnit : -n * SlideUnit;
    scene.PlaceBacklogPanel(scene.backlogPanelX, static_cast<std::int16_t>(std::trunc(slide->y)));
    if (n < SlideFrames) return;
    const std::int16_t direction = slide->direction;
    taskScheduler.KillCurrent();
    scene.interpreter.windowSliding = 0;
    if (direction == 2) {
        scene.PlaceBacklogPanel(scene.backlogPanelX, PanelParkedY);
        scene.ShowBacklogPanel(0);
        messageWindow.CloseBacklog();
    }
}

void AdvScene::UpdateBacklogView() {
    std::int32_t px = 0, py = 0;
    uiServices.GetMousePosition(px, py);
    const std::int16_t image =
        BacklogImageUnderPointer(static_cast<std::int16_t>(px), static_cast<std::int16_t>(py));
    const bool voicePlaying = IsVoicePlaying() != 0;
    for (std::int16_t hover : BacklogHoverOrder) modelLayer.Hide(backlogButtons[hover]);
    // The stop button lights only while there is a voice to stop; the play button stays lit
    // while its voice plays.
    if (image >= 0 && (image != StopHover || voicePlaying)) modelLayer.Show(backlogButtons[image]);
    if (voicePlaying) modelLayer.Show(backlogButtons[PlayHover]);

    const std::int16_t notches = gameState.TakeWheelNotches();
    if (notches != 0) {
        if (notches < 0)
            messageWindow.ScrollBacklogOlder(static_cast<std::int16_t>(-notches));
        else
            messageWindow.ScrollBacklogNewer(notches);
        RefreshBacklogSelection();
        UpdateThumbFromScroll();
    } else if (image >= 0 && gameState.IsMouseButtonRepeated(MouseLeft)) {
        switch (image) {
            case CloseHover:
                PlaySe(SeCancel);
                StopReplayedVoice();
                CloseBacklogView();
                backlogOpen = 0;
                break;
            case StopHover:
                if (voicePlaying) {
                    PlaySe(SeCancel);
                    StopVoice();
                }
                break;
            case PlayHover:
                if (!voicePlaying) messageWindow.ReplayBacklogVoice(selectedRow);
                break;
            default:
                PlaySe(SeCursor);
                if (image == Older5Hover || image == Older1Hover)
                    messageWindow.ScrollBacklogOlder(image == Older5Hover ? 5 : 1);
                else
                    messageWindow.ScrollBacklogNewer(image == Newer5Hover ? 5 : 1);
                RefreshBacklogSelection();
                UpdateThumbFromScroll();
                break;
        }
    } else if (gameState.IsButtonClicked(RightButton)) {
        // The first right click only silences a replayed voice.
        PlaySe(SeCancel);
        if (!StopReplayedVoice()) {
            CloseBacklogView();
            backlogOpen = 0;
        }
    }
    if (backlogOpen) UpdateBacklogRows();
}

bool AdvScene::StopReplayedVoice() {
    if (!IsVoicePlaying()) return false;
    StopVoice();
    modelLayer.Hide(backlogButtons[PlayHover]);
    return true;
}

void AdvScene::UpdateBacklogRows() {
    if (rowState == 1) {
        PlaceRowHighlight(rowHighlightY + rowStep);
        if (++rowCounter >= SlideFrames) {
            rowState = 2;
            SelectBacklogRow(rowTarget);
        }
        return;
    }
    std::int32_t x = 0, y = 0;
    uiServices.GetMousePosition(x, y);
    std::int16_t row = -1;
    for (std::int16_t r = 0; r < ViewRows; ++r) {
        if (x >= 32 && x <= 591 && y >= 74 * r + 16 && y <= 74 * r + 81) {
            row = r;
            break;
        }
    }
    if (row < 0 || !messageWindow.BacklogRowHasVoice(row) || !gameState.IsButtonClicked(MouseLeft))
        return;
    if (row == selectedRow) {
        if (!IsVoicePlaying()) messageWindow.ReplayBacklogVoice(row);
        return;
    }
    PlaySe(SeCursor);
    if (selectedRow < 0) {
        SelectBacklogRow(row);
    } else {
        rowState = 1;
        rowCounter = 0;
        rowStep = static_cast<float>(row - selectedRow) * 74.0f / SlideFrames;
        rowTarget = row;
    }
}

void AdvScene::SetThumbHeight(std::int16_t h) {
    const std::int16_t middle =
        std::max<std::int16_t>(static_cast<std::int16_t>(h - 2 * CapHeight), 0);
    thumbHeight = static_cast<std::int16_t>(middle + 2 * CapHeight);
    SetThumbTop(thumbTop);
}

void AdvScene::SetThumbTop(std::int16_t y) {
    if (y + thumbHeight > TrackTop + TrackLength - 1)
        y = static_cast<std::int16_t>(TrackTop + TrackLength - thumbHeight);
    thumbTop = std::max(y, TrackTop);
    PlaceThumbParts(thumbTop, static_cast<std::int16_t>(thumbHeight - 2 * CapHeight));
}

void AdvScene::UpdateThumbFromScroll() {
    std::int16_t scroll = 0, count = 0, wrapped = 0;
    messageWindow.GetBacklogState(scroll, count, wrapped);
    std::int16_t height = TrackLength;
    float fraction = 1.0f;
    if (wrapped) {
        height = 32;
        fraction = 1.0f - static_cast<float>(scroll) / WrappedRange;
    } else if (count > ViewRows) {
        const std::int16_t range = static_cast<std::int16_t>(count - ViewRows);
        height = static_cast<std::int16_t>(TrackLength - range);
        fraction = 1.0f - static_cast<float>(scroll) / range;
    }
    SetThumbHeight(height);
    SetThumbTop(static_cast<std::int16_t>(
        std::trunc(static_cast<float>(TrackLength - thumbHeight) * fraction + TrackTop)));
}

void AdvScene::UpdateScrollFromThumb() {
    std::int16_t scroll = 0, count = 0, wrapped = 0;
    messageWindow.GetBacklogState(scroll, count, wrapped);
    // A thumb as long as the track (everything fits) cannot move: the scroll stays.
    const int free = TrackLength - thumbHeight;
    if (free <= 0) return;
    const float fraction = 1.0f - static_cast<float>(thumbTop - TrackTop) / free;
    const int range = wrapped ? WrappedRange : count - ViewRows;
    const int target = static_cast<int>(std::trunc(range * fraction));
    messageWindow.SetBacklogScroll(
        static_cast<std::int16_t>(std::clamp(target, 0, std::max(range, 0))));
}

void AdvScene::SelectBacklogRow(std::int16_t row) {
    if (row < 0 || row >= ViewRows) {
        ShowRowHighlight(false);
        selectedRow = -1;
        return;
    }
    selectedRow = row;
    PlaceRowHighlight(static_cast<float>(74 * row + 6));
    ShowRowHighlight(true);
    selectedEntry = messageWindow.BacklogRowEntry(row);
}

void AdvScene::RefreshBacklogSelection() {
    ShowRowHighlight(false);
    if (selectedEntry < 0) return;
    for (std::int16_t r = 0; r < ViewRows; ++r) {
        if (messageWindow.BacklogRowEntry(r) == selectedEntry) {
            SelectBacklogRow(r);
            return;
        }
    }
    selectedRow = -1;
}

bool AdvScene::DragScrollThumb() {
    std::int32_t x = 0, y = 0;
    uiServices.GetMousePosition(x, y);
    const bool held = gameState.IsMouseButtonHeld(MouseLeft) != 0;
    if (dragging) {
        if (!held) {
            dragging = 0;
            RefreshBacklogSelection();
            return false;
        }
        if (y != lastPointerY) {
            lastPointerY = static_cast<std::int16_t>(y);
            // Off the track the thumb goes back to where it was grabbed.
            if (y < TrackTop || y > TrackTop + TrackLength - 1)
                SetThumbTop(grabThumbTop);
            else
                SetThumbTop(static_cast<std::int16_t>(y - grabOffset));
            UpdateScrollFromThumb();
            RefreshBacklogSelection();
        }
        return true;
    }
    if (held && PointerOnThumb(static_cast<std::int16_t>(x), static_cast<std::int16_t>(y))) {
        dragging = 1;
        lastPointerY = static_cast<std::int16_t>(y);
        grabOffset = static_cast<std::int16_t>(y - thumbTop);
        grabThumbTop = thumbTop;
        return true;
    }
    return false;
}
