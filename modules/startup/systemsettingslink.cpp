#include "systemsettingslink.h"

#include "log.h"

#include <QDesktopServices>
#include <QUrl>

namespace SystemSettingsLink {

bool isAvailable()
{
#if defined(Q_OS_DARWIN)
    return true;
#else
    return false;
#endif
}

bool open(const QString &address, const QString &owner)
{
    const QUrl url(address, QUrl::StrictMode);
    if (!url.isValid() || url.scheme().isEmpty())
        return false;
#if defined(Q_OS_DARWIN)
    Q_UNUSED(owner)
    return QDesktopServices::openUrl(url);
#else
    qCWarning(lcTidora).noquote()
        << QStringLiteral("Tidora Ridar %1 errore Impostazioni di Sistema: non disponibili su questo sistema (%2)")
               .arg(owner, address);
    return false;
#endif
}

} // namespace SystemSettingsLink
