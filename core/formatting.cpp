#include "formatting.h"

#include "l10n.h"

#include <QDir>
#include <QLocale>

#include <array>
#include <cmath>

namespace Formatting {

namespace {

// Removes the zeros after the decimal separator ("1,50" -> "1,5", "2.00" -> "2").
QString trimFraction(QString number, QChar decimalPoint)
{
    if (!number.contains(decimalPoint))
        return number;
    while (number.endsWith(QLatin1Char('0')))
        number.chop(1);
    if (number.endsWith(decimalPoint))
        number.chop(1);
    return number;
}

} // namespace

QLocale locale()
{
    return QLocale();
}

QLocale localeForLanguage(const QString &languageCode, const QLocale &system)
{
    if (languageCode == QLatin1String("en")) {
        if (system.language() == QLocale::English)
            return system;
        return QLocale(QLocale::English, QLocale::UnitedStates);
    }
    return QLocale(QLocale::Italian, QLocale::Italy);
}

void setInterfaceLanguage(const QString &languageCode)
{
    QLocale::setDefault(localeForLanguage(languageCode));
}

QString shortTime(const QTime &time)
{
    const QLocale shown = locale();
    if (shown.language() == QLocale::C)
        return time.toString(QStringLiteral("HH:mm"));
    QString format = shown.timeFormat(QLocale::ShortFormat);
    // Some locales' short style still carries seconds.
    format.remove(QLatin1String(":ss")).remove(QLatin1String(".ss"));
    return shown.toString(time, format);
}

QString byteCount(qint64 bytes)
{
    const QLocale locale = Formatting::locale();
    // One byte is singular ("1 bytes" otherwise).
    if (bytes == 1 || bytes == -1)
        return locale.toString(bytes) + QLatin1String(" byte");
    if (bytes > -1000 && bytes < 1000)
        return locale.formattedDataSize(bytes, 0, QLocale::DataSizeSIFormat);

    static constexpr std::array<const char *, 6> units = {"kB", "MB", "GB", "TB", "PB", "EB"};
    // Digits after the separator per unit: kB none, MB one, larger units two.
    static constexpr std::array<int, 6> precision = {0, 1, 2, 2, 2, 2};

    double value = static_cast<double>(bytes);
    std::size_t unit = 0;
    value /= 1000.0;
    while (std::fabs(value) >= 1000.0 && unit + 1 < units.size()) {
        value /= 1000.0;
        ++unit;
    }
    // Rounding may carry a value such as 999.96 MB up to the next unit.
    const double scale = std::pow(10.0, precision[unit]);
    if (std::fabs(std::round(value * scale) / scale) >= 1000.0 && unit + 1 < units.size()) {
        value /= 1000.0;
        ++unit;
    }
    const QString number = trimFraction(locale.toString(value, 'f', precision[unit]),
                                        locale.decimalPoint().at(0));
    return number + QLatin1Char(' ') + QLatin1String(units[unit]);
}

QString relativeDate(const QDateTime &date, const QDateTime &now)
{
    struct UnitTexts
    {
        const char *pastOne;
        const char *pastMany;
        const char *futureOne;
        const char *futureMany;
    };
    static const UnitTexts seconds = {QT_TRANSLATE_NOOP("Tidora", "1 secondo fa"),
                                      QT_TRANSLATE_NOOP("Tidora", "%1 secondi fa"),
                                      QT_TRANSLATE_NOOP("Tidora", "tra 1 secondo"),
                                      QT_TRANSLATE_NOOP("Tidora", "tra %1 secondi")};
    static const UnitTexts minutes = {QT_TRANSLATE_NOOP("Tidora", "1 minuto fa"),
                                      QT_TRANSLATE_NOOP("Tidora", "%1 minuti fa"),
                                      QT_TRANSLATE_NOOP("Tidora", "tra 1 minuto"),
                                      QT_TRANSLATE_NOOP("Tidora", "tra %1 minuti")};
    static const UnitTexts hours = {QT_TRANSLATE_NOOP("Tidora", "1 ora fa"),
                                    QT_TRANSLATE_NOOP("Tidora", "%1 ore fa"),
                                    QT_TRANSLATE_NOOP("Tidora", "tra 1 ora"),
                                    QT_TRANSLATE_NOOP("Tidora", "tra %1 ore")};
    static const UnitTexts days = {QT_TRANSLATE_NOOP("Tidora", "1 giorno fa"),
                                   QT_TRANSLATE_NOOP("Tidora", "%1 giorni fa"),
                                   QT_TRANSLATE_NOOP("Tidora", "tra 1 giorno"),
                                   QT_TRANSLATE_NOOP("Tidora", "tra %1 giorni")};
    static const UnitTexts weeks = {QT_TRANSLATE_NOOP("Tidora", "1 settimana fa"),
                                    QT_TRANSLATE_NOOP("Tidora", "%1 settimane fa"),
                                    QT_TRANSLATE_NOOP("Tidora", "tra 1 settimana"),
                                    QT_TRANSLATE_NOOP("Tidora", "tra %1 settimane")};
    static const UnitTexts months = {QT_TRANSLATE_NOOP("Tidora", "1 mese fa"),
                                     QT_TRANSLATE_NOOP("Tidora", "%1 mesi fa"),
                                     QT_TRANSLATE_NOOP("Tidora", "tra 1 mese"),
                                     QT_TRANSLATE_NOOP("Tidora", "tra %1 mesi")};
    static const UnitTexts years = {QT_TRANSLATE_NOOP("Tidora", "1 anno fa"),
                                    QT_TRANSLATE_NOOP("Tidora", "%1 anni fa"),
                                    QT_TRANSLATE_NOOP("Tidora", "tra 1 anno"),
                                    QT_TRANSLATE_NOOP("Tidora", "tra %1 anni")};

    const qint64 delta = date.secsTo(now); // positive: in the past
    const qint64 magnitude = delta < 0 ? -delta : delta;
    if (magnitude < 1)
        return Tidora::tr("ora");

    constexpr qint64 minute = 60, hour = 3600, day = 86400;
    const UnitTexts *texts = &seconds;
    qint64 count = magnitude;
    if (magnitude >= 365 * day) {
        texts = &years;
        count = magnitude / (365 * day);
    } else if (magnitude >= 30 * day) {
        texts = &months;
        count = magnitude / (30 * day);
    } else if (magnitude >= 7 * day) {
        texts = &weeks;
        count = magnitude / (7 * day);
    } else if (magnitude >= day) {
        texts = &days;
        count = magnitude / day;
    } else if (magnitude >= hour) {
        texts = &hours;
        count = magnitude / hour;
    } else if (magnitude >= minute) {
        texts = &minutes;
        count = magnitude / minute;
    }

    const bool past = delta > 0;
    if (count == 1)
        return Tidora::tr(past ? texts->pastOne : texts->futureOne);
    return Tidora::tr(past ? texts->pastMany : texts->futureMany).arg(count);
}

QString homeShownPath(const QString &path)
{
    const QString home = QDir::cleanPath(QDir::homePath());
    if (home.size() > 1 && (path == home || path.startsWith(home + QLatin1Char('/'))))
        return QLatin1Char('~') + path.mid(home.size());
    return path;
}

} // namespace Formatting
