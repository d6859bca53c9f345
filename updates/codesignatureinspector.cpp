#include "codesignatureinspector.h"

#include "codesignature.h"
#include "l10n.h"
#include "propertylist.h"

namespace {

CodeSignatureInspector::Outcome outcomeOf(const CodeSignature::ToolRun &run)
{
    using CodeSignature::RunState;
    switch (run.state) {
    case RunState::notAvailable:
        return {false, CodeSignatureInspector::notAvailableText()};
    case RunState::failedToStart:
        return {false, QString()};
    case RunState::timedOut: {
        QString output = run.combinedOutput().trimmed();
        if (!output.isEmpty())
            output += QLatin1Char('\n');
        return {false, output + Tidora::tr("Il controllo non è terminato entro il tempo massimo.")};
    }
    case RunState::finished:
        break;
    }
    return {run.success(), run.combinedOutput().trimmed()};
}

} // namespace

namespace CodeSignatureInspector {

bool hasPlainNames(const QString &bundlePath)
{
    if (CodeSignature::holdsControlCharacter(bundlePath))
        return false;
    const QVariant executable = PropertyList::bundleInfo(bundlePath).value(QStringLiteral("CFBundleExecutable"));
    return executable.typeId() != QMetaType::QString || !CodeSignature::holdsControlCharacter(executable.toString());
}

bool isAvailable()
{
    return CodeSignature::isAvailable(CodeSignature::codesignPath)
           && CodeSignature::isAvailable(CodeSignature::spctlPath)
           && CodeSignature::isAvailable(CodeSignature::pkgutilPath);
}

QString notAvailableText()
{
    return Tidora::tr("Non disponibile su questo sistema: mancano gli strumenti di macOS che verificano firme e "
                      "notarizzazione.");
}

std::optional<Signature> signature(const QString &bundlePath)
{
    if (!hasPlainNames(bundlePath))
        return std::nullopt;
    const CodeSignature::ToolRun run = CodeSignature::runDetails(bundlePath);
    if (run.state != CodeSignature::RunState::finished)
        return std::nullopt;
    const std::optional<CodeSignature::Details> details = CodeSignature::parseDetails(run.combinedOutput());
    if (!details)
        return std::nullopt;
    return Signature{details->teamIdentifier, details->authority(), details->identifier};
}

Outcome verify(const QString &bundlePath)
{
    return outcomeOf(CodeSignature::runVerify(bundlePath));
}

Outcome assess(const QString &path, const QString &type)
{
    return outcomeOf(CodeSignature::runAssessment(path, type));
}

Outcome assessApp(const QString &bundlePath)
{
    return assess(bundlePath, QStringLiteral("execute"));
}

Outcome assessPackage(const QString &packagePath)
{
    return assess(packagePath, QStringLiteral("install"));
}

std::optional<QString> packageTeamIdentifier(const QString &packagePath)
{
    if (CodeSignature::holdsControlCharacter(packagePath))
        return std::nullopt;
    const CodeSignature::ToolRun run = CodeSignature::runPackageCheck(packagePath);
    if (!run.success())
        return std::nullopt;
    return CodeSignature::parsePackageTeamIdentifier(run.combinedOutput());
}

} // namespace CodeSignatureInspector
