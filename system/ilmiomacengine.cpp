#include "ilmiomacengine.h"

#include "activitynames.h"
#include "appsettings.h"
#include "l10n.h"

#include <cmath>

namespace IlMioMacEngine {

QString label(MacHealth health)
{
    switch (health) {
    case MacHealth::buono:
        return Tidora::tr("Buono");
    case MacHealth::attenzione:
        return Tidora::tr("Attenzione");
    case MacHealth::critico:
        return Tidora::tr("Critico");
    }
    return QString();
}

MacHealth health(double usedFraction)
{
    if (std::isnan(usedFraction))
        return MacHealth::buono;
    if (usedFraction >= 0.95)
        return MacHealth::critico;
    if (usedFraction >= 0.8)
        return MacHealth::attenzione;
    return MacHealth::buono;
}

const QList<CategoryList> &categoryLists()
{
    using namespace ActivityNames;
    static const QList<CategoryList> lists = {
        {QString::fromUtf8(QT_TRANSLATE_NOOP("Tidora", "Spazzatura di sistema")),
         QStringLiteral("internaldrive"),
         {moduleScansioneSmart, modulePuliziaFileInutili, moduleManutenzione, moduleSvuotaCestino,
          moduleElementiDiLogin, moduleAgentiInBackground, moduleControlloMinacce, moduleComponentiSviluppo,
          moduleSviluppatori, moduleAggiornamentiApp, moduleIlMioMac, moduleInfoSistema}},
        {QString::fromUtf8(QT_TRANSLATE_NOOP("Tidora", "File personali")),
         QStringLiteral("doc"),
         {modulePrivacy, moduleFileGrandi, moduleDuplicati, moduleFileVecchi}},
        {QString::fromUtf8(QT_TRANSLATE_NOOP("Tidora", "Applicazioni")),
         QStringLiteral("app.badge"),
         {moduleApplicazioni, moduleDisinstallazioneApp}},
    };
    return lists;
}

QList<CategoryTotal> categoryTotals(const QList<ActivityEntry> &entries)
{
    const QList<CategoryList> &lists = categoryLists();
    QList<qint64> sums(lists.size(), 0);
    for (const ActivityEntry &entry : entries) {
        for (qsizetype i = 0; i < lists.size(); ++i) {
            if (lists.at(i).moduleNames.contains(entry.moduleName, Qt::CaseSensitive)) {
                sums[i] += entry.bytesFreed;
                break;
            }
        }
    }
    QList<CategoryTotal> totals;
    for (qsizetype i = 0; i < lists.size(); ++i)
        totals.append({QUuid::createUuid(), lists.at(i).name, lists.at(i).icon, sums.at(i)});
    return totals;
}

QDateTime firstUseDate(QSettings &settings, const QDateTime &now)
{
    const QVariant stored = settings.value(QString::fromLatin1(firstUseDateKey));
    if (stored.typeId() == QMetaType::QDateTime && stored.toDateTime().isValid())
        return stored.toDateTime();
    settings.setValue(QString::fromLatin1(firstUseDateKey), now);
    settings.sync();
    return now;
}

QDateTime firstUseDate()
{
    AppSettings settings;
    return firstUseDate(settings, QDateTime::currentDateTime());
}

} // namespace IlMioMacEngine
