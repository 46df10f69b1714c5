/*
 * Builds a modal GTK dialog for a message box, runs it and translates GTK's response into a
 * BoxAnswer. UseDesktopMessageBoxes installs ShowDesktopBox as the presenter, and GTK is started
 * when the first box is shown, not at installation.
 */
#include "host/dialog/DesktopMessageBoxes.h"

#include <gtk/gtk.h>

#include "host/dialog/Dialog.h"
#include "host/os/MessageBox.h"

namespace host {
namespace {

GtkMessageType TypeOf(BoxIcon icon) {
    switch (icon) {
        case BoxIcon::Error:
            return GTK_MESSAGE_ERROR;
        case BoxIcon::Warning:
            return GTK_MESSAGE_WARNING;
        case BoxIcon::Information:
            return GTK_MESSAGE_INFO;
        case BoxIcon::Question:
            return GTK_MESSAGE_QUESTION;
        case BoxIcon::None:
            break;
    }
    return GTK_MESSAGE_OTHER;
}

bool ShowDesktopBox(const char* caption, const char* text, BoxButtons buttons, BoxIcon icon,
                    BoxDefault defaultButton, BoxAnswer& answer) {
    // False means that no box was shown; `answer` is then left untouched.
    if (!StartDesktop()) return false;
    // The text goes through "%s" so that percent signs in it are shown as they are and not read as
    // a format.
    GtkWidget* box = gtk_message_dialog_new(nullptr, GTK_DIALOG_MODAL, TypeOf(icon),
                                            GTK_BUTTONS_NONE, "%s", text);
    gtk_window_set_title(GTK_WINDOW(box), caption);
    gtk_window_set_position(GTK_WINDOW(box), GTK_WIN_POS_CENTER);
    gtk_window_set_keep_above(GTK_WINDOW(box), TRUE);

    BoxAnswer first = BoxAnswer::Ok;
    BoxAnswer second = BoxAnswer::Ok;
    // The answer for a box that is dismissed without a button.
    BoxAnswer closed = BoxAnswer::Ok;
    switch (buttons) {
        case BoxButtons::Ok:
            gtk_dialog_add_button(GTK_DIALOG(box), "OK", static_cast<int>(BoxAnswer::Ok));
            break;
        case BoxButtons::OkCancel:
            first = BoxAnswer::Ok;
            second = closed = BoxAnswer::Cancel;
            gtk_dialog_add_button(GTK_DIALOG(box), "_OK", static_cast<int>(first));
            gtk_dialog_add_button(GTK_DIALOG(box), "キャンセル", static_cast<int>(second));
            break;
        case BoxButtons::YesNo:
            first = BoxAnswer::Yes;
            second = closed = BoxAnswer::No;
            gtk_dialog_add_button(GTK_DIALOG(box), "はい(_Y)", static_cast<int>(first));
            gtk_dialog_add_button(GTK_DIALOG(box), "いいえ(_N)", static_cast<int>(second));
            break;
    }
    // The second button can be the default only where there are two; a lone OK ignores
    // `defaultButton`.
    const BoxAnswer byDefault =
        buttons != BoxButtons::Ok && defaultButton == BoxDefault::Second ? second : first;
    // The button that Enter presses is set apart from the focus, so both are pointed at the same
    // button.
    gtk_dialog_set_default_response(GTK_DIALOG(box), static_cast<int>(byDefault));
    GtkWidget* focused =
        gtk_dialog_get_widget_for_response(GTK_DIALOG(box), static_cast<int>(byDefault));
    if (focused) gtk_widget_grab_focus(focused);
    gtk_window_set_focus_visible(GTK_WINDOW(box), TRUE);

    const int response = gtk_dialog_run(GTK_DIALOG(box));
    // Destroying the box only queues its removal from the screen; the pending events are run so
    // that it is gone before the caller goes on.
    gtk_widget_destroy(box);
    while (gtk_events_pending()) gtk_main_iteration();

    // GTK reports Escape or the close box with a response of its own, such as
    // GTK_RESPONSE_DELETE_EVENT. It matches neither button, so a Yes/No box answers No.
    answer = closed;
    for (BoxAnswer button : {first, second}) {
        if (response == static_cast<int>(button)) answer = button;
    }
    return true;
}

}  // namespace

void UseDesktopMessageBoxes() {
    SetMessageBoxPresenter(ShowDesktopBox);
}

}  // namespace host
