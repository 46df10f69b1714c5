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
    std::int16_t Item() const { return item_; }
    std::int32_t Unlocked() const { return unlocked_; }
    std::int32_t Used() const { return used_; }

    // Shows the item: its own thumbnail when it is open, else the shared locked picture.
    void Fill(std::int16_t item, const GalleryItem& entry, std::int16_t lockedTexture);
    // Holds no item on this page.
    void Clear();

  private:
    std::int16_t item_ = 0;
    std::int32_t unlocked_ = 0;
    std::int32_t used_ = 0;
    // The thumbnail picture it holds (system memory), released when it is refilled; -1 none.
    std::int16_t held_ = -1;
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

    // The frame's pieces cut from the sheet: what stays while a category is browsed.
    struct FramePieces {
        PictureElement background;
        PictureElement panel;
        PictureElement backHighlight;
        PictureElement previousArrow, nextArrow;
        PictureElement previousHighlight, nextHighlight;
        PictureElement tabLamps[CategoryCount];
        PictureElement hoverLamps[CategoryCount];
    };
    // The header (title, page number, page count, percentage) in two sets that take turns: a
    // category change fades the other set in over the shown one.
    struct HeaderSets {
        PictureElement titles[2];
        PictureElement pageNumbers[2];
        PictureElement pageCounts[2];
        PictureElement percentages[2];
        std::int16_t shown = 0, other = 1;
    };
    // The thumbnails in two sets that take turns the same way, for categories and pages.
    struct ThumbnailPages {
        GalleryThumbnail sets[2][PageSize];
        std::int16_t shown = 0, other = 1;
        std::int16_t page = 1;
    };
    // The full-screen viewer: two sprites that take turns as a double buffer, the open item,
    // the pictures of it loaded so far and where it stands in them.
    struct Viewer {
        PictureElement sprites[2];
        std::int16_t shown = 0, other = 1;
        std::int16_t item = 0;
        std::int16_t position = 0;
        std::int16_t lastPosition = 0;
        std::int16_t loaded[MaxPictures] = {};
        // The oversized picture has been scrolled across and back.
        std::uint32_t scrolled = 0;

        const PictureElement& Shown() const { return sprites[shown]; }
        const PictureElement& Other() const { return sprites[other]; }
    };

    void Init();
    void Update();
    static std::int32_t IsItemUnlocked(const GalleryItem& item);
    static std::int32_t CategoryPercent(std::int16_t category);
    // The open item, or null when the numbers name none.
    const GalleryItem* CurrentItem() const;

    State CurrentState() const { return state_; }
    std::int16_t Category() const { return category_; }
    std::uint32_t Leaving() const { return leaving_; }
    std::int16_t SheetTexture() const { return textures_.sheet; }
    std::int16_t LockedTexture() const { return textures_.locked; }
    const FramePieces& Frame() const { return frame_; }
    const HeaderSets& Headers() const { return headers_; }
    const ThumbnailPages& Pages() const { return pages_; }
    const Viewer& View() const { return viewer_; }

  private:
    // The textures the scene loads: the sheet and the blank one (the viewer's double buffer,
    // each with the copy that puts it back), and the shared locked picture.
    struct Textures {
        std::int16_t sheet = -1, sheetSource = -1;
        std::int16_t locked = -1;
        std::int16_t blank = -1, blankSource = -1;
    };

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

    State state_ = StateOpening;
    std::int16_t category_ = 0;
    std::int16_t pointedThumbnail_ = 0;
    std::uint32_t leaving_ = 0;
    std::int32_t mouseX_ = 0, mouseY_ = 0;
    Textures textures_;
    FramePieces frame_;
    HeaderSets headers_;
    ThumbnailPages pages_;
    Viewer viewer_;
};

void StartGalleryScene();
void GalleryScreenTaskProc();
