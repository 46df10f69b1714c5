/*
 * Shows the display settings as three pairs of radio buttons and saves the choice. When the dialog
 * opens, the stored record is read and turned into button states; on OK the buttons are turned
 * back into a record and written. Between those two moments the choice lives in the buttons alone,
 * as no record is kept here. A click on a radio button runs the same two conversions back to back.
 */
#include "tools/config/ConfigDialog.h"

#include <string>

#include "host/os/MessageBox.h"

namespace zerithcfg {
namespace {

using host::DialogControlKind;

// Dialog 101 in dialog units, with the access keys of the groups and of OK.
constexpr host::DialogControl Controls[] = {
    {-1, DialogControlKind::GroupBox, "起動時ウインドウモード設定", 7, 7, 120, 45, false, 'M'},
    {IdWindow, DialogControlKind::AutoRadioButton, "ウインドウ", 15, 20, 65, 8, true},
    {IdFullScreen, DialogControlKind::AutoRadioButton, "フルスクリーン", 15, 35, 65, 8, false},
    {-1, DialogControlKind::GroupBox, "表示テクスチャ色数", 7, 56, 120, 45, false, 'T'},
    {IdTexture16, DialogControlKind::AutoRadioButton, "16bit テクスチャ", 15, 70, 65, 10, true},
    {IdTexture32, DialogControlKind::AutoRadioButton, "32bit テクスチャ", 15, 85, 65, 10, false},
    {-1, DialogControlKind::GroupBox, "表示画面色数", 7, 105, 120, 45, false, 'S'},
    {IdScreen16, DialogControlKind::AutoRadioButton, "16bit", 15, 119, 65, 10, true},
    {IdScreen32, DialogControlKind::AutoRadioButton, "32bit", 15, 134, 65, 10, false},
    {IdCancel, DialogControlKind::PushButton, "ｷｬﾝｾﾙ", 7, 161, 50, 14, false},
    {IdOk, DialogControlKind::DefaultPushButton, "OK", 76, 161, 50, 14, false, 'O'},
};

constexpr host::DialogTemplate Layout{135, 183, Controls,
                                      static_cast<int>(sizeof(Controls) / sizeof(Controls[0]))};

// Halves of possibly negative sizes, rounded down.
int HalfDown(int value) {
    // Plain division rounds toward zero, so negative values take their own path: -3 gives -((3 +
    // 1) / 2) = -2, where -3 / 2 would give -1.
    return value >= 0 ? value / 2 : -((-value + 1) / 2);
}

}  // namespace

const host::DialogTemplate& ConfigDialogTemplate() {
    return Layout;
}

void SetButtonsFromConfig(host::Dialog& dialog, const DisplayConfig& config) {
    bool windowed = config.windowed != 0;
    dialog.SetCheck(IdWindow, windowed);
    dialog.SetCheck(IdFullScreen, !windowed);
    // Any depth other than 16 selects the 32 bit button, so a record with an odd value such as 24
    // still checks exactly one of the pair.
    bool texture16 = config.textureBits == 16;
    dialog.SetCheck(IdTexture16, texture16);
    dialog.SetCheck(IdTexture32, !texture16);
    bool screen16 = config.screenBits == 16;
    dialog.SetCheck(IdScreen16, screen16);
    dialog.SetCheck(IdScreen32, !screen16);
}

DisplayConfig ConfigFromButtons(const host::Dialog& dialog) {
    DisplayConfig config;
    // One button of each pair decides; its partner is not asked. If neither is checked, the result
    // is full screen and 32 bit.
    config.windowed = dialog.IsChecked(IdWindow) ? 1 : 0;
    config.textureBits = dialog.IsChecked(IdTexture16) ? 16 : 32;
    config.screenBits = dialog.IsChecked(IdScreen16) ? 16 : 32;
    config.reserved = 0;
    return config;
}

void CentreDialog(host::Dialog& dialog) {
    const host::DialogRect& area = dialog.WorkArea();
    // Each size is halved before subtracting, which matters for odd sizes: an area 1024 wide and a
    // dialog 301 wide give 512 - 150 = 362, while halving the difference would give 361. A dialog
    // larger than the area gets a negative position.
    dialog.Move(HalfDown(area.right - area.left) - HalfDown(dialog.Width()),
                HalfDown(area.bottom - area.top) - HalfDown(dialog.Height()));
}

bool ConfigDialogProc(host::Dialog& dialog, host::DialogMessage message, int id) {
    switch (message) {
        case host::DialogMessage::InitDialog: {
            DisplayConfig config;
            ReadDisplayConfig(config);
            CentreDialog(dialog);
            dialog.SetCaption(ConfigCaption);
            SetButtonsFromConfig(dialog, config);
            return true;
        }
        case host::DialogMessage::Command:
            if (id == IdOk) {
                // A file that cannot be written is reported and left as it was; the dialog
                // closes all the same.
                if (WriteDisplayConfig(ConfigFromButtons(dialog)) != 0) {
                    const std::string text = DisplayConfigPath() + "の書き込みに失敗しました";
                    host::ShowMessageBox(WriteErrorCaption, text.c_str(), host::BoxButtons::Ok,
                                         host::BoxIcon::Error);
                }
                dialog.End(IdOk);
                return true;
            }
            if (id == IdCancel) {
                dialog.End(IdCancel);
                return true;
            }
            // Relies on the six radio button ids being consecutive, 1000 to 1005. The round trip
            // through a record sets both buttons of a pair to opposite states.
            if (id >= IdFullScreen && id <= IdScreen32) {
                SetButtonsFromConfig(dialog, ConfigFromButtons(dialog));
                return true;
            }
            return false;
    }
    return false;
}

}  // namespace zerithcfg
