/*
 * Runs a dialog described by a template as a GTK window, with the decisions left to a dialog
 * procedure. RunModal builds the widgets, sends InitDialog through Start, then iterates the main
 * loop until the procedure calls End. Clicks, Enter, Escape and the close box reach the procedure
 * as Command messages through Send, which afterwards copies the check states to the widgets. Those
 * states live in checked_, so the logic also works while no window exists; view_ is set only
 * during RunModal.
 */
#include "host/dialog/Dialog.h"

#include <gtk/gtk.h>

#include <cctype>

#include "host/os/SingleInstance.h"
#include "host/window/Window.h"

namespace host {

bool StartDesktop() {
    // Runs once per process. A failure is remembered too, so later dialogs and message boxes do
    // not try again.
    static const bool started = [] {
        // The tools keep the C locale their formats were written for; GTK needs no other to
        // show UTF-8 text.
        gtk_disable_setlocale();
        return gtk_init_check(nullptr, nullptr) != FALSE;
    }();
    return started;
}

// The dialog's window while RunModal runs.
struct Dialog::View {
    GtkWidget* window = nullptr;
    // Per control, by index: its widget (null for none) and its radio group's first index.
    std::vector<GtkWidget*> widgets;
    // -1 for controls that are not radio buttons.
    std::vector<int> groupOf;
    // The ids let ShowStates silence a radio button's handler; 0 for other controls.
    std::vector<gulong> toggledHandlers;
    int width = 0;
    int height = 0;
    guint timer = 0;

    ~View() {
        // The timer goes first, since its callback uses the window destroyed next.
        if (timer) g_source_remove(timer);
        if (window) gtk_widget_destroy(window);
        // Let the window go from the screen before whatever comes next.
        while (gtk_events_pending()) gtk_main_iteration();
    }
};

namespace {

// A text with its access key marked for GTK: the key's first letter in the text is underlined,
// else "(X)" follows the text as Japanese dialogs write it. Underscores of the text stay text.
std::string MnemonicText(const char* text, char key) {
    std::string out;
    // Without a key nothing is marked, but underscores are still doubled. "Save_as" with the key A
    // becomes "S_ave__as"; a text without the letter X gets "(_X)" at its end.
    bool marked = key == 0;
    for (const char* c = text ? text : ""; *c; ++c) {
        if (!marked && std::toupper(static_cast<unsigned char>(*c)) ==
                           std::toupper(static_cast<unsigned char>(key))) {
            out += '_';
            marked = true;
        }
        if (*c == '_') out += '_';
        out += *c;
    }
    if (!marked) {
        out += "(_";
        out += static_cast<char>(std::toupper(static_cast<unsigned char>(key)));
        out += ')';
    }
    return out;
}

// What a widget's signal handler receives: the dialog to call and the id of the control that was
// used.
struct ControlRef {
    Dialog* dialog;
    int id;
};

// The radio button of `index`'s group that is checked, else `index`'s own.
GtkWidget* CheckedOfGroup(const std::vector<GtkWidget*>& widgets, const std::vector<int>& groupOf,
                          int index) {
    // `index` must be that of a radio button. Group boxes and push buttons share the group -1 and
    // are not toggle buttons, so the active check must not reach them.
    for (std::size_t i = 0; i < widgets.size(); ++i) {
        if (groupOf[i] == groupOf[static_cast<std::size_t>(index)] && widgets[i] &&
            gtk_toggle_button_get_active(GTK_TOGGLE_BUTTON(widgets[i])))
            return widgets[i];
    }
    return widgets[static_cast<std::size_t>(index)];
}

}  // namespace

Dialog::Dialog(const DialogTemplate& layout, DialogProc procedure)
    : layout_(layout),
      procedure_(procedure),
      checked_(static_cast<size_t>(layout.controlCount > 0 ? layout.controlCount : 0), false) {}

Dialog::~Dialog() = default;

// The index in the template, which is also the index into checked_ and the view's lists. Negative
// ids match nothing, so controls that need no id can share one; with a repeated id the first
// control is found.
int Dialog::IndexOf(int id) const {
    if (id < 0) return -1;
    for (int i = 0; i < layout_.controlCount; ++i) {
        if (layout_.controls[i].id == id) return i;
    }
    return -1;
}

// Changes this one flag and leaves the rest of the group alone; the caller unchecks the others.
// The widget follows at the next ShowStates, which comes after the procedure returns when this is
// called from there.
void Dialog::SetCheck(int id, bool checked) {
    int i = IndexOf(id);
    if (i >= 0) checked_[static_cast<size_t>(i)] = checked;
}

bool Dialog::IsChecked(int id) const {
    int i = IndexOf(id);
    return i >= 0 && checked_[static_cast<size_t>(i)];
}

void Dialog::SetCaption(const char* utf8) {
    // Kept even without a window, for RunModal to use as the title when it creates one.
    caption_ = utf8 ? utf8 : "";
    if (view_) gtk_window_set_title(GTK_WINDOW(view_->window), caption_.c_str());
}

int Dialog::Width() const {
    // Before RunModal has a window this is the template's size in pixels; afterwards it is the
    // size measured from the widgets, which depends on the font and theme.
    return view_ ? view_->width : layout_.width * DialogUnitX;
}

int Dialog::Height() const {
    return view_ ? view_->height : layout_.height * DialogUnitY;
}

void Dialog::Move(int x, int y) {
    x_ = x;
    y_ = y;
    if (view_) gtk_window_move(GTK_WINDOW(view_->window), x, y);
}

void Dialog::End(int result) {
    // Only marks the end. The window stays until control returns to RunModal's loop, so the
    // procedure can go on using the dialog after this call.
    ended_ = true;
    result_ = result;
}

void Dialog::Send(DialogMessage message, int id) {
    if (procedure_) procedure_(*this, message, id);
    // The procedure may have changed checks through SetCheck; here they reach the widgets.
    ShowStates();
}

void Dialog::Start(const DialogRect& workArea) {
    workArea_ = workArea;
    // Cleared before InitDialog, because the procedure may call End while handling it.
    ended_ = false;
    result_ = 0;
    Send(DialogMessage::InitDialog, 0);
}

void Dialog::Click(int id) {
    // Events still queued after End must not reach the procedure.
    if (ended_) return;
    int i = IndexOf(id);
    if (i < 0) return;
    const DialogControl& control = layout_.controls[i];
    if (control.kind == DialogControlKind::GroupBox) return;
    if (control.kind == DialogControlKind::AutoRadioButton) {
        // The group runs from the nearest control at or before this one that starts a group up to
        // the next one that does. With groups starting at 1 and 3, a click on 2 covers 1 and 2: it
        // checks 2 and clears 1.
        int first = i;
        while (first > 0 && !layout_.controls[first].startsGroup) --first;
        int last = i + 1;
        while (last < layout_.controlCount && !layout_.controls[last].startsGroup) ++last;
        for (int j = first; j < last; ++j) {
            if (layout_.controls[j].kind == DialogControlKind::AutoRadioButton) {
                checked_[static_cast<size_t>(j)] = j == i;
            }
        }
    }
    // Sent after the flags are updated, so IsChecked in the procedure already gives the new
    // choice.
    Send(DialogMessage::Command, id);
}

void Dialog::PressEnter() {
    if (ended_) return;
    // Used when the template has no default button; otherwise the first default button's id is
    // sent.
    int id = DialogIdOk;
    for (int i = 0; i < layout_.controlCount; ++i) {
        if (layout_.controls[i].kind == DialogControlKind::DefaultPushButton) {
            id = layout_.controls[i].id;
            break;
        }
    }
    Send(DialogMessage::Command, id);
}

void Dialog::PressEscape() {
    // Cancel is sent even when no control has that id, so the procedure has to handle it for
    // Escape to work.
    if (!ended_) Send(DialogMessage::Command, DialogIdCancel);
}

void Dialog::CloseBox() {
    if (!ended_) Send(DialogMessage::Command, DialogIdCancel);
}

void Dialog::ShowStates() {
    // Start and the clicks can run without a window; the flags alone then hold the state.
    if (!view_) return;
    for (std::size_t i = 0; i < view_->widgets.size(); ++i) {
        GtkWidget* widget = view_->widgets[i];
        // Checked buttons alone are set, as activating one clears its group. The handler is
        // blocked because "toggled" would lead to Click and send the procedure a Command for
        // something the user did not do.
        if (!widget || !GTK_IS_RADIO_BUTTON(widget) || !checked_[i]) continue;
        // GTK unchecks the rest of the group; the handler hears nothing of it.
        g_signal_handler_block(widget, view_->toggledHandlers[i]);
        gtk_toggle_button_set_active(GTK_TOGGLE_BUTTON(widget), TRUE);
        g_signal_handler_unblock(widget, view_->toggledHandlers[i]);
    }
}

int Dialog::RunModal() {
    // The procedure has not been called at this point, so a failed start leaves no InitDialog
    // without an end.
    if (!StartDesktop()) return DialogFailed;
    view_ = std::make_unique<View>();
    View& view = *view_;
    const std::size_t count = static_cast<std::size_t>(layout_.controlCount);
    view.widgets.assign(count, nullptr);
    view.groupOf.assign(count, -1);
    view.toggledHandlers.assign(count, 0);
    // The callbacks' references to the controls live as long as the window.
    auto refs = std::make_shared<std::vector<ControlRef>>(count, ControlRef{this, 0});

    GtkWidget* window = gtk_window_new(GTK_WINDOW_TOPLEVEL);
    view.window = window;
    gtk_window_set_type_hint(GTK_WINDOW(window), GDK_WINDOW_TYPE_HINT_DIALOG);
    gtk_window_set_resizable(GTK_WINDOW(window), FALSE);
    gtk_window_set_title(GTK_WINDOW(window), caption_.c_str());
    // The window holds its own reference to the list and drops it when destroyed. The list has its
    // full size from the start and must not grow, because the signal handlers keep pointers to its
    // elements.
    g_object_set_data_full(
        G_OBJECT(window), "zerithl-controls", new std::shared_ptr<std::vector<ControlRef>>(refs),
        [](gpointer data) { delete static_cast<std::shared_ptr<std::vector<ControlRef>>*>(data); });

    GtkWidget* content = gtk_box_new(GTK_ORIENTATION_VERTICAL, 8);
    gtk_container_set_border_width(GTK_CONTAINER(window), 8);
    gtk_container_add(GTK_CONTAINER(window), content);

    GtkWidget* frameBox = nullptr;  // where the radio buttons of the current group box go
    GSList* radioGroup = nullptr;
    int groupStart = -1;
    GtkWidget* defaultButton = nullptr;
    GtkWidget* buttonRow = nullptr;
    for (std::size_t i = 0; i < count; ++i) {
        const DialogControl& control = layout_.controls[i];
        (*refs)[i].id = control.id;
        ControlRef* ref = &(*refs)[i];
        switch (control.kind) {
            case DialogControlKind::GroupBox: {
                GtkWidget* frame = gtk_frame_new(nullptr);
                GtkWidget* title = control.accessKey
                                       ? gtk_label_new_with_mnemonic(
                                             MnemonicText(control.text, control.accessKey).c_str())
                                       : gtk_label_new(control.text);
                // A little room beside the title, so the frame's top line shows at both ends.
                gtk_widget_set_margin_start(title, 6);
                gtk_widget_set_margin_end(title, 6);
                gtk_frame_set_label_widget(GTK_FRAME(frame), title);
                gtk_frame_set_label_align(GTK_FRAME(frame), 0.5f, 0.5f);
                frameBox = gtk_box_new(GTK_ORIENTATION_VERTICAL, 4);
                gtk_container_set_border_width(GTK_CONTAINER(frameBox), 8);
                gtk_container_add(GTK_CONTAINER(frame), frameBox);
                gtk_box_pack_start(GTK_BOX(content), frame, FALSE, FALSE, 0);
                // The label is stored, not the frame, because the radio code below attaches the
                // title's access key to it.
                view.widgets[i] = title;
                radioGroup = nullptr;
                break;
            }
            case DialogControlKind::AutoRadioButton: {
                if (control.startsGroup || groupStart < 0) {
                    // A null group makes GTK begin a new one. groupStart keeps the template index
                    // of its first button, which marks all buttons of the group in groupOf.
                    radioGroup = nullptr;
                    groupStart = static_cast<int>(i);
                }
                GtkWidget* radio =
                    control.accessKey
                        ? gtk_radio_button_new_with_mnemonic(
                              radioGroup, MnemonicText(control.text, control.accessKey).c_str())
                        : gtk_radio_button_new_with_label(radioGroup, control.text);
                // Fetched again after each button, since adding one changes the head of GTK's
                // list.
                radioGroup = gtk_radio_button_get_group(GTK_RADIO_BUTTON(radio));
                // Enter on a radio button presses the default button.
                gtk_widget_set_receives_default(radio, FALSE);
                view.groupOf[i] = groupStart;
                view.widgets[i] = radio;
                // The id is kept for ShowStates. A change of choice emits "toggled" on two
                // buttons, the one that loses the check and the one that gains it, hence the test
                // in the handler.
                view.toggledHandlers[i] = g_signal_connect(
                    radio, "toggled", G_CALLBACK(+[](GtkToggleButton* button, gpointer data) {
                        // Only the button that becomes checked is a click.
                        if (!gtk_toggle_button_get_active(button)) return;
                        auto* r = static_cast<ControlRef*>(data);
                        r->dialog->Click(r->id);
                    }),
                    ref);
                gtk_box_pack_start(GTK_BOX(frameBox ? frameBox : content), radio, FALSE, FALSE, 0);
                // A group box's title with an access key leads to the group's checked button
                // (rather than checking the first).
                const int titleIndex = groupStart - 1;
                // This applies just to the first radio button of a group, and only when a group
                // box with an access key comes right before it. With the box at 4 and the group
                // starting at 5, the title at 4 is tied to button 5.
                if (titleIndex >= 0 && static_cast<int>(i) == groupStart &&
                    layout_.controls[titleIndex].kind == DialogControlKind::GroupBox &&
                    layout_.controls[titleIndex].accessKey) {
                    gtk_label_set_mnemonic_widget(GTK_LABEL(view.widgets[titleIndex]), radio);
                    g_signal_connect(
                        radio, "mnemonic-activate",
                        G_CALLBACK(+[](GtkWidget* first, gboolean, gpointer data) -> gboolean {
                            auto* self = static_cast<Dialog*>(data);
                            const auto& widgets = self->view_->widgets;
                            for (std::size_t j = 0; j < widgets.size(); ++j) {
                                // The signal gives the widget, not its index, so the index is
                                // looked up to find the group.
                                if (widgets[j] != first) continue;
                                gtk_widget_grab_focus(CheckedOfGroup(widgets, self->view_->groupOf,
                                                                     static_cast<int>(j)));
                            }
                            // TRUE keeps GTK from its own handling, which would activate this
                            // first button and so change the choice.
                            return TRUE;
                        }),
                        this);
                }
                break;
            }
            case DialogControlKind::PushButton:
            case DialogControlKind::DefaultPushButton: {
                GtkWidget* button = control.accessKey
                                        ? gtk_button_new_with_mnemonic(
                                              MnemonicText(control.text, control.accessKey).c_str())
                                        : gtk_button_new_with_label(control.text);
                // In the template's order, spread to the row's edges as the template sets them.
                if (!buttonRow) {
                    // Created with the first button, so a dialog without push buttons gets no
                    // empty row; packing from the end keeps it at the bottom.
                    buttonRow = gtk_button_box_new(GTK_ORIENTATION_HORIZONTAL);
                    gtk_button_box_set_layout(GTK_BUTTON_BOX(buttonRow), GTK_BUTTONBOX_EDGE);
                    gtk_box_pack_end(GTK_BOX(content), buttonRow, FALSE, FALSE, 0);
                }
                gtk_container_add(GTK_CONTAINER(buttonRow), button);
                g_signal_connect(button, "clicked", G_CALLBACK(+[](GtkButton*, gpointer data) {
                                     auto* r = static_cast<ControlRef*>(data);
                                     r->dialog->Click(r->id);
                                 }),
                                 ref);
                view.widgets[i] = button;
                if (control.kind == DialogControlKind::DefaultPushButton) {
                    // GTK accepts a button as a window's default only with this flag set.
                    gtk_widget_set_can_default(button, TRUE);
                    defaultButton = button;
                }
                break;
            }
        }
    }
    // Done after the loop, when the button already sits inside the window that is to have it as
    // default.
    if (defaultButton) gtk_widget_grab_default(defaultButton);

    g_signal_connect(window, "key-press-event",
                     G_CALLBACK(+[](GtkWidget*, GdkEventKey* key, gpointer data) -> gboolean {
                         // Other keys go on to GTK, which handles Tab, the arrows, Enter and
                         // access keys.
                         if (key->keyval != GDK_KEY_Escape) return FALSE;
                         static_cast<Dialog*>(data)->PressEscape();
                         return TRUE;
                     }),
                     this);
    // The close box: the procedure decides; the window stays until it ends.
    g_signal_connect(window, "delete-event",
                     G_CALLBACK(+[](GtkWidget*, GdkEvent*, gpointer data) -> gboolean {
                         static_cast<Dialog*>(data)->CloseBox();
                         return TRUE;
                     }),
                     this);
    // Looks for a request to come to the front and for a close signal about twenty times a second.
    // A close signal is treated like the close box, so the procedure still decides. The view's
    // destructor removes the timer.
    view.timer = g_timeout_add(
        50,
        [](gpointer data) -> gboolean {
            auto* self = static_cast<Dialog*>(data);
            if (TakeFrontRequest()) {
                gtk_window_deiconify(GTK_WINDOW(self->view_->window));
                gtk_window_present(GTK_WINDOW(self->view_->window));
            }
            if (CloseSignalPending()) self->CloseBox();
            return G_SOURCE_CONTINUE;
        },
        this);

    // The contents are shown before measuring because GTK counts hidden widgets as taking no room.
    // The window itself stays hidden until the procedure has handled InitDialog.
    gtk_widget_show_all(content);
    GtkRequisition natural{};
    gtk_widget_get_preferred_size(window, nullptr, &natural);
    view.width = natural.width;
    view.height = natural.height;

    // Used when no monitor is reported.
    GdkRectangle area{0, 0, 640, 480};
    GdkDisplay* display = gdk_display_get_default();
    // Some displays name no primary monitor; the first one is taken then.
    GdkMonitor* monitor = gdk_display_get_primary_monitor(display);
    if (!monitor && gdk_display_get_n_monitors(display) > 0)
        monitor = gdk_display_get_monitor(display, 0);
    if (monitor) gdk_monitor_get_workarea(monitor, &area);

    // Sent once the size and work area are known, so that the procedure can place the window with
    // Width, Height and Move. A monitor to the right of another has a left edge above 0, so the
    // rectangle holds edges, not a size.
    Start(DialogRect{area.x, area.y, area.x + area.width, area.y + area.height});
    // A procedure that ends the dialog in InitDialog gets its result returned without the window
    // ever appearing.
    if (!ended_) {
        // The first control that takes the keyboard: the checked button of the first group.
        for (std::size_t i = 0; i < count; ++i) {
            if (view.widgets[i] && view.groupOf[i] >= 0) {
                gtk_widget_grab_focus(
                    CheckedOfGroup(view.widgets, view.groupOf, static_cast<int>(i)));
                break;
            }
        }
        // Shows the focus mark from the start; GTK otherwise may hide it until a key is used.
        gtk_window_set_focus_visible(GTK_WINDOW(window), TRUE);
        gtk_widget_show_all(window);
        gtk_window_present(GTK_WINDOW(window));
    }
    while (!ended_) g_main_context_iteration(nullptr, TRUE);
    // The window is destroyed before returning. The flags in checked_ stay, so the caller can
    // still ask IsChecked for the user's choices.
    view_.reset();
    return result_;
}

}  // namespace host
