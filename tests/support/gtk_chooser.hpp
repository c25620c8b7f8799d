#pragma once

// The file chooser dialog this process shows, for tests that answer it.

#include <gtk/gtk.h>

namespace zarn::test {

// The last visible file chooser dialog, or null while none is shown.
inline GtkWidget* visible_file_chooser() {
    GList* windows = gtk_window_list_toplevels();
    GtkWidget* found = nullptr;
    for (GList* item = windows; item != nullptr; item = item->next) {
        if (GTK_IS_FILE_CHOOSER_DIALOG(item->data) && gtk_widget_get_visible(GTK_WIDGET(item->data))) {
            found = GTK_WIDGET(item->data);
        }
    }
    g_list_free(windows);
    return found;
}

} // namespace zarn::test
