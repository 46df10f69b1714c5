#pragma once
#include <cstdint>
#include <span>

#include "screens/MenuScreen.h"

class MapCommandMenu;

// ---- rules the facility and training screens show ----

// What the detail panel shows for a facility kind, level and crew.
struct FacilityDetail {
    std::int16_t bonuses[6] = {};  // B5, B6, B1, B2, B3, B4 (percent)
    std::int16_t level = 0, space = 0;
    std::int16_t requirements[3] = {};
    std::int16_t duration = 0;
    std::int32_t cost = 0;
};

namespace FacilityRules {
inline constexpr int KindCount = 11, CrewCount = 16, SlotCount = 12;
// The highest level of each facility kind 1..11.
inline constexpr std::int16_t MaxLevel[KindCount + 1] = {0, 10, 1, 3, 10, 10, 10, 10, 10, 3, 1, 1};

bool IsKindOffered(std::int16_t kind);
// A build crew's abilities A, B and C (crew 1..16).
void CrewAbilities(std::int16_t crew, std::int16_t& a, std::int16_t& b, std::int16_t& c);
// Turns to build kind at level with crew (0-based), -1 when the level does not exist.
std::int16_t ConstructionDuration(std::int16_t kind, std::int16_t crew, std::int16_t level);
FacilityDetail MakeDetail(std::int16_t kind, std::int16_t crew, std::int16_t level);
// Base and kind 1-based; the information menu's screens only show, so everything passes there.
bool CanBuild(std::int16_t base, std::int16_t kind, std::int16_t level, bool viewOnly);
// 1 + the levels from 1 on whose three requirements the three values meet.
std::int16_t HighestBuildableLevel(std::int16_t kind, std::int16_t first, std::int16_t second,
                                   std::int16_t third);
bool CanDemolish(std::int16_t base, std::int16_t slot);
// The owned bases 1..36 in ascending order; their count.
std::int16_t ListOwnedBases(std::int16_t (&ids)[MenuContext::BaseListSize]);
}  // namespace FacilityRules

namespace TrainingRules {
inline constexpr int RosterSize = 22;  // characters 1..22 of the unit lists
// The characters from here to the roster's end may be let go.
inline constexpr std::int16_t FirstReleasable = 14;
inline constexpr int CourseCount = 16;
// Whether the character's level lies below the course's cap for its type.
bool CourseAllows(std::int16_t course, std::int16_t character);
// Whether the character stands in no squad and has no training order.
bool CanRelease(std::int16_t character);
}  // namespace TrainingRules

// A screen with the menu it belongs to and the context its siblings share.
class MenuScreenBase : public MenuScreen {
  public:
    MenuScreenBase(MapCommandMenu& menu, MenuContext& ctx) : menu(menu), ctx(ctx) {}

  protected:
    MapCommandMenu& menu;
    MenuContext& ctx;
};

// ---- facility kinds and build order ----

// The detail panel beside the list: a facility kind's picture, name, bonuses and what building
// (or removing) it takes. The kinds, the level panel and the demolish list fill it.
class FacilityDetailPanel {
  public:
    explicit FacilityDetailPanel(MenuContext& ctx) : ctx(ctx) {}
    void Create();
    // With the captions of the facility kinds or of the demolish list.
    void Show(bool demolish);
    void Hide();
    // Kind 0-based, crew 0-based.
    void ShowBuild(std::int16_t kindIndex, std::int16_t crewIndex, std::int16_t level);
    void ShowRemoval(std::int16_t kind, std::int16_t level);
    std::int16_t DescribeButton() const { return describeButton; }
    std::int16_t DescribeGlow() const { return describeGlow; }
    std::int16_t Label(int i) const { return detailLabels[i]; }

  private:
    // The kind's picture, name and six bonus labels ("+nn%") for kind 1..11.
    void ShowKind(std::int16_t kind, const FacilityDetail& detail);

    MenuContext& ctx;
    std::int16_t detailKindImage = -1, detailNameImage = -1;
    std::int16_t detailSeparators[2] = {-1, -1};
    std::int16_t detailCaptions[18] = {};
    std::int16_t describeButton = -1, describeGlow = -1;
    // Bonuses 0..5, level 6, space 7, requirements 8..10, duration 11, cost 12, mana 13.
    std::int16_t detailLabels[14] = {};
};

class FacilityKindsScreen final : public MenuScreenBase {
  public:
    FacilityKindsScreen(MapCommandMenu& m, MenuContext& c, FacilityDetailPanel& detail)
        : MenuScreenBase(m, c), detail(detail) {}
    // The screen sheet, made here as the first of the facility screens.
    void Create() override;
    void Enter() override;
    void Leave() override;
    void Update() override;
    bool HasHover() const override { return true; }
    void Hover(std::int16_t id) override;
    bool HasList() const override { return true; }
    std::span<const std::int16_t> ListIds() const override { return {kindIds, Count()}; }

  private:
    std::size_t Count() const { return static_cast<std::size_t>(kindCount); }
    FacilityDetailPanel& detail;
    // Items by kind 1..11.
    std::int16_t kindImages[FacilityRules::KindCount + 1] = {};
    std::int16_t kindIds[FacilityRules::KindCount] = {}, kindCount = 0;
};

// The level chooser drawn over the kinds: it places the construction order.
class LevelPanelScreen final : public MenuScreenBase {
  public:
    LevelPanelScreen(MapCommandMenu& m, MenuContext& c, FacilityDetailPanel& detail)
        : MenuScreenBase(m, c), detail(detail) {}
    void Create() override;
    void Enter() override;
    void Leave() override;
    void Update() override;
    std::int16_t Panel() const { return levelPanel; }
    std::int16_t DecideButton() const { return decideButton; }
    std::int16_t CancelButton() const { return levelCancelButton; }
    std::int16_t Arrow(int i) const { return levelArrows[i]; }
    std::int16_t Level() const { return currentLevel; }

  private:
    // 1 decide, -1 cancel, 0 nothing.
    std::int16_t UpdatePanel();
    void SetLevel(std::int16_t level);

    FacilityDetailPanel& detail;
    std::int16_t levelPanel = -1, levelCaptionImage = -1, levelValueLabel = -1;
    std::int16_t levelArrows[2] = {-1, -1}, levelArrowsPressed[2] = {-1, -1};
    std::int16_t decideButton = -1, decideGlow = -1, levelCancelButton = -1, levelCancelGlow = -1;
    std::int16_t currentLevel = 1;
};

// A facility kind's description page drawn over the kinds.
class FacilityPageScreen final : public MenuScreenBase {
  public:
    using MenuScreenBase::MenuScreenBase;
    void Create() override;
    void Enter() override;
    void Leave() override;
    void Update() override;
    std::int16_t Panel() const { return pagePanel; }
    std::int16_t CloseButton() const { return pageClose; }

  private:
    std::int16_t pagePanel = -1, pagePicture = -1, pageName = -1, pageClose = -1,
                 pageCloseGlow = -1;
};

// ---- base lists ----

// The lower work panel under the base lists: a base's capacity, its facility rows, and the
// order panel of a construction under way.
class BaseFacilityRows {
  public:
    static constexpr int RowCount = 6;
    struct FacilityRow {
        std::int16_t kind = 0, level = 0, underConstruction = 0;
    };
    BaseFacilityRows(MapCommandMenu& menu, MenuContext& ctx) : menu(menu), ctx(ctx) {}
    void CreateCells();
    void CreateOrderPanel();
    // The lower work panel with the icon sheet in the small work texture.
    void ShowLowerPanel();
    void Show(std::int16_t base);
    void Hide();
    // view 0: where (a base) for a crew; 1: who (a crew) for a base.
    void ShowOrder(std::int16_t view, std::int16_t who, std::int16_t kind, std::int16_t remaining,
                   std::int16_t level);
    void HideOrder();
    // The facility name plate follows the pointer over a row's icon.
    void UpdateHover();
    void ResetHover() { hoveredFacilityRow = -1; }
    std::int16_t Count() const { return facilityRowCount; }
    const FacilityRow& Row(int i) const { return facilityRows[i]; }
    std::span<const std::int16_t> CapacityCells() const { return capacityCells; }

  private:
    void DrawRow(std::int16_t row, std::int16_t kind, std::int16_t level, std::int16_t space,
                 std::int16_t underConstruction);

    MapCommandMenu& menu;
    MenuContext& ctx;
    FacilityRow facilityRows[RowCount + 1];
    std::int16_t facilityRowCount = 0, coveredCells = 0, hoveredFacilityRow = -1;
    std::int16_t capacityCells[FacilityRules::SlotCount] = {};
    std::int16_t coverCells[FacilityRules::SlotCount] = {};
    struct RowSprites {
        std::int16_t left = -1, middle = -1, right = -1, icon = -1, mark = -1;
    };
    RowSprites rowSprites[RowCount + 1];
    // Where / who, the kind, captions of the two views, turns and level.
    std::int16_t orderWho = -1, orderKind = -1, orderCaptions[4] = {-1, -1, -1, -1};
    std::int16_t orderTurnsLabel = -1, orderLevelLabel = -1;
};

// The player's bases: where to build, to demolish, or (for a transfer) the source and target.
class BaseListScreen final : public MenuScreenBase {
  public:
    BaseListScreen(MapCommandMenu& m, MenuContext& c, BaseFacilityRows& rows)
        : MenuScreenBase(m, c), rows(rows) {}
    void Create() override;
    void Enter() override;
    void Leave() override;
    void Update() override;
    bool HasHover() const override { return true; }
    void Hover(std::int16_t id) override;
    bool HasList() const override { return true; }
    std::span<const std::int16_t> ListIds() const override {
        return {baseIds, static_cast<std::size_t>(baseCount)};
    }
    std::int16_t NameImage(std::int16_t base) const { return baseImages[base]; }

  private:
    BaseFacilityRows& rows;
    // Items by base 1..36.
    std::int16_t baseImages[MenuContext::BaseListSize + 1] = {};
    std::int16_t baseIds[MenuContext::BaseListSize] = {}, baseCount = 0;
};

// The build crews with their abilities and the levels each can build.
class CrewListScreen final : public MenuScreenBase {
  public:
    CrewListScreen(MapCommandMenu& m, MenuContext& c, BaseFacilityRows& rows)
        : MenuScreenBase(m, c), rows(rows) {}
    // The crew rows and the crew panel on the upper work panel.
    void Create() override;
    // The kind icons with their level marks on the lower work panel.
    void CreateKindIcons();
    void Enter() override;
    void Leave() override;
    void Update() override;
    bool HasHover() const override { return true; }
    void Hover(std::int16_t id) override;
    bool HasList() const override { return true; }
    std::span<const std::int16_t> ListIds() const override {
        return {crewIds, static_cast<std::size_t>(crewCount)};
    }

  private:
    void UpdateKindIconHover();

    static constexpr int KindCount = FacilityRules::KindCount, CrewCount = FacilityRules::CrewCount;
    BaseFacilityRows& rows;
    std::int16_t crewImages[CrewCount + 1] = {};
    std::int16_t crewIds[CrewCount] = {}, crewCount = 0;
    std::int16_t crewCaptions[3] = {-1, -1, -1};
    std::int16_t crewNameImage = -1;
    std::int16_t crewAbilityLabels[3] = {-1, -1, -1};
    std::int16_t kindIcons[KindCount] = {}, kindLevelMarks[KindCount] = {};
    std::int16_t crewLevels[CrewCount + 1][KindCount + 1] = {};
    std::int16_t listedKinds = 9, hoveredKindIcon = -1, detailCrew = -1;
};

// ---- base overview and demolish ----

// A table of the player's bases, eleven rows at a time, scrolled with two arrows.
class BaseOverviewScreen final : public MenuScreenBase {
  public:
    static constexpr int Rows = 11;
    using MenuScreenBase::MenuScreenBase;
    void Create() override;
    void Enter() override;
    void Leave() override;
    void Update() override;
    std::int16_t Panel() const { return overviewPanel; }
    std::int16_t Arrow(int i) const { return overviewArrows[i]; }
    std::int16_t Top() const { return overviewTop; }
    std::int16_t BaseCount() const { return baseCount; }

  private:
    // 0 up, 1 down, -1 none.
    std::int16_t UpdateArrows();
    void Scroll(std::int16_t delta);
    void FillRow(std::int16_t row);

    struct OverviewRow {
        std::int16_t name = -1;
        std::int16_t icons[6] = {}, marks[6] = {};
        std::int16_t labels[9] = {};
    };
    std::int16_t overviewPanel = -1;
    std::int16_t overviewArrows[2] = {-1, -1}, overviewLit[2] = {-1, -1};
    std::int16_t overviewRowLines[Rows] = {}, overviewColumnLines[8] = {};
    std::int16_t overviewHeadings[9] = {};
    OverviewRow overviewRows[Rows];
    std::int16_t overviewTop = 0;
    std::int16_t baseIds[MenuContext::BaseListSize] = {}, baseCount = 0;
};

// The facilities of the chosen base, one of which is removed with a refund to the reserve.
class DemolishListScreen final : public MenuScreenBase {
  public:
    DemolishListScreen(MapCommandMenu& m, MenuContext& c, FacilityDetailPanel& detail)
        : MenuScreenBase(m, c), detail(detail) {}
    void Create() override;
    void Enter() override;
    void Leave() override;
    void Update() override;
    bool HasHover() const override { return true; }
    void Hover(std::int16_t slot) override;
    bool HasList() const override { return true; }
    std::span<const std::int16_t> ListIds() const override {
        return {slotIds, static_cast<std::size_t>(slotCount)};
    }

  private:
    FacilityDetailPanel& detail;
    // Items by slot 0..11.
    std::int16_t slotImages[FacilityRules::SlotCount] = {};
    std::int16_t slotIds[FacilityRules::SlotCount] = {}, slotCount = 0;
};

// ---- training and release ----

// What the unit list, the release list and the course list share: the characters' name sheets
// and portraits, the unit rows, and the unit and course detail panels on the upper work panel.
class TrainingParts {
  public:
    static constexpr int RosterSize = TrainingRules::RosterSize;
    TrainingParts(MapCommandMenu& menu, MenuContext& ctx) : menu(menu), ctx(ctx) {}
    void CreateCourseDetail();
    void CreateUnitParts();
    // The characters' name pictures into three name sheets and their portraits loaded, once
    // for the scene.
    void ComposeNameSheets();
    std::int16_t Portrait(int k) const { return k >= 0 && k < RosterSize ? portraits[k] : -1; }
    std::span<const std::int16_t> UnitImages() const { return unitImages; }
    std::int16_t UnitImage(std::int16_t k) const { return unitImages[k]; }

    void LayoutUnitDetail(bool release);
    void FillUnitDetail(std::int16_t character, bool release);
    void HideUnitDetail();
    void SetCostLook(bool affordable);
    std::span<const std::int16_t> NextLabels() const { return unitDetail.next; }
    // The course detail: shown for the course list, filled for a course.
    void ShowCourseDetail();
    void FillCourseDetail(std::int16_t course);
    // The cap of the character's type in red: the course does not take it.
    void MarkCourseCap(std::int16_t character);
    void HideCourseDetail();
    // The location panel's contents give way to a detail on the upper work panel.
    void HideLocationForDetail();

  private:
    MapCommandMenu& menu;
    MenuContext& ctx;
    std::int16_t nameSheetTextures[3] = {-1, -1, -1};
    std::int16_t nameSheetSlots[3] = {-1, -1, -1};
    std::int16_t unitListLoaded = 0;
    std::int16_t portraits[RosterSize] = {};
    std::int16_t classIconPicture = -1;
    std::int16_t unitImages[RosterSize] = {};
    struct UnitDetail {
        std::int16_t name = -1, portrait = -1, classIcon = -1, slotMark = -1, squadMark = -1;
        std::int16_t captions[11] = {};
        std::int16_t frames[5] = {};
        // Level, hit points, three percentages, condition, the hidden sixth, cost, mana.
        std::int16_t values[9] = {};
        std::int16_t next[5] = {};
        std::int16_t arrows[5] = {};
        std::int16_t shown = 0;
    } unitDetail;
    struct CourseDetail {
        std::int16_t name = -1;
        std::int16_t captions[10] = {};
        std::int16_t frames[5] = {};
        std::int16_t caps[5] = {};
        std::int16_t shown = 0;
    } courseDetail;
};

// The characters to train, with the detail of the hovered one.
class UnitListScreen final : public MenuScreenBase {
  public:
    UnitListScreen(MapCommandMenu& m, MenuContext& c, TrainingParts& parts)
        : MenuScreenBase(m, c), parts(parts) {}
    void Enter() override;
    void Leave() override;
    void Update() override;
    bool HasHover() const override { return true; }
    void Hover(std::int16_t index) override;
    bool HasList() const override { return true; }
    std::span<const std::int16_t> ListIds() const override {
        return {unitIds, static_cast<std::size_t>(unitCount)};
    }

  private:
    // Whether the character may train now; writes its training base into selectedBase.
    bool FindTrainingBase(std::int16_t character);

    TrainingParts& parts;
    std::int16_t unitIds[TrainingRules::RosterSize] = {};
    std::int16_t unitCount = 0;
};

// The training courses; a pick places the training order.
class CourseListScreen final : public MenuScreenBase {
  public:
    CourseListScreen(MapCommandMenu& m, MenuContext& c, TrainingParts& parts)
        : MenuScreenBase(m, c), parts(parts) {}
    void Create() override;
    void Enter() override;
    void Leave() override;
    void Update() override;
    bool HasHover() const override { return true; }
    void Hover(std::int16_t course) override;
    bool HasList() const override { return true; }
    std::span<const std::int16_t> ListIds() const override {
        return {courseIds, static_cast<std::size_t>(courseCount)};
    }

  private:
    TrainingParts& parts;
    std::int16_t courseImages[TrainingRules::CourseCount] = {};
    std::int16_t courseIds[TrainingRules::CourseCount] = {};
    std::int16_t courseCount = 0;
};

// The reserve units that may be let go (it shares the unit list's rows and detail).
class ReleaseListScreen final : public MenuScreenBase {
  public:
    ReleaseListScreen(MapCommandMenu& m, MenuContext& c, TrainingParts& parts)
        : MenuScreenBase(m, c), parts(parts) {}
    void Enter() override;
    void Leave() override;
    void Update() override;
    bool HasHover() const override { return true; }
    void Hover(std::int16_t index) override;
    bool HasList() const override { return true; }
    std::span<const std::int16_t> ListIds() const override {
        return {releaseIds, static_cast<std::size_t>(releaseCount)};
    }

  private:
    TrainingParts& parts;
    std::int16_t releaseIds[TrainingRules::RosterSize] = {};
    std::int16_t releaseCount = 0;
};

// ---- transfer ----

// The squads at the source base, with the squad panel of the hovered one.
class SquadsAtBaseScreen final : public MenuScreenBase {
  public:
    using MenuScreenBase::MenuScreenBase;
    void Create() override;
    void Enter() override;
    void Leave() override;
    void Update() override;
    bool HasHover() const override { return true; }
    void Hover(std::int16_t squad) override;
    bool HasList() const override { return true; }
    std::span<const std::int16_t> ListIds() const override {
        return {squadIds, static_cast<std::size_t>(squadCount)};
    }

  private:
    std::int16_t squadImages[6] = {-1, -1, -1, -1, -1, -1};
    std::int16_t squadIds[6] = {};
    std::int16_t squadCount = 0;
};

// The bases of a transfer: first the source, then the target. It is the base list's screen
// with rows of its own.
class TransferBasesScreen final : public MenuScreenBase {
  public:
    TransferBasesScreen(MapCommandMenu& m, MenuContext& c, BaseListScreen& bases,
                        TrainingParts& training)
        : MenuScreenBase(m, c), bases(bases), training(training) {}
    void Create() override;
    void Enter() override;
    void Leave() override;
    void Update() override;
    bool HasHover() const override { return true; }
    void Hover(std::int16_t base) override;
    bool HasList() const override { return true; }
    std::span<const std::int16_t> ListIds() const override {
        return {transferBaseIds, static_cast<std::size_t>(transferBaseCount)};
    }

  private:
    void ListBases();

    static constexpr int BaseRows = MenuContext::BaseListSize;
    BaseListScreen& bases;
    TrainingParts& training;
    std::int16_t transferBaseImages[BaseRows] = {};
    std::int16_t transferBaseIds[BaseRows] = {};
    std::int16_t transferBaseCount = 0;
};

// ---- replay list ----

// The map scripts already seen on the strategy map, and the current stage's opening.
class ReplayListScreen final : public MenuScreenBase {
  public:
    static constexpr int Entries = 24;
    using MenuScreenBase::MenuScreenBase;
    void Create() override;
    void Enter() override;
    void Leave() override;
    void Update() override;
    bool HasList() const override { return true; }
    std::span<const std::int16_t> ListIds() const override {
        return {replayIds, static_cast<std::size_t>(replayCount)};
    }
    // Plays the entry again over the map.
    void StartReplay(std::int16_t entry) const;

  private:
    std::int16_t replayImages[Entries] = {};
    std::int16_t replayIds[Entries] = {};
    std::int16_t replayCount = 0;
};

// The management screens of the command menu, with the parts siblings share.
struct MenuScreens {
    MenuScreens(MapCommandMenu& menu, MenuContext& ctx);
    // Makes every screen's sprites, in the order the panels expect them.
    void Create();
    // The screen of a state, none for the closed, popup, unused and save / load wait states.
    MenuScreen* Of(MenuState state);
    const MenuScreen* Of(MenuState state) const;

    FacilityDetailPanel detail;
    BaseFacilityRows rows;
    TrainingParts training;
    FacilityKindsScreen kinds;
    LevelPanelScreen level;
    FacilityPageScreen page;
    BaseListScreen bases;
    CrewListScreen crews;
    BaseOverviewScreen overview;
    DemolishListScreen demolish;
    UnitListScreen units;
    CourseListScreen courses;
    ReleaseListScreen release;
    SquadsAtBaseScreen squadsAtBase;
    TransferBasesScreen transferBases;
    ReplayListScreen replays;
};
