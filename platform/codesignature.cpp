#include "codesignature.h"

#include "tooltable.h"

#include <QDeadlineTimer>
#include <QProcess>

#include <plist/plist.h>

#include <algorithm>
#include <cstdlib>
#include <limits>
#include <memory>

namespace {

// Lines split at line breaks, empty lines dropped, each trimmed of spaces and
// tabs only.
QList<QStringView> trimmedLines(QStringView text)
{
    QList<QStringView> lines;
    qsizetype start = 0;
    for (qsizetype i = 0; i <= text.size(); ++i) {
        if (i < text.size() && text.at(i) != QLatin1Char('\n') && text.at(i) != QLatin1Char('\r'))
            continue;
        QStringView line = text.sliced(start, i - start);
        while (!line.isEmpty() && (line.front() == QLatin1Char(' ') || line.front() == QLatin1Char('\t')))
            line = line.sliced(1);
        while (!line.isEmpty() && (line.back() == QLatin1Char(' ') || line.back() == QLatin1Char('\t')))
            line.chop(1);
        if (!line.isEmpty())
            lines << line;
        start = i + 1;
    }
    return lines;
}

// "1. Developer ID Installer: …": a number, a full stop and a space or tab.
bool isChainEntry(QStringView line)
{
    qsizetype digits = 0;
    while (digits < line.size() && line.at(digits).isDigit() && line.at(digits).unicode() < 128)
        ++digits;
    return digits > 0 && digits + 1 < line.size() && line.at(digits) == QLatin1Char('.')
           && (line.at(digits + 1) == QLatin1Char(' ') || line.at(digits + 1) == QLatin1Char('\t'));
}

void appendCapped(QByteArray &buffer, const QByteArray &more)
{
    const qint64 room = CodeSignature::outputLimit - buffer.size();
    if (room > 0)
        buffer += more.first(qMin<qint64>(room, more.size()));
}

// Runs the tool named by its macOS path with `arguments`, standard input from
// the null device, both streams read while it runs, killed at the limit.
CodeSignature::ToolRun runTool(const char *toolPath, const QStringList &arguments,
                               std::chrono::milliseconds timeLimit)
{
    using CodeSignature::RunState;
    CodeSignature::ToolRun run;
    const QString tool = QString::fromLatin1(toolPath);
    if (!ToolTable::isAvailable(tool)) {
        run.state = RunState::notAvailable;
        return run;
    }

    QProcess process;
    process.setProgram(ToolTable::resolve(tool));
    process.setArguments(arguments);
    process.setStandardInputFile(QProcess::nullDevice());
    process.start();
    if (!process.waitForStarted(-1)) {
        run.state = RunState::failedToStart;
        return run;
    }

    QByteArray output;
    QByteArray standardError;
    const auto drain = [&] {
        appendCapped(output, process.readAllStandardOutput());
        appendCapped(standardError, process.readAllStandardError());
    };
    const QDeadlineTimer deadline = timeLimit.count() > 0 ? QDeadlineTimer(timeLimit)
                                                          : QDeadlineTimer(QDeadlineTimer::Forever);
    bool ended = false;
    for (;;) {
        if (process.state() == QProcess::NotRunning) {
            ended = true;
            break;
        }
        const qint64 remaining = deadline.remainingTime();
        if (remaining == 0)
            break;
        // Short slices, so that a talkative tool is drained as it goes.
        process.waitForFinished(int(remaining < 0 ? 200 : qMin<qint64>(remaining, 200)));
        drain();
    }
    if (!ended) {
        process.kill();
        process.waitForFinished(10 * 1000);
    }
    drain();

    run.output = QString::fromUtf8(output);
    run.rawOutput = output;
    run.standardError = QString::fromUtf8(standardError);
    if (!ended) {
        run.state = RunState::timedOut;
    } else {
        run.state = RunState::finished;
        run.exitCode = process.exitStatus() == QProcess::NormalExit ? process.exitCode() : -1;
    }
    return run;
}

struct PlistDeleter
{
    void operator()(plist_t node) const { plist_free(node); }
};

} // namespace

namespace CodeSignature {

std::optional<QString> Details::authority() const
{
    if (authorities.isEmpty())
        return std::nullopt;
    return authorities.first();
}

std::optional<QString> detailValue(const QString &output, QStringView key)
{
    for (const QStringView line : trimmedLines(output)) {
        if (line.size() > key.size() && line.startsWith(key) && line.at(key.size()) == QLatin1Char('=')) {
            const QStringView rest = line.sliced(key.size() + 1);
            if (rest.isEmpty())
                return std::nullopt;
            return rest.toString();
        }
    }
    return std::nullopt;
}

std::optional<Details> parseDetails(const QString &output)
{
    // Keys are whole and begin their line: "TeamIdentifier=" is no
    // "Identifier=" line.
    const QLatin1String identifierKey("Identifier=");
    const QList<QStringView> lines = trimmedLines(output);
    if (std::none_of(lines.cbegin(), lines.cend(),
                     [&identifierKey](QStringView line) { return line.startsWith(identifierKey); }))
        return std::nullopt;
    Details details;
    details.identifier = detailValue(output, u"Identifier");
    // The report opens with "Executable=<path>", whose text the bundle's
    // maker chooses: a line break in it can add a "TeamIdentifier=" line of
    // its own before the tool's. The tool names the team once, so a report
    // that names it twice names none.
    const QLatin1String teamKey("TeamIdentifier=");
    const auto teamLines =
        std::count_if(lines.cbegin(), lines.cend(), [&teamKey](QStringView line) { return line.startsWith(teamKey); });
    if (teamLines == 1)
        details.teamIdentifier = detailValue(output, u"TeamIdentifier");
    if (details.teamIdentifier == QLatin1String("not set"))
        details.teamIdentifier.reset();
    // The certificate chain is the tool's one run of "Authority=" lines,
    // written after the identifier; lines before that can only come from
    // such a path, so the last run after the last identifier counts.
    const auto lastIdentifier = std::find_if(lines.crbegin(), lines.crend(), [&identifierKey](QStringView line) {
        return line.startsWith(identifierKey);
    });
    const QLatin1String authorityKey("Authority=");
    bool inRun = false;
    for (const QStringView line : QList<QStringView>(lastIdentifier.base(), lines.cend())) {
        if (!line.startsWith(authorityKey)) {
            inRun = false;
            continue;
        }
        if (!inRun)
            details.authorities.clear();
        inRun = true;
        if (line.size() > authorityKey.size())
            details.authorities << line.sliced(authorityKey.size()).toString();
    }
    return details;
}

bool holdsControlCharacter(QStringView text)
{
    return std::any_of(text.begin(), text.end(), [](QChar c) { return c.category() == QChar::Other_Control; });
}

QStringList parseApplicationGroups(const QByteArray &entitlements)
{
    // Older tools put a blob header before the property list.
    qsizetype start = entitlements.indexOf("bplist00");
    for (const char *marker : {"<?xml", "<plist"}) {
        const qsizetype at = entitlements.indexOf(marker);
        if (at >= 0 && (start < 0 || at < start))
            start = at;
    }
    if (start < 0 || entitlements.size() - start > std::numeric_limits<uint32_t>::max())
        return {};
    const QByteArray data = entitlements.sliced(start);

    plist_t parsed = nullptr;
    plist_from_memory(data.constData(), uint32_t(data.size()), &parsed);
    const std::unique_ptr<void, PlistDeleter> root(parsed);
    if (!root || plist_get_node_type(root.get()) != PLIST_DICT)
        return {};
    const plist_t groups = plist_dict_get_item(root.get(), applicationGroupsEntitlement);
    if (!groups || plist_get_node_type(groups) != PLIST_ARRAY)
        return {};

    QStringList names;
    const uint32_t count = plist_array_get_size(groups);
    for (uint32_t i = 0; i < count; ++i) {
        const plist_t item = plist_array_get_item(groups, i);
        if (plist_get_node_type(item) != PLIST_STRING)
            continue;
        char *text = nullptr;
        plist_get_string_val(item, &text);
        if (text && *text)
            names << QString::fromUtf8(text);
        free(text);
    }
    return names;
}

std::optional<QString> parsePackageTeamIdentifier(const QString &output)
{
    // Only the numbered entries of the certificate chain ("1. Developer ID
    // Installer: Name (TEAM)") are read: the report opens with the package's
    // file name, which whoever made the file chooses.
    std::optional<QString> team;
    for (const QStringView line : trimmedLines(output)) {
        if (!isChainEntry(line))
            continue;
        if (!line.contains(QLatin1String("Developer ID Installer:"))
            && !line.contains(QLatin1String("Apple Development")))
            continue;
        const qsizetype open = line.lastIndexOf(QLatin1Char('('));
        const qsizetype close = line.lastIndexOf(QLatin1Char(')'));
        if (open < 0 || close < 0 || open >= close)
            continue;
        // A chain has one signing certificate: a report naming two names none.
        if (team)
            return std::nullopt;
        team = line.sliced(open + 1, close - open - 1).toString();
    }
    return team;
}

bool isAvailable(const char *toolPath)
{
    return ToolTable::isAvailable(QString::fromLatin1(toolPath));
}

ToolRun runDetails(const QString &path, std::chrono::milliseconds timeLimit)
{
    return runTool(codesignPath, {QStringLiteral("-dv"), QStringLiteral("--verbose=4"), path}, timeLimit);
}

ToolRun runEntitlements(const QString &path, std::chrono::milliseconds timeLimit)
{
    return runTool(codesignPath,
                   {QStringLiteral("-d"), QStringLiteral("--entitlements"), QStringLiteral("-"),
                    QStringLiteral("--xml"), path},
                   timeLimit);
}

ToolRun runVerify(const QString &path, std::chrono::milliseconds timeLimit)
{
    return runTool(codesignPath,
                   {QStringLiteral("--verify"), QStringLiteral("--deep"), QStringLiteral("--strict"),
                    QStringLiteral("--verbose=2"), path},
                   timeLimit);
}

ToolRun runAssessment(const QString &path, const QString &type, std::chrono::milliseconds timeLimit)
{
    return runTool(spctlPath,
                   {QStringLiteral("--assess"), QStringLiteral("--type"), type, QStringLiteral("--verbose=4"), path},
                   timeLimit);
}

ToolRun runPackageCheck(const QString &path, std::chrono::milliseconds timeLimit)
{
    return runTool(pkgutilPath, {QStringLiteral("--check-signature"), path}, timeLimit);
}

BundleFacts bundleFacts(const QString &bundlePath, std::chrono::milliseconds timeLimit)
{
    BundleFacts facts;
    if (!isAvailable(codesignPath))
        return facts;
    // The report opens with the path: a line break in it would start a
    // line of the maker's choosing.
    if (holdsControlCharacter(bundlePath)) {
        facts.state = BundleFacts::State::failed;
        return facts;
    }
    const ToolRun details = runDetails(bundlePath, timeLimit);
    switch (details.state) {
    case RunState::notAvailable:
        facts.state = BundleFacts::State::notAvailable;
        return facts;
    case RunState::failedToStart:
    case RunState::timedOut:
        facts.state = BundleFacts::State::failed;
        return facts;
    case RunState::finished:
        break;
    }
    const QString report = details.combinedOutput();
    const std::optional<Details> signature = parseDetails(report);
    if (!signature) {
        facts.state = report.contains(QLatin1String("is not signed at all")) ? BundleFacts::State::unsignedCode
                                                                               : BundleFacts::State::failed;
        return facts;
    }
    facts.state = BundleFacts::State::signedCode;
    facts.teamIdentifier = signature->teamIdentifier;
    const ToolRun entitlements = runEntitlements(bundlePath, timeLimit);
    if (entitlements.state == RunState::finished)
        facts.applicationGroups = parseApplicationGroups(entitlements.rawOutput);
    return facts;
}

} // namespace CodeSignature
