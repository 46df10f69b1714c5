#pragma once
#include <cstdint>

#include "frontend/FrontendPictures.h"
#include "game/EventPictures.h"
#include "ui/PictureElement.h"

// One gallery item: the size of its pictures, its thumbnail and its pictures in viewing order
// (ended by -1).
struct GalleryItem {
    std::int32_t width, height;
    std::int16_t count;  // kept with the record; the gallery does not read it
    std::int16_t thumbnail;
    std::int16_t pictures[20];
};

struct GalleryCategory {
    std::int16_t count, pages;
    const GalleryItem* items;
};

// A thumbnail of a page: the item it shows, whether it answers to a click and whether it holds
// an item on this page at all.
class GalleryThumbnail : public PictureElement {
  public:
    std::int16_t item = 0;
    std::int32_t unlocked = 0;
    std::int32_t used = 0;
    // The thumbnail picture it holds (system memory), released when it is refilled; -1 none.
    std::int16_t held = -1;
};

// Scene 9, the picture gallery from the title's extra menu: the event pictures seen in the
// story, in 7 categories of thumbnails, each opening a full-screen viewer. The data block of
// the scene's one task.
class GalleryScreen {
  public:
    static constexpr int CategoryCount = 7;
    // Rows of the category titles on the sheet, which do not lie in category order.
    static constexpr float TitleV[CategoryCount] = {276, 302, 354, 328, 380, 406, 432};
    static constexpr int PageSize = 20;
    static constexpr int MaxPictures = 20;
    static constexpr std::int16_t SheetPicture = 3572;
    static constexpr std::int16_t LockedPicture = LockedEntryPicture;
    static const GalleryCategory Categories[CategoryCount];

    enum State : std::int16_t {
        StateOpening = 0,
        StateBrowsing = 1,
        StateCategoryChange = 2,
        StateViewerOpening = 3,
        StateViewing = 4,
        StateViewerClosing = 5,
        StateNextPicture = 6,
        StatePageChange = 7,
        StateScrollingOut = 8,
        StateScrolled = 9,
        StateScrollingBack = 10,
    };
    enum NextPicture : std::int16_t { PictureEnd = 0, PictureSeen = 1, PictureUnseen = 2 };

    void Init();
    void Update();
    static std::int32_t IsItemUnlocked(const GalleryItem& item);
    static std::int32_t CategoryPercent(std::int16_t category);
    void ShowCategory(std::int16_t category, std::int16_t headerSet, std::int16_t thumbnailSet);
    void FillThumbnails(std::int16_t category, std::int16_t count, std::int16_t thumbnailSet,
                        std::int16_t firstItem);
    void SelectCategory(std::int16_t category);
    void TurnPage(std::int32_t forward);
    void LoadNextPicture(std::int16_t item);
    NextPicture IsNextPictureSeen(std::int16_t category) const;
    // Per-frame steps; true when they stopped.
    bool FadeViewer(PictureElement& viewer, bool in);
    bool FadeFrame(bool in);
    bool FadeThumbnails(std::int16_t set, bool in);
    void ShowFrame(std::int32_t shown);
    void ReleasePictures();
    // The open item, or null when the numbers name none.
    const GalleryItem* CurrentItem() const;

    std::int16_t headerSet = 0, otherHeaderSet = 1;
    std::int16_t thumbnailSet = 0, otherThumbnailSet = 1;
    std::int16_t page = 1;
    std::int16_t category = 0;
    std::int16_t currentItem = 0;
    std::int16_t position = 0;
    std::int16_t lastPosition = 0;
    std::int16_t state = StateOpening;
    std::int16_t pointedThumbnail = 0;
    std::int16_t sheetTexture = -1, sheetSource = -1;
    std::int16_t lockedTexture = -1;
    std::int16_t blankTexture = -1, blankSource = -1;
    std::int16_t loaded[MaxPictures] = {};
    std::int16_t viewer = 0, otherViewer = 1;
    std::uint32_t scrolled = 0;
    std::uint32_t leaving = 0;
    std::int32_t mouseX = 0, mouseY = 0;

    PictureElement background;
    PictureElement panel;
    PictureElement backHighlight;
    PictureElement previousArrow, nextArrow;
    PictureElement previousHighlight, nextHighlight;
    PictureElement titles[2];
    PictureElement pageNumbers[2];
    PictureElement pageCounts[2];
    PictureElement percentages[2];
    GalleryThumbnail thumbnails[2][PageSize];
    PictureElement tabLamps[CategoryCount];
    PictureElement hoverLamps[CategoryCount];
    PictureElement viewers[2];

  private:
    void Opening();
    void Browsing();
    void CategoryChange();
    void ViewerOpening();
    void Viewing();
    void ViewerClosing();
    void NextPictureFade();
    void PageChange();
    void ScrollingOut();
    void Scrolled();
    void ScrollingBack();
    void CloseViewer();
    void Leave();
    bool ScrollViewer(bool out);
};

void StartGalleryScene();
void GalleryScreenTaskProc();
