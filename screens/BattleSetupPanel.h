#pragma once
#include <cstdint>

#include "game/RecordTypes.h"
#include "screens/BattleSetupSide.h"
#include "strategy/MapBattleSetupHost.h"

class MapPanelContext;

// The battle set-up panel: the two squads that will meet side by side, the pick of the player
// squad that fights, the swap of two members, a member's page, and start or cancel, as the
// map's set-up mode drives it. Its left side is also the squad panel over the map, which
// shares its sprites and its member pick.
class BattleSetupPanel final : public MapBattleSetupHost {
  public:
    // The first pictures of the name plates, class plates and skill plates (+ the number).
    static constexpr std::int16_t NamePlateBase = 3114, ClassPlateBase = 3265,
                                  SkillPlateBase = FirstSkillLabelPicture;

    explicit BattleSetupPanel(MapPanelContext& context) : context(context) {}

    // Makes the two side panels with every sprite hidden, once for the scene.
    void Create();

    void OpenBattleSetup(const std::int16_t* candidates, std::int16_t count,
                         std::int16_t opposingSquad, std::int16_t sideSwap) override;
    std::int16_t UpdateBattleSetupSwap() override;
    void UpdateBattleSetupPick() override;
    std::int16_t UpdateBattleSetupButtons() override;
    std::int16_t BattleSetupSelectedSquad() const override { return selectedSquad; }
    std::int16_t BattleSetupPickSide() const override { return pickSide; }
    std::int16_t BattleSetupPickedRow() const override { return pickedRow; }
    void HideBattleSetup() override;

    // Read-only views.
    bool IsOpen() const { return setupOpen != 0; }
    // 1 while a member of either side (or of the squad panel) is picked.
    std::int16_t PickActive() const { return pickActive; }
    std::int16_t CandidateCount() const { return candidateCount; }
    const BattleSetupSide& Side(int s) const { return sides[s == 1 ? 1 : 0]; }
    std::int16_t StartButton() const { return startButton; }
    std::int16_t CancelButton() const { return cancelButton; }

  private:
    friend class SquadPanel;  // the left side with its own title, layout and commands

    // The skill rows' captions and plates, by row; the picked highlight's tint.
    static constexpr float SkillCaptionY[3] = {214, 237, 261};
    static constexpr float SkillPlateY[3] = {216, 238, 260};
    static constexpr int PickRed = 0, PickGreen = 64, PickBlue = 128;

    void LoadBattleSetupPictures();
    void SelectSetupCandidate(std::int16_t squad);
    void FillBattleSetup(std::int16_t squad0, std::int16_t squad1, std::int16_t sideSwap);
    void LayoutBattleSetup();
    void ShowSetupMemberRow(std::int16_t side, std::int16_t row, std::int16_t show);
    void TintSkillPlate(std::int16_t panel, std::int16_t image, std::int16_t character,
                        std::int16_t skill);
    // look 0 the acted plate, 1 the fights-on plate, -1 hidden.
    void SetSideMarker(std::int16_t look, std::int16_t side);
    bool SetupCancellable() const;
    // The member row of the side whose highlight holds the pointer, 3 none.
    std::int16_t SetupRowUnderPointer(std::int16_t side) const;
    // Copies a cell of a picture into the plate texture at (x, y).
    void CopyPlate(std::int16_t picture, std::int16_t x, std::int16_t y, std::int16_t w,
                   std::int16_t h);
    void CopySkillPlate(std::int16_t skill, std::int16_t cell);
    void RefreshPlates();
    // The skill of group g with its uses on skill row r of the side, and the row's tint.
    void ShowSkillRow(std::int16_t side, std::int16_t r, std::int16_t character, std::int16_t g,
                      std::int16_t cell);
    void SetMemberValues(std::int16_t side, std::int16_t r, std::int16_t character);
    // Places member row r's value labels and its skill row's uses labels, moved by (dx, dy).
    void PlaceRowLabels(std::int16_t side, std::int16_t r, std::int16_t dx, std::int16_t dy);

    MapPanelContext& context;
    BattleSetupSide sides[2];
    std::int16_t setupSlot87 = -1, setupSlot88 = -1;
    std::int16_t plateTexture = -1, plateSlot = -1;
    std::int16_t startButton = -1, startGlow = -1, cancelButton = -1, cancelGlow = -1;
    std::int16_t squadPageButton = -1, squadPageGlow = -1;
    struct CandidateSlot {
        std::int16_t label = -1, selected = -1, back = -1;
    };
    CandidateSlot candidateSlots[6];
    std::int16_t candidates[6] = {};
    std::int16_t candidateCount = 0;
    std::int16_t opposingSquad = -1;
    std::int16_t sideSwap = 0;
    std::int16_t selectedSquad = -1;
    std::int16_t hoveredRow[2] = {-1, -1};
    std::int16_t pickActive = 0, pickedRow = -1, pickSide = -1;
    std::int16_t setupOpen = 0;
};
