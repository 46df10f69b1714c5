/*
 * Builds the scene around one StrategyMap task, which comes first because the script runner and
 * the command menu are created from it. The helpers are then handed back to the map as task ids or
 * pointers, and without a map task nothing else is built.
 */
#include "screens/StrategyMapScene.h"

#include "engine/TaskScheduler.h"
#include "scenario/MapScriptRunner.h"
#include "scenario/MessageWindow.h"
#include "screens/MapCommandMenu.h"
#include "strategy/StrategyMap.h"
#include "ui/ConfirmDialog.h"
#include "ui/SaveLoadScreen.h"

void StartStrategyMapScene() {
    const std::int16_t mapTask = taskScheduler.CreateTask<StrategyMap>(StrategyMapTaskProc);
    if (mapTask < 0) return;
    auto* map = taskScheduler.Data<StrategyMap>(mapTask);
    map->Init();
    map->SetRunnerTask(
        MapScriptRunner::CreateTask(mapTask, map->PortraitNode(0), map->PortraitNode(1)));
    map->BuildResultScreen();
    map->BuildPictureNode();
    messageWindow.Create(32, 400, 576, 3);
    map->PlaceMessageFrame(map->SavedFrameX(), map->SavedFrameY());
    messageWindow.SetSpeed(0);
    MapCommandMenu* menu = MapCommandMenu::FromTask(MapCommandMenu::CreateTask(map));
    map->SetCommandMenu(menu);
    // These hosts are parts of the menu object, so the map's pointers hold only as long as the
    // menu does.
    map->SetPanelHost(menu ? &menu->Panels() : nullptr);
    map->SetSetupHost(menu ? &menu->Setup() : nullptr);
    map->SetInfoPopupHost(menu ? &menu->Info() : nullptr);
    // The frame and its text wait below the screen until a map script slides them in.
    map->PlaceMessageFrame(0, 512);
    map->SetSaveScreen(SaveLoadScreen::CreateTask(-1));
    confirmDialog.Start();
}
