#include "modulerecords.h"

#include "formatting.h"
#include "l10n.h"

InstalledApp::InstalledApp()
    : id(QUuid::createUuid())
{
}

InstalledApp::InstalledApp(QString name, std::optional<QString> bundleIdentifier, QUrl url, qint64 sizeBytes,
                           bool sizeKnown, std::optional<QString> version, bool isFromAppStore,
                           std::optional<QDateTime> lastUsed)
    : id(QUuid::createUuid())
    , name(std::move(name))
    , bundleIdentifier(std::move(bundleIdentifier))
    , url(std::move(url))
    , sizeBytes(sizeBytes)
    , sizeKnown(sizeKnown)
    , version(std::move(version))
    , isFromAppStore(isFromAppStore)
    , lastUsed(std::move(lastUsed))
{
}

QString InstalledApp::formattedSize() const
{
    if (!sizeKnown)
        return QStringLiteral("…");
    return Formatting::byteCount(sizeBytes);
}

QString InstalledApp::lastUsedDescription(const QDateTime &now) const
{
    if (!lastUsed)
        return Tidora::tr("Mai aperta (o non indicizzata)");
    return Formatting::relativeDate(*lastUsed, now);
}

LoginItemEntry::LoginItemEntry()
    : id(QUuid::createUuid())
{
}

LoginItemEntry::LoginItemEntry(QString name, std::optional<QString> path, bool isSelected)
    : id(QUuid::createUuid())
    , name(std::move(name))
    , path(std::move(path))
    , isSelected(isSelected)
{
}

MaintenanceAction::MaintenanceAction()
    : id(QUuid::createUuid())
{
}

MaintenanceAction::MaintenanceAction(QString title, QString description, QString icon, std::optional<QString> warning,
                                     QString confirmMessage, bool requiresAdmin, Perform perform)
    : id(QUuid::createUuid())
    , title(std::move(title))
    , description(std::move(description))
    , icon(std::move(icon))
    , warning(std::move(warning))
    , confirmMessage(std::move(confirmMessage))
    , requiresAdmin(requiresAdmin)
    , perform(std::move(perform))
{
}
