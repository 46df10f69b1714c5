#pragma once
// The demo campaign played by scripted input on the program's own scene table: the build's demo
// data set, the game object stepped on the harness, clicks and keys given when the screen asks
// for them. Every stage steps until what the player waits for shows, within a generous budget;
// a stage that stalls fails with where the game stood.
#include <cstdint>
#include <functional>
#include <memory>
#include <string>

#include "engine/platform/ArchiveManager.h"
#include "game/RecordingSoundManager.h"
#include "host/gpu/RecordingDevice.h"
#include "support/GameHarness.h"

class AdvScene;
class StrategyMap;
class MapCommandMenu;

class DemoCampaign {
  public:
    // `debugSwitch` is the program's first argument ("VICTORY" lets a battle be won at once),
    // empty for none.
    explicit DemoCampaign(const char* debugSwitch = "");
    ~DemoCampaign();
    DemoCampaign(const DemoCampaign&) = delete;
    DemoCampaign& operator=(const DemoCampaign&) = delete;

    // False when the demo data set could not be opened; the reason is in Error().
    bool Ready() const { return ready_; }
    const std::string& Error() const { return error_; }
    GameHarness& Game() { return *game_; }
    soundtest::RecordingSoundManager& Sound() { return sound_; }

    // Where the game stands: scene, pending scene, story script and state, map mode and phase,
    // command menu state.
    std::string Where() const;
    // Steps until `done` holds; false (with a failure naming the stage and where the game
    // stood) when the budget runs out.
    bool StepUntil(const char* stage, const std::function<bool()>& done, int budget = 3000);
    // The scene is entered and no change is pending.
    bool ReachScene(const char* stage, std::int16_t scene, int budget = 3000);

    void Tap(std::uint8_t key);
    void Click(int x, int y, int button = 0);

    // ---- the stages ----
    // The program's start: logo, opening movie, title menu taking input.
    bool StartToTitle();
    // The title's first entry: a new game's story begins.
    bool NewGameFromTitle();
    // Plays the story (Enter on every wait) until it leaves the story scene; each choice it
    // meets is answered by `answer(script)` (the row, from 0).
    bool PlayStory(const char* stage, const std::function<int(std::int16_t script)>& answer,
                   int budget = 6000);
    // Plays the story until its choice takes input and answers it.
    bool AnswerNextChoice(const char* stage, int row, int budget = 3000);

    // ---- what the player sees ----
    static AdvScene* Story();
    static StrategyMap* Map();
    static MapCommandMenu* CommandMenu();
    // The map waits for the player's orders.
    static bool PlayerTurnWaits();

  private:
    bool StoryAdvance(const std::function<int(std::int16_t)>& answer);

    std::string folder_;
    std::string error_;
    bool ready_ = false;
    host::gpu::RecordingDevice recorder_;
    ArchiveManager archive_;
    soundtest::RecordingSoundManager sound_;
    ArchiveManager* savedArchive_ = nullptr;
    SoundManager* savedSound_ = nullptr;
    std::unique_ptr<GameHarness> game_;
};
