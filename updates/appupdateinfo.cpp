#include "appupdateinfo.h"

#include "l10n.h"

#include <utility>

AppUpdateInfo::Status AppUpdateInfo::Status::updateAvailable(QString latest, std::optional<QUrl> link)
{
    Status status;
    status.kind = Kind::updateAvailable;
    status.latest = std::move(latest);
    status.link = std::move(link);
    return status;
}

AppUpdateInfo::Status AppUpdateInfo::Status::updateRequiresNewerOS(QString latest, QString requiredOS,
                                                                   std::optional<QUrl> link)
{
    Status status;
    status.kind = Kind::updateRequiresNewerOS;
    status.latest = std::move(latest);
    status.requiredOS = std::move(requiredOS);
    status.link = std::move(link);
    return status;
}

AppUpdateInfo::Status AppUpdateInfo::Status::updateCompatibilityUnknown(QString latest, std::optional<QUrl> link)
{
    Status status;
    status.kind = Kind::updateCompatibilityUnknown;
    status.latest = std::move(latest);
    status.link = std::move(link);
    return status;
}

AppUpdateInfo::Status AppUpdateInfo::Status::unverifiable(QString reason)
{
    Status status;
    status.kind = Kind::unverifiable;
    status.reason = std::move(reason);
    return status;
}

AppUpdateInfo::Status AppUpdateInfo::Status::unverifiable(UnverifiableReason reason)
{
    Status status = unverifiable(reasonText(reason));
    status.cause = reason;
    return status;
}

AppUpdateInfo::Status AppUpdateInfo::Status::upToDate()
{
    return Status();
}

QString AppUpdateInfo::reasonText(UnverifiableReason reason)
{
    switch (reason) {
    case UnverifiableReason::notOnAppStore:
        return Tidora::tr("Non più presente sull'App Store o non trovata");
    case UnverifiableReason::feedUnreachable:
        return Tidora::tr("Feed di aggiornamento non raggiungibile");
    case UnverifiableReason::vendorUnreachable:
        return Tidora::tr("API del produttore non raggiungibile");
    case UnverifiableReason::caskWithoutVersion:
        return Tidora::tr("Nel catalogo pubblico ma senza versione tracciata");
    case UnverifiableReason::appleApplication:
        return Tidora::tr("App Apple: si aggiorna da Aggiornamento Software nelle Impostazioni di Sistema");
    case UnverifiableReason::catalogueUnreachable:
        return Tidora::tr("Catalogo pubblico non raggiungibile: riprova con la rete");
    case UnverifiableReason::appStoreUnreachable:
        return Tidora::tr("App Store non raggiungibile: riprova con la rete");
    case UnverifiableReason::notFoundAnywhere:
        break;
    }
    return Tidora::tr("Non è nell'App Store, non usa Sparkle e non è nel catalogo pubblico: controlla dal menu dell'app");
}

bool AppUpdateInfo::isUnreachable(UnverifiableReason reason)
{
    switch (reason) {
    case UnverifiableReason::appStoreUnreachable:
    case UnverifiableReason::feedUnreachable:
    case UnverifiableReason::vendorUnreachable:
    case UnverifiableReason::catalogueUnreachable:
        return true;
    case UnverifiableReason::notOnAppStore:
    case UnverifiableReason::caskWithoutVersion:
    case UnverifiableReason::appleApplication:
    case UnverifiableReason::notFoundAnywhere:
        break;
    }
    return false;
}

AppUpdateInfo::AppUpdateInfo(QString installedVersion, Source source, Status status,
                             std::optional<DirectDownload> download)
    : installedVersion(std::move(installedVersion))
    , source(source)
    , status(std::move(status))
    , download(std::move(download))
{
}

bool AppUpdateInfo::hasUpdate() const
{
    return status.kind == Status::Kind::updateAvailable || status.kind == Status::Kind::updateCompatibilityUnknown;
}

bool AppUpdateInfo::requiresNewerOS() const
{
    return status.kind == Status::Kind::updateRequiresNewerOS;
}

std::optional<QString> AppUpdateInfo::latestVersion() const
{
    if (hasUpdate() || requiresNewerOS())
        return status.latest;
    return std::nullopt;
}

std::optional<QUrl> AppUpdateInfo::link() const
{
    if (hasUpdate() || requiresNewerOS())
        return status.link;
    return std::nullopt;
}

bool AppUpdateInfo::canInstallDirectly() const
{
    return hasUpdate() && download && download->isSecure() && download->kind() != DirectDownload::Kind::unknown;
}
