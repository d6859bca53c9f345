#include "barramenuactions.h"

#include "l10n.h"

#include <QGuiApplication>
#include <QMessageBox>

BarraMenuActions::~BarraMenuActions() = default;

QString InertBarraMenuActions::quitTitle() const
{
    return Tidora::tr("Esci da Tidora Ridar");
}

QString aboutText(const QString &version)
{
    return QGuiApplication::applicationDisplayName() + QLatin1Char('\n') + QCoreApplication::applicationName()
        + QLatin1Char('\n') + Tidora::tr("Versione %1").arg(version);
}

void showStandardAboutPanel(const QString &version)
{
    QMessageBox::about(nullptr, Tidora::tr("Informazioni su %1").arg(QGuiApplication::applicationDisplayName()),
                       aboutText(version));
}
