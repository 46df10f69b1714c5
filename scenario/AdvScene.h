#pragma once
#include <cstdint>

#include "scenario/AdvInterpreter.h"
#include "scenario/AdvServices.h"

// The part of the story scene that goes into every save slot, so that a loaded game rebuilds
// the scene and resumes at the text block where it was saved. Fields in the order of the
// stored block.
struct AdvSaveBlock {
    static constexpr int LoopedSeCount = 10;
    static constexpr int PortraitSlotCount = 16;
    static constexpr int PortraitSlotBytes = 96;

    std::uint8_t reserved0[4] = {};
    std::int16_t scriptNumber = 0;
    std::int16_t textBlockCounter = 0;
    std::int16_t bgm = -1;
    std::int16_t loopedSe[LoopedSeCount] = {-1, -1, -1, -1, -1, -1, -1, -1, -1, -1};
    std::int16_t backgroundNumber = -1;
    std::int16_t blackedOut = 0;
    std::int16_t shear = 0;
    std::int16_t isEventPicture = 0;
    std::int16_t sceneGhost = 0;
    std::uint8_t backgroundTint[3] = {};
    std::uint8_t reserved43 = 0;
    std::int16_t pulseRunning = 0;
    std::int16_t pulse[4] = {};
    std::int16_t scrollRunning = 0;
    std::int16_t scroll[2] = {};
    std::int16_t swayRunning = 0;
    std::int16_t sway[5] = {};
    std::int16_t shakeRunning = 0;
    std::int16_t shake[5] = {};
    std::int16_t shakeCamera[2] = {};
    std::int32_t sceneOffsetX = 0, sceneOffsetY = 0;
    std::int32_t portraitOffsetX = 0, portraitOffsetY = 0;
    float ghostOffsetX = 0, ghostOffsetY = 0;
    float zoomX = 1, zoomY = 1;
    float insetLeft = 0, insetTop = 0, insetRight = 0, insetBottom = 0;
    float cameraX = 0, cameraY = 0;
    float cameraRequestX = 0, cameraRequestY = 0;
    std::uint8_t overlays[2][8] = {};
    // The 16 portrait slot records; their layout comes with the portraits.
    std::uint8_t portraitSlots[PortraitSlotCount][PortraitSlotBytes] = {};
    std::uint8_t reserved1704[4] = {};
};

// What the story scene asks of parts of the game that stand outside it and are wired in by the
// program: the game object's sound front end, the scene switch's previous scene and the save
// screen. An empty entry does nothing (a query answers "none").
struct AdvSceneCalls {
    void (*playSe)(std::int16_t n) = nullptr;
    void (*stopVoice)() = nullptr;
    std::int32_t (*isVoicePlaying)() = nullptr;
    void (*playBgm)(std::int16_t track, std::int16_t a, std::int16_t b) = nullptr;
    void (*stopBgm)() = nullptr;
    void (*playSeLoop)(std::int16_t n) = nullptr;
    void (*stopSe)(std::int16_t n) = nullptr;
    void (*requestSeRelease)() = nullptr;
    // The scene that was left for this one; -1 when unknown.
    std::int16_t (*previousScene)() = nullptr;
    // The scene's save screen: opened for saving; its state (2 once it closes). Without one
    // the screen reports itself closed at once.
    void (*openSaveScreen)(void* screen) = nullptr;
    std::int16_t (*saveScreenState)(void* screen) = nullptr;
};
extern AdvSceneCalls advSceneCalls;

// The story scene: the task data block of the scene's main task. It holds the interpreter of
// the scenario script and the scene's presentation state, and stands between the interpreter
// and the message window, the choice panel, the game object and the dialogs. It lives in the
// task scheduler's storage and owns nothing that needs releasing.
class AdvScene final : public AdvServices {
  public:
    AdvScene();
    AdvScene(const AdvScene&) = delete;
    AdvScene& operator=(const AdvScene&) = delete;

    // The scene behind an interpreter, or none when the interpreter serves something else.
    static AdvScene* Of(AdvInterpreter& interpreter);

    void Init();
    // The first frame: the script is loaded, and the scene rebuilt when a game resumes.
    void Begin();
    void Update();
    void RestoreState();
    void StopSounds();
    void StepScript() { interpreter.StepScript(); }
    // The player's input of one frame, after the interpreter step.
    void HandleInput();

    // The message frame.
    void PlaceMessageFrame(std::int16_t x, std::int16_t y);
    // Slides the frame in (when hidden) or out (when shown); true when a slide started. A slide
    // started by the script reports its end as a timed effect.
    bool SlideWindowIn(bool byScript = false);
    bool SlideWindowOut(bool byScript = false);
    void StartWindowSlide(std::int16_t direction, bool byScript);

    void CreateChoicePanel();

    // Character parameters of the script: kind 0 level, 1 bond, 2 condition.
    void ChangeParameter(std::int16_t character, std::int16_t kind, std::int16_t amount);
    std::int16_t TestParameter(std::int16_t character, std::int16_t kind, std::int16_t value,
                               std::int16_t relation);
    void ShowStatusPopup(std::int16_t character, std::int16_t kind, std::int16_t amount);

    // The yes / no question of the save prompt.
    void OpenSavePrompt();

    // ---- AdvServices ----
    void SetCurrentScript(std::int16_t n) override;
    void StopVoice() override;
    std::int32_t IsVoicePlaying() override;
    void PlaySe(std::int16_t n) override;
    void SetReadSkip(std::int16_t on) override;
    std::int32_t IsButtonClicked(std::int16_t button) override;
    void SetAdvSaveBlock() override;
    void SetSaveOrigin(std::int16_t origin) override;
    std::int32_t IsWaiting() override;
    std::int32_t IsIdle() override;
    std::int32_t IsBacklogOpen() override;
    void StartWaitCursor() override;
    void StopWaitCursor() override;
    void Continue() override;
    void Show() override;
    void Reset() override;
    void Redraw() override;
    void ShowAllNow() override;
    void PushLine(const std::uint8_t* text, std::int32_t length, std::int16_t chars,
                  std::int16_t stop) override;
    void PushChoice(const std::uint8_t* text, std::int32_t length, std::int16_t chars) override;
    std::int16_t GetChoice() override;
    void GetChoicePosition(float& x, float& y) override;
    void MoveChoiceWindow(float x, float y) override;
    void MoveChoiceWindowBy(float dx, float dy) override;
    void SetChoiceAlpha(std::int16_t alpha) override;
    void StartChoiceInput() override;
    void MoveChoicePanel(float x, float y) override;
    void MoveChoicePanelBy(float dx, float dy) override;
    void ShowChoicePanel(std::int16_t on) override;
    std::int16_t ConfirmResult() override;
    void OpenSaveScreen() override;
    std::int16_t SaveScreenState() override;
    void RestoreAfterReadSkip() override;
    void ReportScriptError(const char* text) override;

    AdvInterpreter interpreter;

    // Scene to request when the script ends; -1 the strategy map.
    std::int16_t nextScene = -1;
    // This scene's save/load screen task's data block.
    void* saveScreen = nullptr;
    std::int16_t hoveredButton = -1;
    std::int16_t autoInterval = 30;
    std::int16_t statusPopupRunning = 0;
    std::int16_t ended = 0;
    std::uint32_t frameCounter = 0;
    std::int32_t started = 0;
    std::int16_t systemMenuOpen = 0;
    std::int32_t namePlateShown = 0;
    std::int16_t namePlateSlideTask = -1;
    std::int16_t namePlateSlideRunning = 0;
    std::int16_t speakerSlot = 0;
    std::int16_t cameraBusy = 0;
    AdvSaveBlock saveBlock;

    // The message frame, the name plates and the backlog panel: top-left corners.
    std::int16_t messageFrameX = 0, messageFrameY = 392;
    std::int32_t messageFrameShakeX = 0, messageFrameShakeY = 0;
    std::int16_t namePlateX = 0, namePlateY = 366;
    std::int16_t backlogPanelX = 0, backlogPanelY = -512;
    std::uint8_t panelColor[4] = {50, 47, 114, 192};

    std::int16_t choicePanel = -1;
    std::int16_t choicePanelSlot = -1;
};

// The message frame's slide: 15 frames in or out.
struct WindowSlideTask {
    AdvScene* owner;
    std::int16_t direction;  // 1 in, 2 out
    std::int16_t frame;
    std::int16_t byScript;
    std::int16_t frameY;
    std::int16_t plateX;
};
void WindowSlideTaskProc();

// The story scene's start function and its main task.
void StartAdvScene();
void AdvSceneTaskProc();
// The script a scene starts with, after the substitution that game flag 50 selects.
std::int16_t SubstituteAdvScript(std::int16_t n);
