#pragma once

#include <QSettings>

// The preferences of the main program ("com.korvel.TidoraClean"), which the
// menu-bar program opens as well. On macOS this is the domain
// com.korvel.TidoraClean; elsewhere ~/.config/korvel.com/TidoraClean.conf.
class AppSettings : public QSettings
{
public:
    static constexpr const char *organizationDomain = "korvel.com";
    static constexpr const char *applicationName = "TidoraClean";
    static constexpr const char *bundleIdentifier = "com.korvel.TidoraClean";

    AppSettings()
        : QSettings(QSettings::NativeFormat, QSettings::UserScope,
                    QString::fromLatin1(organizationDomain), QString::fromLatin1(applicationName))
    {
    }
};
