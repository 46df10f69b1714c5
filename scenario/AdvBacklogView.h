#pragma once
#include <cstdint>

class AdvScene;

// The story scene's backlog view: the panel that slides down over the scene with its buttons,
// scroll thumb and row highlight, over the message window's backlog rows. Opened from the
// button bar, it takes the click wait's input until it is closed.
class AdvBacklogView {
  public:
    static constexpr int FrameNodeCount = 10;
    static constexpr int ButtonCount = 12;
    static constexpr int ThumbPartCount = 3;
    static constexpr int RowHighlightNodeCount = 9;
    // The panel's images: 0..2 close, stop, play; 3..5 their hover images; 6 and 9 the upper
    // and lower scroll buttons; 7, 8 older by 5 / 1 and 10, 11 newer by 5 / 1, hover.
    enum Image : std::int16_t {
        CloseImage = 0,
        StopImage = 1,
        PlayImage = 2,
        CloseHover = 3,
        StopHover = 4,
        PlayHover = 5,
        Older5Hover = 7,
        Older1Hover = 8,
        Newer5Hover = 10,
        Newer1Hover = 11,
    };
    // The hover images in the order they are hit-tested.
    static constexpr std::int16_t HoverOrder[7] = {
        CloseHover, StopHover, PlayHover, Older5Hover, Older1Hover, Newer5Hover, Newer1Hover};

    explicit AdvBacklogView(AdvScene& scene) : scene_(scene) {}
    AdvBacklogView(const AdvBacklogView&) = delete;
    AdvBacklogView& operator=(const AdvBacklogView&) = delete;

    // Builds the hidden panel from the two sheets, its fills in `fill` (RGBA).
    void Create(std::int16_t frameSheet, std::int16_t interfaceSheet, const std::uint8_t* fill);
    // Slides the panel in and the message frame out; the view takes the input from then on.
    void Open();
    // One frame of the open view's input: hover, wheel, buttons, right click and rows.
    void Update();
    // The thumb dragged with the left button; true when it took the frame's input.
    bool DragScrollThumb();

    bool IsOpen() const { return open_ != 0; }
    std::int16_t PanelY() const { return panelY_; }
    std::int16_t ThumbTop() const { return thumbTop_; }
    std::int16_t ThumbHeight() const { return thumbHeight_; }
    bool Dragging() const { return dragging_ != 0; }
    std::int16_t SelectedRow() const { return selectedRow_; }
    std::int16_t SelectedEntry() const { return selectedEntry_; }
    // 1 while the highlight glides to another row, 2 at rest.
    std::int16_t RowState() const { return rowState_; }
    float RowHighlightY() const { return rowHighlightY_; }
    std::int16_t FrameNode(int i) const { return At(frameNodes_, FrameNodeCount, i); }
    std::int16_t Button(int i) const { return At(buttons_, ButtonCount, i); }
    std::int16_t ThumbNode(int i) const { return At(thumbNodes_, ThumbPartCount, i); }
    std::int16_t RowHighlightNode(int i) const {
        return At(rowHighlightNodes_, RowHighlightNodeCount, i);
    }

    // The scroll thumb on the track y 47..433 and the backlog's scroll it stands for.
    void SetThumbHeight(std::int16_t h);
    void SetThumbTop(std::int16_t y);
    void UpdateThumbFromScroll();
    void UpdateScrollFromThumb();
    // Row 0..5 of the view; any other value clears the selection.
    void SelectRow(std::int16_t row);
    void RefreshSelection();
    // The panel's top-left corner; the slide moves it.
    void Place(std::int16_t x, std::int16_t y);
    void Show(std::int16_t on);
    // The end of the slide: in (1) or out (2).
    void FinishSlide(std::int16_t direction);

  private:
    static std::int16_t At(const std::int16_t* nodes, int count, int i) {
        return i >= 0 && i < count ? nodes[i] : std::int16_t{-1};
    }
    void CreateRowHighlight(std::int16_t frameSheet);
    void Close();
    void StartSlide(std::int16_t direction);
    void ShowRowHighlight(bool on);
    // The highlight's top at panel y; the thumb's parts at a top and a middle length.
    void PlaceRowHighlight(float y);
    void PlaceThumbParts(std::int16_t top, std::int16_t middle);
    bool PointerOnThumb(std::int16_t x, std::int16_t y) const;
    // The first hover image under the point, or -1.
    std::int16_t ImageUnderPointer(std::int16_t x, std::int16_t y) const;
    // The row under the pointer: a click selects a voiced row (gliding from the selected one)
    // or replays the selected row's voice.
    void UpdateRows();
    // Stops a replayed voice and puts out the play button; false when none played.
    bool StopReplayedVoice();

    AdvScene& scene_;
    std::int16_t frameNodes_[FrameNodeCount] = {-1, -1, -1, -1, -1, -1, -1, -1, -1, -1};
    std::int16_t buttons_[ButtonCount] = {-1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1};
    std::int16_t thumbNodes_[ThumbPartCount] = {-1, -1, -1};
    std::int16_t rowHighlightNodes_[RowHighlightNodeCount] = {-1, -1, -1, -1, -1, -1, -1, -1, -1};
    std::int32_t open_ = 0;
    std::int16_t panelX_ = 0, panelY_ = -512;
    std::int16_t thumbTop_ = 47, thumbHeight_ = 386;
    std::int16_t selectedRow_ = -1, selectedEntry_ = -1;
    std::int16_t rowState_ = 2, rowCounter_ = 0, rowTarget_ = -1;
    float rowStep_ = 0.0f, rowHighlightY_ = 0.0f;
    std::int16_t dragging_ = 0, lastPointerY_ = 0, grabOffset_ = 0, grabThumbTop_ = 47;
};
