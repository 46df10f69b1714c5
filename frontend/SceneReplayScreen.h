#pragma once
#include <cstdint>

#include "frontend/FrontendPictures.h"
#include "ui/ListMenu.h"
#include "ui/UiElement.h"

// Scene 14, the scene replay from the title's extra menu: 32 story scenes and the opening movie
// on one panel. A scene whose script has been read plays again in the story scene with the
// replay mode set, so that the story comes back here when it ends. The data block of the
// scene's one task.
class SceneReplayScreen {
  public:
    static constexpr int EntryCount = 32;
    static constexpr std::int16_t SheetPicture = 9117;
    static constexpr std::int16_t LockedPicture = LockedEntryPicture;
    static constexpr std::int16_t MoviePicture = 3686;
    static constexpr std::int16_t MenuPicture = SmallMenusPicture;
    // Frames from a chosen variant to its scene.
    static constexpr std::int16_t ChosenFrames = 64;

    // One replay entry: one or two variants and their scripts (-1 none).
    struct Entry {
        std::int16_t variants, scriptA, scriptB;
    };
    static const Entry ReplayTable[EntryCount];
    // The thumbnail pictures of the entries, in entry order.
    static const std::int16_t Thumbnails[EntryCount];

    enum State : std::int32_t {
        StateOpening = 0,
        StateBrowsing = 1,
        StateMenuOpening = 2,
        StateMenu = 3,
        StateMenuClosing = 4,
        StateChosen = 5,
    };

    // The panel's pieces: the backdrop, the entries' thumbnails, the label of the pointed
    // entry, the back button's highlight and the opening movie's entry.
    struct PanelPieces {
        UiElement background;
        UiElement panel;
        UiElement entries[EntryCount];
        UiElement titleLabel;
        UiElement backHighlight;
        UiElement movieEntry;
    };

    void Init();
    void Update();
    // How many of the entry's scripts can be played: 0 or 1 for a one-variant entry, 0..2 for a
    // two-variant one; 0 for a number that is no entry.
    static std::int16_t ReadVariants(std::int16_t entry);

    State CurrentState() const { return state_; }
    std::uint32_t Leaving() const { return leaving_; }
    std::int16_t LockedTexture() const { return lockedTexture_; }
    const PanelPieces& Pieces() const { return pieces_; }
    const ListMenu& VariantMenu() const { return variantMenu_; }
    // The variant picked in the menu.
    std::int16_t ChosenVariant() const { return chosenVariant_; }

  private:
    void StartEntry(std::int16_t entry);
    void StartVariant(std::int16_t entry, std::int16_t variant);
    void Opening();
    void Browsing();
    void MenuOpening();
    void MenuInput();
    void MenuClosing();
    void Chosen();
    void TintAll(int level);
    void StartScript(std::int16_t script);
    void Leave(std::int16_t scene);

    std::uint32_t leaving_ = 0;
    std::int16_t sheetTexture_ = -1;
    std::int16_t lockedTexture_ = -1;
    State state_ = StateOpening;
    PanelPieces pieces_;
    std::int32_t mouseX_ = 0, mouseY_ = 0;
    ListMenu variantMenu_;
    std::int16_t chosenEntry_ = 0;
    std::int16_t chosenVariant_ = 0;
    std::int16_t frameCounter_ = 0;
    CursorSoundTracker cursorSound_;
};

void StartSceneReplayScene();
void SceneReplayScreenTaskProc();
