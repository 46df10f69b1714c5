#pragma once
#include <cstdint>

// Scene 6, the title menu: a fresh new game is set up behind it; five entries (new game, load,
// options, extra, quit) and the extra menu's three (music room, gallery, scene replay) lead to
// their scenes. The data block of the scene's one task.
class TitleMenu {
  public:
    static constexpr std::int16_t BackgroundPicture = 23642;
    static constexpr std::int16_t MainSheet = 23645;
    static constexpr std::int16_t ExtraSheet = 23648;
    static constexpr int MainEntryCount = 5;
    static constexpr int ExtraEntryCount = 3;
    static constexpr int SparkleCount = 4;
    // Input is taken from this frame on.
    static constexpr std::uint32_t LiveFrame = 32;
    enum Entry : std::int16_t {
        EntryNewGame = 0,
        EntryLoad = 1,
        EntryOptions = 2,
        EntryExtra = 3,
        EntryQuit = 4,
        EntryMusicRoom = 5,
        EntryGallery = 6,
        EntrySceneReplay = 7,
    };

    void Init();
    void Update();

    std::uint32_t Frame() const { return frame; }
    std::int16_t Acting() const { return acting; }
    // The entry under the pointer, -1 none; the main entry lit, -1 none.
    std::int16_t Pointed() const { return pointed; }
    std::int16_t Highlighted() const { return highlighted; }
    // 0 closed, 1 opening, 2 open.
    std::int16_t ExtraState() const { return extraState; }
    std::int16_t MainNormalSprite(int entry) const { return mainNormal[entry]; }
    std::int16_t MainHighlightSprite(int entry) const { return mainHighlight[entry]; }
    // Three normal looks (entries 5..7), then three highlighted.
    std::int16_t ExtraSprite(int k) const { return extraSprites[k]; }
    std::int16_t ExtraFrameSprite() const { return extraFrame; }

  private:
    void UpdateSparkles();
    void RunChosenEntry();
    // One frame of the extra menu's frame strip revealed from the left (phase 0..31).
    void RevealExtraMenu();
    // The highlighted look of an entry (main or extra), -1 none.
    std::int16_t HighlightSprite(std::int16_t entry) const;

    std::uint32_t frame = 0;
    std::int16_t phase = 0;
    std::int16_t acting = 0;
    std::int16_t pointed = -1;
    std::int16_t highlighted = -1;
    std::int16_t extraState = 0;
    std::int16_t background = -1;
    std::int16_t mainNormal[MainEntryCount] = {-1, -1, -1, -1, -1};
    std::int16_t mainHighlight[MainEntryCount] = {-1, -1, -1, -1, -1};
    std::int16_t extraSprites[2 * ExtraEntryCount] = {-1, -1, -1, -1, -1, -1};
    std::int16_t extraFrame = -1;
    std::int16_t sparkles[SparkleCount] = {-1, -1, -1, -1};
    std::int16_t sparkleActive[SparkleCount] = {};
    std::int16_t sparklePhase[SparkleCount] = {};
    std::int16_t sparkleAge[SparkleCount] = {};
};

void StartTitleScene();
void TitleMenuTaskProc();
