#include "removalwording.h"

#include "activitynames.h"
#include "l10n.h"

QString RemovalWording::trashLogAction()
{
    return QString::fromUtf8(ActivityNames::actionSpostatiNelCestino);
}

QString RemovalWording::permanentLogAction()
{
    return QString::fromUtf8(ActivityNames::actionRimossiDefinitivamente);
}

RemovalWording RemovalWording::makeTrash()
{
    return RemovalWording{
        Tidora::tr("Sposta nel Cestino"),
        Tidora::tr("Spostare nel Cestino?"),
        Tidora::tr("Sposta nel Cestino"),
        Tidora::tr("verranno spostati nel Cestino."),
        trashLogAction(),
        false,
        Tidora::tr("verrà spostato nel Cestino."),
    };
}

RemovalWording RemovalWording::makePermanent()
{
    // The buttons keep the Italian word in every language.
    const QString remove = QStringLiteral("Rimuovi");
    return RemovalWording{
        remove,
        Tidora::tr("Rimuovere definitivamente?"),
        remove,
        Tidora::tr("verranno rimossi definitivamente: non passano dal Cestino e non si possono recuperare."),
        permanentLogAction(),
        true,
        Tidora::tr("verrà rimosso definitivamente: non passa dal Cestino e non si può recuperare."),
    };
}

RemovalWording RemovalWording::trash()
{
    static const RemovalWording value = makeTrash();
    return value;
}

RemovalWording RemovalWording::permanent()
{
    static const RemovalWording value = makePermanent();
    return value;
}
