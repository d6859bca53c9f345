#pragma once

#include <QDateTime>
#include <QHashFunctions>
#include <QString>
#include <QUrl>
#include <QUuid>

#include <functional>
#include <optional>
#include <utility>

// Records that single modules share with the rest of the system.

// One application found on the disk. Two values are equal exactly when their
// urls are equal; hashing uses the url alone.
struct InstalledApp
{
    InstalledApp();
    InstalledApp(QString name, std::optional<QString> bundleIdentifier, QUrl url, qint64 sizeBytes, bool sizeKnown,
                 std::optional<QString> version, bool isFromAppStore, std::optional<QDateTime> lastUsed);

    QUuid id;
    QString name;
    std::optional<QString> bundleIdentifier;
    QUrl url;
    qint64 sizeBytes = 0; // meaningful only when sizeKnown
    bool sizeKnown = false;
    std::optional<QString> version;
    bool isFromAppStore = false;
    std::optional<QDateTime> lastUsed;

    // "…" while the size is unknown, else its byte-count text.
    QString formattedSize() const;
    // "Mai aperta (o non indicizzata)" without a date, else the relative
    // date phrase of lastUsed seen from `now`.
    QString lastUsedDescription(const QDateTime &now = QDateTime::currentDateTime()) const;

    friend bool operator==(const InstalledApp &a, const InstalledApp &b) { return a.url == b.url; }
};

inline size_t qHash(const InstalledApp &app, size_t seed = 0) noexcept
{
    return qHash(app.url, seed);
}

// One login item. Equal when all four fields are equal.
struct LoginItemEntry
{
    LoginItemEntry();
    LoginItemEntry(QString name, std::optional<QString> path, bool isSelected);

    QUuid id;
    QString name;
    std::optional<QString> path;
    bool isSelected = false;

    friend bool operator==(const LoginItemEntry &, const LoginItemEntry &) = default;
};

inline size_t qHash(const LoginItemEntry &entry, size_t seed = 0) noexcept
{
    return qHashMulti(seed, entry.id, entry.name, entry.path.value_or(QString()), entry.path.has_value(),
                      entry.isSelected);
}

// One maintenance command with the function that runs it.
struct MaintenanceAction
{
    // Runs the command to its end (may block for as long as the command and
    // the administrator prompt take) and reports (success, text for the
    // user). Never throws, touches no screen state, may be called again.
    using Perform = std::function<std::pair<bool, QString>()>;

    MaintenanceAction();
    MaintenanceAction(QString title, QString description, QString icon, std::optional<QString> warning,
                      QString confirmMessage, bool requiresAdmin, Perform perform);

    QUuid id;
    // Shown translated. The activity log gets its fixed Italian key instead
    // (ActivityNames::actionSvuotaCacheDns, ... in activitynames.h), never
    // this translated text.
    QString title;
    QString description;
    QString icon;
    std::optional<QString> warning;
    QString confirmMessage;
    bool requiresAdmin = false;
    Perform perform;
};
