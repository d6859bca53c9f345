#include "barramenuactions.h"

#include "l10n.h"

#include <QGuiApplication>
#include <QMessageBox>

BarraMenuActions::~BarraMenuActions() = default;

QString InertBarraMenuActions::quitTitle() const
{
    return Tidora::tr("Esci da Tidora Ridar");
}

void showStandardAboutPanel(const QString &version)
{
    const QString name = QGuiApplication::applicationDisplayName();
    QMessageBox::about(nullptr, Tidora::tr("Informazioni su %1").arg(name),
                       name + QLatin1Char('\n') + Tidora::tr("Versione %1").arg(version));
}
