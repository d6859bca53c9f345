#include "counttext.h"

#include "l10n.h"

namespace CountText {

QString items(int n)
{
    if (n == 1)
        return Tidora::tr("1 elemento");
    return Tidora::tr("%1 elementi").arg(QString::number(n));
}

QString selected(int n, const QString &size)
{
    if (n == 1)
        return Tidora::tr("1 selezionato · %1").arg(size);
    return Tidora::tr("%1 selezionati · %2").arg(QString::number(n), size);
}

QString selectedSummary(int n, const QString &size)
{
    if (n == 1)
        return Tidora::tr("Selezionato: 1 elemento · %1").arg(size);
    return Tidora::tr("Selezionati: %1 elementi · %2").arg(QString::number(n), size);
}

} // namespace CountText
