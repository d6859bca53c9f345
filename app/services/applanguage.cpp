#include "applanguage.h"

#include <QCoreApplication>

namespace AppLanguage {

QString localize(const QString &text)
{
    const QByteArray key = text.toUtf8();
    return QCoreApplication::translate("Tidora", key.constData());
}

} // namespace AppLanguage
