// The story scene's start and its main task.
#include <new>

#include "engine/TaskScheduler.h"
#include "scenario/AdvScene.h"
#include "scenario/MessageWindow.h"
#include "ui/ConfirmDialog.h"
#include "ui/SaveLoadScreen.h"

void StartAdvScene() {
    // The order of creation is the order the tasks run in each frame: the interpreter reads
    // what the message window's task published in the frame before.
    const std::int16_t id = taskScheduler.CreateTask<AdvScene>(AdvSceneTaskProc);
    if (id < 0) return;
    auto* scene = taskScheduler.Data<AdvScene>(id);
    scene->Init();
    messageWindow.Create(32, 400, 576, 3);
    scene->MessageFrame().Place(0, 392);
    scene->Overlays().CreateStatusPopup();
    scene->SystemMenu().Create(scene->MessageFrame().InterfaceSheet());
    // The save screen shares the choice panel's sheet.
    scene->SetSaveScreen(SaveLoadScreen::CreateTask(scene->MessageFrame().ChoicePanelSlot()));
    confirmDialog.Start();
}

void AdvSceneTaskProc() {
    if (auto* scene = taskScheduler.CurrentData<AdvScene>()) scene->Update();
}
