#pragma once
#include "host/dialog/Dialog.h"
#include "tools/config/DisplayConfig.h"

namespace zerithcfg {

// The controls of the configuration dialog.
constexpr int IdFullScreen = 1000;
constexpr int IdWindow = 1001;
constexpr int IdTexture16 = 1002;
constexpr int IdTexture32 = 1003;
constexpr int IdScreen16 = 1004;
constexpr int IdScreen32 = 1005;
constexpr int IdOk = 1;
constexpr int IdCancel = 2;

// The dialog's caption, also the name the running copy is known by.
constexpr const char* ConfigCaption = "「ゼリス戦記」設定";

// The caption of the box that reports a file that could not be written.
constexpr const char* WriteErrorCaption = "書き込みエラー";

// Dialog 101.
const host::DialogTemplate& ConfigDialogTemplate();

// Radio buttons from a record, and a record (reserved 0) from the radio buttons.
void SetButtonsFromConfig(host::Dialog& dialog, const DisplayConfig& config);
DisplayConfig ConfigFromButtons(const host::Dialog& dialog);

// Centres the dialog in the desktop's work area, halves rounded down; the area's own left and
// top are not added.
void CentreDialog(host::Dialog& dialog);

// The dialog's behaviour: fills the buttons from ZerithCfg.dat at the start, writes the file
// on OK (a failure shows "<path>の書き込みに失敗しました" under WriteErrorCaption), leaves it
// alone on Cancel, and keeps one button checked in each pair.
bool ConfigDialogProc(host::Dialog& dialog, host::DialogMessage message, int id);

}  // namespace zerithcfg
