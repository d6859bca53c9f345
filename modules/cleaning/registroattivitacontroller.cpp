/*
 * Gives a QML screen its activity-log values and passes its load and erase requests to the log. A
 * load or an erase replaces m_entries as a whole, and the rows, day groups and totals are worked
 * out from that list when they are read, so nothing derived is stored. RegistroAttivitaEngine does
 * the grouping, sums and icon choice, while Formatting and the translation helpers supply the
 * texts.
 */
#include "registroattivitacontroller.h"

#include "applanguage.h"
#include "formatting.h"
#include "herofeature.h"
#include "l10n.h"
#include "registroattivitaengine.h"

#include <QMetaObject>

namespace {

// The time of day in the interface language's short time style.
QString timeOfDay(const QDateTime &date)
{
    return Formatting::shortTime(date.toLocalTime().time());
}

} // namespace

RegistroAttivitaController::RegistroAttivitaController(QObject *parent)
    : ObservableState(parent)
{
}

// Keeps only a pointer to `logger`, which must therefore outlive this object.
RegistroAttivitaController::RegistroAttivitaController(ActivityLogger &logger, QObject *parent)
    : ObservableState(parent)
    , m_logger(&logger)
{
}

ActivityLogger &RegistroAttivitaController::logger() const
{
    return m_logger ? *m_logger : ActivityLogger::shared();
}

void RegistroAttivitaController::setShowClearConfirm(bool show)
{
    publish(m_showClearConfirm, show, &RegistroAttivitaController::showClearConfirmChanged);
}

void RegistroAttivitaController::appear()
{
    // Queued, so appear() returns before the file is read; Qt drops the call if this object is
    // destroyed first.
    QMetaObject::invokeMethod(this, &RegistroAttivitaController::reload, Qt::QueuedConnection);
}

void RegistroAttivitaController::reload()
{
    publishAlways(m_entries, logger().load(), &RegistroAttivitaController::entriesChanged);
}

void RegistroAttivitaController::clearLog()
{
    // The list is then emptied without reading the file back, so it stays empty until the next
    // reload().
    setShowClearConfirm(false);
    logger().clear();
    publishAlways(m_entries, QList<ActivityEntry>(), &RegistroAttivitaController::entriesChanged);
}

QString RegistroAttivitaController::totalsText(const QList<ActivityEntry> &entries)
{
    if (entries.isEmpty())
        return Tidora::tr("Nessuna operazione registrata finora");
    // The count covers all entries, while the sums take in only those their predicates accept.
    // Passing both sizes to one arg() call keeps a "%" inside the first from being taken as a
    // placeholder.
    return Tidora::tr("%n operazioni · %1 liberati · %2 spostati nel Cestino", nullptr, int(entries.size()))
        .arg(Formatting::byteCount(RegistroAttivitaEngine::totalFreed(entries)),
             Formatting::byteCount(RegistroAttivitaEngine::totalInTrash(entries)));
}

QVariantMap RegistroAttivitaController::entryRow(const ActivityEntry &entry)
{
    // The icon is looked up by the untranslated name, because moduleIcon() compares against fixed
    // names and a translated one could fall through to its default. With 0 bytes, bytesText is
    // still filled but showsBytes is false.
    return {
        {QStringLiteral("id"), entry.id.toString(QUuid::WithoutBraces)},
        {QStringLiteral("moduleIcon"), RegistroAttivitaEngine::moduleIcon(entry.moduleName)},
        {QStringLiteral("moduleTitle"), AppLanguage::localize(entry.moduleName)},
        {QStringLiteral("actionText"), Tidora::tr("· %1").arg(AppLanguage::localize(entry.action))},
        {QStringLiteral("details"), entry.details},
        {QStringLiteral("timeText"), timeOfDay(entry.date)},
        {QStringLiteral("bytesText"), Formatting::byteCount(entry.bytesFreed)},
        {QStringLiteral("showsBytes"), entry.bytesFreed >= 1},
    };
}

QVariantList RegistroAttivitaController::entryList() const
{
    QVariantList list;
    list.reserve(m_entries.size());
    for (const ActivityEntry &entry : m_entries)
        list.push_back(QVariant::fromValue(entry));
    return list;
}

QVariantList RegistroAttivitaController::dayGroups() const
{
    QVariantList groups;
    // groupByDay() gives its groups new ids on each call, so a group's id does not survive a
    // second read; the row ids come from the entries themselves.
    for (const RegistroAttivitaEngine::DayGroup &group : RegistroAttivitaEngine::groupByDay(m_entries)) {
        QVariantList rows;
        rows.reserve(group.entries.size());
        for (const ActivityEntry &entry : group.entries)
            rows.push_back(entryRow(entry));
        groups.push_back(QVariantMap{
            {QStringLiteral("id"), group.id.toString(QUuid::WithoutBraces)},
            {QStringLiteral("dateLabel"), group.dateLabel},
            {QStringLiteral("entries"), rows},
        });
    }
    return groups;
}

QVariantList RegistroAttivitaController::heroFeatures() const
{
    return {
        QVariant::fromValue(HeroFeature(QStringLiteral("calendar"), Tidora::tr("Raggruppato per giorno"),
                                        Tidora::tr("Oggi, ieri, poi la data"))),
        QVariant::fromValue(HeroFeature(QStringLiteral("arrow.down.circle"), Tidora::tr("Spazio liberato"),
                                        Tidora::tr("Totale complessivo in cima"))),
    };
}
