/*
 * Builds the values in which an install reports its progress and its refusals, and the sentences
 * shown for them. The factories store what they are given under one kind, so the meaning of text
 * and secondText depends on that kind, and errorDescription() must read them in the order the
 * factory wrote them. technicalDetail() decides whether the stored text is too long to sit inside
 * a sentence, and summary() then picks a sentence without it. Text that comes from outside is
 * cleaned and shortened by shownOutsideText(), which the caller applies before filling a Failure.
 * Nothing here keeps state between calls.
 */
#include "updateinstallerrecords.h"

#include "l10n.h"

#include <QTextBoundaryFinder>

#include <utility>

namespace UpdateInstaller {

namespace {

// Fields that a factory does not set afterwards keep the defaults of Phase.
Phase phaseOf(Phase::Kind kind)
{
    Phase phase;
    phase.kind = kind;
    return phase;
}

// A character that breaks a line or sets the direction of the text around it.
bool breaksOutsideText(QChar c)
{
    const char16_t unit = c.unicode();
    const QChar::Category category = c.category();
    // Line feeds and tabs fall under the control category. The direction marks, embeddings,
    // overrides and isolates are listed one by one because they belong to the format category,
    // which also holds the zero-width joiner that emoji sequences need; refusing the whole
    // category would break those.
    return category == QChar::Other_Control || category == QChar::Separator_Line
           || category == QChar::Separator_Paragraph || unit == 0x061C || unit == 0x200E || unit == 0x200F
           || (unit >= 0x202A && unit <= 0x202E) || (unit >= 0x2066 && unit <= 0x2069);
}

// The texts are placed by position only. A factory that swaps them still compiles but gives a
// wrong sentence, so check errorDescription() when changing one.
Failure failureOf(Failure::Kind kind, QString text = QString(), QString secondText = QString())
{
    Failure failure;
    failure.kind = kind;
    failure.text = std::move(text);
    failure.secondText = std::move(secondText);
    return failure;
}

} // namespace

Phase Phase::downloading(double fraction, qint64 received, qint64 total)
{
    Phase phase = phaseOf(Kind::downloading);
    phase.fraction = fraction;
    phase.received = received;
    phase.total = total;
    return phase;
}

// A total below 1 counts as unknown and gives the fraction 0.0, which also avoids a division by
// zero: 50 of 200 gives 0.25, 50 of -1 gives 0.0. The total itself is passed on unchanged, so a
// receiver can still tell the two apart.
Phase Phase::downloadProgress(qint64 received, qint64 total)
{
    return downloading(total >= 1 ? double(received) / double(total) : 0.0, received, total);
}

Phase Phase::verifying(QString text)
{
    Phase phase = phaseOf(Kind::verifying);
    phase.text = std::move(text);
    return phase;
}

Phase Phase::preparing()
{
    return phaseOf(Kind::preparing);
}

Phase Phase::extracting()
{
    return phaseOf(Kind::extracting);
}

Phase Phase::installing()
{
    return phaseOf(Kind::installing);
}

Phase Phase::finished()
{
    return phaseOf(Kind::finished);
}

// There is no default case, so compilers that check switches over enumerations can warn when a
// step is added without a text.
QString verifyingText(VerifyingStep step)
{
    switch (step) {
    case VerifyingStep::archiveDigest:
        return Tidora::tr("Confronto l'impronta dell'archivio…");
    case VerifyingStep::archiveSignature:
        return Tidora::tr("Verifico la firma dell'archivio…");
    case VerifyingStep::packageSignature:
        return Tidora::tr("Controllo la firma del pacchetto…");
    case VerifyingStep::packageNotarization:
        return Tidora::tr("Chiedo a macOS se il pacchetto è notarizzato…");
    case VerifyingStep::sameApplication:
        return Tidora::tr("Controllo che sia la stessa app…");
    case VerifyingStep::appSignature:
        return Tidora::tr("Verifico la firma dell'applicazione…");
    case VerifyingStep::sameDeveloper:
        return Tidora::tr("Controllo che sia lo stesso sviluppatore…");
    case VerifyingStep::appNotarization:
        return Tidora::tr("Chiedo a macOS se l'app è notarizzata…");
    // Leaves the switch for the final return, which also gives the function a value on the path
    // after it.
    case VerifyingStep::architecture:
        break;
    }
    return Tidora::tr("Controllo che giri su questo Mac…");
}

// toVersion is already in its shown form, so the expected version is converted too; otherwise a
// long version, shortened on one side only, would look different from itself. The comparison is of
// text: "2.0" and "2.0.0" are not equal.
bool Report::isExpectedVersion() const
{
    return toVersion == shownOutsideText(expectedVersion);
}

Failure Failure::insecureURL(QString address)
{
    return failureOf(Kind::insecureURL, std::move(address));
}

Failure Failure::redirectedToInsecureURL(QString address)
{
    return failureOf(Kind::redirectedToInsecureURL, std::move(address));
}

Failure Failure::downloadFailed(QString reason)
{
    return failureOf(Kind::downloadFailed, std::move(reason));
}

// The sizes stay numbers until errorDescription() formats them; both texts are left empty.
Failure Failure::sizeMismatch(qint64 expected, qint64 received)
{
    Failure failure = failureOf(Kind::sizeMismatch);
    failure.expected = expected;
    failure.received = received;
    return failure;
}

// The downloaded side comes first here, the other way round from differentDeveloper() and
// notNewer().
Failure Failure::incompatibleArchitecture(QString downloaded, QString required)
{
    return failureOf(Kind::incompatibleArchitecture, std::move(downloaded), std::move(required));
}

Failure Failure::wouldLoseNativeSupport(QString downloaded)
{
    return failureOf(Kind::wouldLoseNativeSupport, std::move(downloaded));
}

Failure Failure::unsupportedArchive(QString extension)
{
    return failureOf(Kind::unsupportedArchive, std::move(extension));
}

Failure Failure::bundleIdentifierMismatch(QString expected, QString found)
{
    return failureOf(Kind::bundleIdentifierMismatch, std::move(expected), std::move(found));
}

// The reason may be a short sentence or the whole output of codesign; technicalDetail() tells the
// two apart later.
Failure Failure::codeSignatureInvalid(QString reason)
{
    return failureOf(Kind::codeSignatureInvalid, std::move(reason));
}

Failure Failure::differentDeveloper(QString installed, QString downloaded)
{
    return failureOf(Kind::differentDeveloper, std::move(installed), std::move(downloaded));
}

Failure Failure::notNotarized(QString output)
{
    return failureOf(Kind::notNotarized, std::move(output));
}

// The installed version goes into text and the downloaded one into secondText, while the sentence
// names them in the opposite order.
Failure Failure::notNewer(QString installed, QString downloaded)
{
    return failureOf(Kind::notNewer, std::move(installed), std::move(downloaded));
}

Failure Failure::appStillRunning(QString appName)
{
    return failureOf(Kind::appStillRunning, std::move(appName));
}

Failure Failure::installFailed(QString reason)
{
    return failureOf(Kind::installFailed, std::move(reason));
}

// The sentence for this kind says that the previous version is back in its place, so use it only
// once that has been done; installFailed() makes no such promise.
Failure Failure::restoredAfterFailure(QString reason)
{
    return failureOf(Kind::restoredAfterFailure, std::move(reason));
}

// This kind and those below carry no text: their sentences are fixed, and technicalDetail() has
// nothing to give for them.
Failure Failure::signatureInvalid()
{
    return failureOf(Kind::signatureInvalid);
}

Failure Failure::digestMismatch()
{
    return failureOf(Kind::digestMismatch);
}

Failure Failure::appNotFoundInArchive()
{
    return failureOf(Kind::appNotFoundInArchive);
}

Failure Failure::installedAppUnsigned()
{
    return failureOf(Kind::installedAppUnsigned);
}

Failure Failure::cannotReplaceSelf()
{
    return failureOf(Kind::cannotReplaceSelf);
}

Failure Failure::checksNotAvailable()
{
    return failureOf(Kind::checksNotAvailable);
}

// Its sentence promises that the installed application was not modified, so it may be returned
// only before anything has been changed.
Failure Failure::cancelled()
{
    return failureOf(Kind::cancelled);
}

// Values go in with one multi-argument arg() call, so that a value that
// itself holds "%2" is never substituted again.
QString Failure::errorDescription() const
{
    switch (kind) {
    case Kind::insecureURL:
        return Tidora::tr("L'archivio non viaggia su una connessione sicura (%1): non lo scarichiamo.").arg(text);
    case Kind::redirectedToInsecureURL:
        return Tidora::tr("Il download è stato dirottato su una connessione non sicura (%1): interrotto.").arg(text);
    case Kind::downloadFailed:
        return Tidora::tr("Scaricamento non riuscito: %1").arg(text);
    case Kind::sizeMismatch:
        // The numbers are turned into strings first because the multi-argument arg() takes
        // strings; they appear as plain digits, such as 1048576.
        return Tidora::tr("L'archivio scaricato non ha la dimensione dichiarata dallo sviluppatore (attesi %1 byte, "
                          "ricevuti %2). Non lo installiamo.")
            .arg(QString::number(expected), QString::number(received));
    case Kind::incompatibleArchitecture:
        return Tidora::tr("L'archivio contiene la versione per %1, mentre questo Mac è %2: l'app non si avvierebbe. "
                          "Scaricala dal sito del produttore scegliendo la variante giusta.")
            .arg(text, secondText);
    case Kind::wouldLoseNativeSupport:
        return Tidora::tr("L'archivio contiene solo la versione per %1, mentre l'app installata gira già in modo "
                          "nativo su questo Mac. Installarla sarebbe un passo indietro: interrotto.")
            .arg(text);
    case Kind::unsupportedArchive:
        return Tidora::tr("Formato dell'archivio non gestito (%1).").arg(text);
    case Kind::bundleIdentifierMismatch:
        return Tidora::tr("L'archivio contiene un'app diversa da quella da aggiornare (atteso %1, trovato %2).")
            .arg(text, secondText);
    case Kind::codeSignatureInvalid:
        return Tidora::tr("La firma dell'app scaricata non è integra: %1").arg(text);
    case Kind::differentDeveloper:
        return Tidora::tr("L'app scaricata è firmata da uno sviluppatore diverso (installata: %1, scaricata: %2). "
                          "Non la installiamo.")
            .arg(text, secondText);
    case Kind::notNotarized:
        return Tidora::tr("macOS non considera sicura l'app scaricata: non risulta notarizzata da Apple. %1").arg(text);
    case Kind::notNewer:
        // secondText fills %1 here, because the sentence names the downloaded version first.
        return Tidora::tr("L'archivio contiene la versione %1, non più recente di quella installata (%2).")
            .arg(secondText, text);
    case Kind::appStillRunning:
        return Tidora::tr("%1 è ancora in esecuzione e non si è chiusa. Chiudila e riprova.").arg(text);
    case Kind::installFailed:
        return Tidora::tr("Installazione non riuscita: %1").arg(text);
    case Kind::restoredAfterFailure:
        return Tidora::tr("Installazione non riuscita (%1). La versione precedente è stata rimessa al suo posto.")
            .arg(text);
    case Kind::signatureInvalid:
        return Tidora::tr("La firma dell'archivio non corrisponde alla chiave pubblica dell'app installata. "
                          "L'archivio è stato alterato o non proviene dallo sviluppatore: interrotto.");
    case Kind::digestMismatch:
        return Tidora::tr("L'archivio scaricato non corrisponde all'impronta pubblicata dal catalogo: potrebbe essere "
                          "stato alterato, oppure il catalogo è disallineato rispetto al produttore. Non lo "
                          "installiamo.");
    case Kind::appNotFoundInArchive:
        return Tidora::tr("Nell'archivio scaricato non c'è nessuna applicazione.");
    case Kind::installedAppUnsigned:
        return Tidora::tr("L'app installata non ha una firma con Team ID: non possiamo verificare che "
                          "l'aggiornamento venga dallo stesso sviluppatore, quindi non lo installiamo.");
    case Kind::cannotReplaceSelf:
        return Tidora::tr("Tidora Ridar non può sostituire sé stessa da qui: usa «Controlla aggiornamenti…» nel menu "
                          "dell'app.");
    case Kind::cancelled:
        return Tidora::tr("Aggiornamento interrotto: l'app installata non è stata modificata.");
    // Shares the return after the switch, so that the function ends with a value whatever the kind
    // holds.
    case Kind::checksNotAvailable:
        break;
    }
    return Tidora::tr("Su questo sistema non si possono verificare la firma e la notarizzazione dell'app "
                      "scaricata: l'aggiornamento non viene installato.");
}

std::optional<QString> Failure::technicalDetail() const
{
    // Only these kinds carry a reason or a tool's output that can run long. A kind added later has
    // no detail until it is listed here, and it then needs a short sentence in summary() as well.
    switch (kind) {
    case Kind::downloadFailed:
    case Kind::codeSignatureInvalid:
    case Kind::notNotarized:
    case Kind::installFailed:
    case Kind::restoredAfterFailure:
        break;
    default:
        return std::nullopt;
    }
    // Trimming comes first, so a line feed at the end of a tool's output does not count: "not
    // valid\n" gives no detail, while "a\nb" does, however short. A single line of exactly
    // technicalDetailLength characters still fits in the sentence.
    const QString trimmed = text.trimmed();
    if (trimmed.contains(QLatin1Char('\n')) || userPerceivedLength(trimmed) > technicalDetailLength)
        return trimmed;
    return std::nullopt;
}

QString Failure::summary() const
{
    // Without a detail the stored text is short enough, or absent, and the full sentence serves as
    // the summary.
    if (!technicalDetail())
        return errorDescription();
    // The cases mirror the list in technicalDetail(). A kind accepted there but not named here
    // falls back to the full sentence, long text included.
    switch (kind) {
    case Kind::downloadFailed:
        return Tidora::tr("Scaricamento non riuscito.");
    case Kind::codeSignatureInvalid:
        return Tidora::tr("La firma dell'app scaricata non è integra: non la installiamo.");
    case Kind::notNotarized:
        return Tidora::tr("macOS non considera sicura l'app scaricata: non risulta notarizzata da Apple.");
    case Kind::installFailed:
        return Tidora::tr("Installazione non riuscita.");
    case Kind::restoredAfterFailure:
        return Tidora::tr("Installazione non riuscita. La versione precedente è stata rimessa al suo posto.");
    default:
        break;
    }
    return errorDescription();
}

// Counts grapheme clusters instead of code units: "e" followed by a combining acute accent has
// size 2 but counts as 1. Empty text gives 0.
qsizetype userPerceivedLength(const QString &text)
{
    qsizetype count = 0;
    QTextBoundaryFinder finder(QTextBoundaryFinder::Grapheme, text);
    qsizetype start = 0;
    // toNextBoundary() moves the finder and returns -1 past the end, so the call at the foot of
    // the loop is what advances it.
    for (qsizetype end = finder.toNextBoundary(); end != -1; end = finder.toNextBoundary()) {
        if (end > start)
            ++count;
        start = end;
    }
    return count;
}

// Two limits apply: technicalDetailLength in visible characters and maximumOutsideTextUnits in
// code units. The second is needed because a single visible character can carry any number of
// combining marks. The result, ellipsis included, never has more code units than that limit.
QString shownOutsideText(const QString &text)
{
    // The start only, one code unit beyond what can be kept: enough to know
    // whether there is more.
    QString head = text.first(qMin(text.size(), maximumOutsideTextUnits + 1));
    // Each character is replaced one for one, so the positions used below stay valid. It happens
    // before counting, because a carriage return and line feed form one cluster, but two once
    // replaced.
    for (QChar &c : head) {
        if (breaksOutsideText(c))
            c = QChar::ReplacementCharacter;
    }
    // The size is tested on the whole text, since head may already be cut; the character count of
    // head is needed only when head is all of it.
    if (text.size() <= maximumOutsideTextUnits && userPerceivedLength(head) <= technicalDetailLength)
        return head;
    // The first characters, one fewer than the bound and within the code
    // units kept, then the ellipsis.
    QTextBoundaryFinder finder(QTextBoundaryFinder::Grapheme, head);
    // With limits of 5 characters and 10 code units, "abcdefg" stops after 4 characters and
    // becomes "abcd…". The cut always falls on a cluster boundary, so a letter is not parted from
    // its accents.
    qsizetype characters = 0;
    qsizetype cut = 0;
    for (qsizetype end = finder.toNextBoundary();
         end != -1 && end <= maximumOutsideTextUnits - 1 && characters < technicalDetailLength - 1;
         end = finder.toNextBoundary()) {
        ++characters;
        cut = end;
    }
    // Zero means that not even the first cluster fitted, for instance a letter followed by a very
    // long run of combining marks.
    if (cut == 0) {
        // One character longer than all that can be kept: cut inside it,
        // between code points.
        cut = maximumOutsideTextUnits - 1;
        // A high surrogate as the last unit kept would lose its other half. With a limit of 10
        // code units the cut starts at 9, and it moves back to 8 when the unit at index 8 is such
        // a half.
        if (head.at(cut - 1).isHighSurrogate())
            --cut;
    }
    return head.first(cut) + QChar(0x2026);
}

} // namespace UpdateInstaller
