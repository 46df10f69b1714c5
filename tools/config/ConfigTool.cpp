#include "tools/config/ConfigTool.h"

#include "host/dialog/DesktopMessageBoxes.h"
#include "host/dialog/Dialog.h"
#include "host/os/MessageBox.h"
#include "host/os/SingleInstance.h"
#include "host/window/Window.h"
#include "tools/config/ConfigDialog.h"

namespace zerithcfg {
namespace {

// The name the running copy holds its lock under.
constexpr const char* InstanceName = "ZerithCfg";

}  // namespace

int RunConfigTool() {
    host::UseDesktopMessageBoxes();
    // Both before the lock, so that no request or close signal finds the program unready.
    host::InstallFrontRequests();
    host::InstallCloseSignals();

    host::SingleInstance instance;
    if (instance.Acquire(InstanceName) == host::SingleInstance::Start::AlreadyRunning) {
        host::SingleInstance::AskHolderToFront(InstanceName);
        return 0;
    }

    host::Dialog dialog(ConfigDialogTemplate(), ConfigDialogProc);
    if (dialog.RunModal() == host::DialogFailed) {
        host::ShowMessageBox("Regist Error", "Window Class のレジストに失敗しました",
                             host::BoxButtons::Ok, host::BoxIcon::None);
    }
    return 0;
}

}  // namespace zerithcfg
