// GLib's headers first: Qt's keyword macros (signals, slots) would spoil them.
#include <gio/gdesktopappinfo.h>
#include <glib.h>

#include "gliboracle.h"

namespace GLibOracle {

bool readsKeyFile(const QByteArray &contents)
{
    GKeyFile *file = g_key_file_new();
    const bool read = g_key_file_load_from_data(file, contents.constData(), gsize(contents.size()), G_KEY_FILE_NONE,
                                                nullptr);
    g_key_file_unref(file);
    return read;
}

bool loadsDesktopApp(const QByteArray &path)
{
    GDesktopAppInfo *info = g_desktop_app_info_new_from_filename(path.constData());
    if (!info)
        return false;
    g_object_unref(info);
    return true;
}

bool isLetterOrDigit(char32_t codePoint)
{
    return g_unichar_isalnum(gunichar(codePoint));
}

std::optional<QByteArray> shellProgram(const QByteArray &commandLine)
{
    gint count = 0;
    gchar **words = nullptr;
    if (!g_shell_parse_argv(commandLine.constData(), &count, &words, nullptr))
        return std::nullopt;
    const QByteArray program(count > 0 ? words[0] : "");
    g_strfreev(words);
    return program;
}

bool sessionStarts(const QByteArrayList &folders, const QByteArray &fileName)
{
    for (const QByteArray &folder : folders) {
        const QByteArray path = folder + '/' + fileName;
        GDesktopAppInfo *info = g_desktop_app_info_new_from_filename(path.constData());
        if (!info)
            continue;
        bool starts = !g_desktop_app_info_get_is_hidden(info);
        if (g_desktop_app_info_has_key(info, "X-GNOME-Autostart-enabled")
            && !g_desktop_app_info_get_boolean(info, "X-GNOME-Autostart-enabled"))
            starts = false;
        g_object_unref(info);
        return starts;
    }
    return false;
}

} // namespace GLibOracle
