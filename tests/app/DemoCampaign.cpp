#include "DemoCampaign.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <sstream>

#include "engine/KeyCode.h"
#include "engine/SceneId.h"
#include "engine/TaskScheduler.h"
#include "frontend/TitleMenu.h"
#include "game/GameState.h"
#include "host/os/File.h"
#include "host/os/MessageBox.h"
#include "scenario/AdvScene.h"
#include "scenario/MessageWindow.h"
#include "scenario/MessageWindowTask.h"
#include "screens/MapCommandMenu.h"
#include "strategy/StrategyMap.h"
#include "support/DrawingLayer.h"
#include "support/Process.h"

namespace {

template <class T>
T* FindTask(TaskProc proc) {
    for (int id = 0; id < TaskScheduler::Capacity; ++id)
        if (taskScheduler.InUse(id) && taskScheduler.ProcOf(id) == proc)
            return static_cast<T*>(taskScheduler.GetData(id));
    return nullptr;
}

// The program's first argument for the whole campaign.
void SetDebugSwitch(const char* value) {
    char program[] = "Zerithl";
    std::string argument = value;
    char* argv[] = {program, argument.data(), nullptr};
    ArchiveManager::SetCommandLine(argument.empty() ? 1 : 2, argv);
}

}  // namespace

DemoCampaign::DemoCampaign(const char* debugSwitch) {
    host::RecordMessageBoxes(true);
    host::TakeRecordedBoxes();
    SetDebugSwitch(debugSwitch);
    StartDrawingLayer(&recorder_);
    savedArchive_ = archiveManager;
    savedSound_ = soundManager;
    soundManager = &sound_;
    game_ = std::make_unique<GameHarness>();
    // The game's own folder sees the build's demo data set, and the game object starts again
    // on it, as the program does in its folder.
    const std::string data = BuildFolder() + "/DATA";
    const std::string link = host::WorkingFolder() + "/DATA";
    if (!host::FileExists((data + "/data05.gd").c_str())) {
        error_ = "no demo data set in " + data;
        return;
    }
    if (symlink(data.c_str(), link.c_str()) != 0) {
        error_ = "cannot link the demo data into the game's folder";
        return;
    }
    if (archive_.Open(host::WorkingFolder().c_str()) != 0) {
        error_ = "the demo archives did not open";
        return;
    }
    archiveManager = &archive_;
    host::TakeRecordedBoxes();
    gameState.StartUp();
    gameState.RequestScene(SceneLogo, 0);
    ready_ = true;
}

DemoCampaign::~DemoCampaign() {
    game_.reset();
    StopDrawingLayer();
    archiveManager = savedArchive_;
    soundManager = savedSound_;
    archive_.Close();
    SetDebugSwitch("");
    for (const auto& box : host::TakeRecordedBoxes())
        ADD_FAILURE() << "a message box during the campaign: " << box.caption << ": " << box.text;
}

AdvScene* DemoCampaign::Story() {
    return FindTask<AdvScene>(AdvSceneTaskProc);
}

StrategyMap* DemoCampaign::Map() {
    return FindTask<StrategyMap>(StrategyMapTaskProc);
}

MapCommandMenu* DemoCampaign::CommandMenu() {
    return FindTask<MapCommandMenu>(MapCommandMenuTaskProc);
}

std::string DemoCampaign::Where() const {
    std::ostringstream out;
    out << "scene " << gameState.CurrentScene() << ", pending " << gameState.PendingScene();
    if (const AdvScene* s = Story())
        out << "; story script " << s->interpreter.scriptNumber << " in state "
            << s->interpreter.State();
    if (const StrategyMap* m = Map())
        out << "; map mode " << m->mode << " (pending " << m->pending << ", frame "
            << m->modeFrame << "), phase " << m->phase << ", script " << m->currentScript;
    if (const MapCommandMenu* menu = CommandMenu()) out << "; command menu state " << menu->menuState;
    return out.str();
}

bool DemoCampaign::StepUntil(const char* stage, const std::function<bool()>& done, int budget) {
    for (int n = 0; n < budget; ++n) {
        if (done()) return true;
        game_->Step();
    }
    if (done()) return true;
    ADD_FAILURE() << "the campaign stalled at \"" << stage << "\" after " << budget
                  << " frames: " << Where();
    return false;
}

bool DemoCampaign::ReachScene(const char* stage, std::int16_t scene, int budget) {
    return StepUntil(
        stage,
        [scene] { return gameState.CurrentScene() == scene && gameState.PendingScene() == -1; },
        budget);
}

void DemoCampaign::Tap(std::uint8_t key) {
    game_->HoldKey(key, true);
    game_->Step();
    game_->HoldKey(key, false);
    game_->Step();
}

void DemoCampaign::Click(int x, int y, int button) {
    game_->SetPointer(x, y);
    game_->Step();
    game_->Click(x, y, button);
}

bool DemoCampaign::StartToTitle() {
    return ReachScene("the title after the logo and the opening movie", SceneTitle, 4000) &&
           StepUntil("the title taking input", [] {
               const TitleMenu* t = FindTask<TitleMenu>(TitleMenuTaskProc);
               return t && t->frame > TitleMenu::LiveFrame;
           });
}

bool DemoCampaign::NewGameFromTitle() {
    Click(70, 280);
    return ReachScene("the story of a new game", SceneAdv);
}

bool DemoCampaign::StoryAdvance(const std::function<int(std::int16_t)>& answer) {
    AdvScene* s = Story();
    if (!s) {
        game_->Step();
        return false;
    }
    const AdvInterpreter& in = s->interpreter;
    if (in.State() == AdvChoice && messageWindow.Task()->choiceState == ChoiceInputting) {
        const int row = answer(in.scriptNumber);
        const MessageWindowTask& w = *messageWindow.Task();
        const int x = w.choiceX + 20, y = w.rowY[row] + 8;
        game_->SetPointer(x, y);
        game_->Steps(20);  // the box glides to the pointed row
        game_->Click(x, y);
        return true;
    }
    if (in.State() == AdvClickWait && !in.windowSliding)
        Tap(KeyEnter);
    else
        game_->Step();
    return false;
}

bool DemoCampaign::PlayStory(const char* stage,
                             const std::function<int(std::int16_t script)>& answer, int budget) {
    for (int n = 0; n < budget; ++n) {
        if (gameState.CurrentScene() != SceneAdv || gameState.PendingScene() != -1) {
            if (gameState.PendingScene() != -1 || n > 0) return true;
        }
        StoryAdvance(answer);
    }
    ADD_FAILURE() << "the story did not end at \"" << stage << "\": " << Where();
    return false;
}

bool DemoCampaign::AnswerNextChoice(const char* stage, int row, int budget) {
    for (int n = 0; n < budget; ++n) {
        if (StoryAdvance([row](std::int16_t) { return row; })) return true;
    }
    ADD_FAILURE() << "no choice came at \"" << stage << "\": " << Where();
    return false;
}

bool DemoCampaign::PlayerTurnWaits() {
    const StrategyMap* m = Map();
    return m && m->mode == MAP_MODE_TURN && m->pending == 0 && m->phase == 0 &&
           m->ModeFrame() > 20 && m->movePending == 0;
}
