#include "lastuseddate.h"

#include "log.h"
#include "privilegedcommandrunner.h"
#include "tooltable.h"

#include <QRegularExpression>
#include <QTimeZone>

#include <chrono>

namespace LastUsedDate {

namespace {

// Bundles asked in one run, so that the argument list stays short.
constexpr qsizetype batchSize = 100;
// One run reads the metadata store only; it never needs long.
constexpr std::chrono::seconds timeLimit{30};

QStringList arguments(const QStringList &paths)
{
    // The paths are absolute (they come from folder listings), so none can
    // be taken for an option.
    QStringList args{QStringLiteral("-raw"), QStringLiteral("-name"), QString::fromLatin1(attribute)};
    args.append(paths);
    return args;
}

// The raw values of one run, or none when it failed.
std::optional<QStringList> run(const QStringList &paths)
{
    const auto result =
        PrivilegedCommandRunner::run(QString::fromLatin1(mdlsPath), arguments(paths), timeLimit);
    if (!result.success) {
        qCInfo(lcTidora).noquote() << "Tidora Ridar LastUsedDate.fromSpotlight errore mdls:"
                                   << result.errorMessage.value_or(QString());
        return std::nullopt;
    }
    QString output = result.output;
    if (output.endsWith(QLatin1Char('\n')))
        output.chop(1);
    return output.split(QChar(u'\0'));
}

} // namespace

std::optional<QDateTime> parse(const QString &rawValue)
{
    static const QRegularExpression pattern(
        QStringLiteral(R"(^\s*(\d{4})-(\d{2})-(\d{2}) (\d{2}):(\d{2}):(\d{2}) ([+-])(\d{2})(\d{2})\s*$)"));
    const QRegularExpressionMatch match = pattern.match(rawValue);
    if (!match.hasMatch())
        return std::nullopt;
    const auto number = [&match](int group) { return match.captured(group).toInt(); };
    const QDate date(number(1), number(2), number(3));
    const QTime time(number(4), number(5), number(6));
    const int offsetMinutes = number(8) * 60 + number(9);
    if (!date.isValid() || !time.isValid() || number(8) > 23 || number(9) > 59)
        return std::nullopt;
    const int offsetSeconds = (match.captured(7) == QLatin1String("-") ? -1 : 1) * offsetMinutes * 60;
    return QDateTime(date, time, QTimeZone::utc()).addSecs(-offsetSeconds);
}

QList<std::optional<QDateTime>> fromSpotlight(const QStringList &paths)
{
    QList<std::optional<QDateTime>> dates;
    dates.reserve(paths.size());
    for (qsizetype start = 0; start < paths.size(); start += batchSize) {
        const QStringList batch = paths.mid(start, batchSize);
        const std::optional<QStringList> values = run(batch);
        if (values && values->size() == batch.size()) {
            for (const QString &value : *values)
                dates.push_back(parse(value));
            continue;
        }
        // A bundle the store does not know may leave no value at all: ask
        // one by one so that no date lands on the wrong bundle.
        for (const QString &path : batch) {
            const std::optional<QStringList> single = run({path});
            dates.push_back(single && single->size() == 1 ? parse(single->first()) : std::nullopt);
        }
    }
    return dates;
}

QList<std::optional<QDateTime>> lookUp(const QStringList &paths)
{
    if (!ToolTable::isAvailable(QString::fromLatin1(mdlsPath)))
        return QList<std::optional<QDateTime>>(paths.size());
    return fromSpotlight(paths);
}

} // namespace LastUsedDate
