#pragma once

// What the unpacking roads share (the archives in updateunpacking.cpp, the
// watched tool in updatewatchedtool.cpp, disk images in
// updatediskimage.cpp, the replacement in updatereplacement.cpp); for those
// files only.

#include "updateunpacking.h"

#include <QDeadlineTimer>
#include <QFileInfoList>
#include <QString>
#include <QStringList>

#include <optional>

namespace UpdateInstaller {

// Every entry, hidden ones included: a bundle's copy keeps them all (the
// searches skip hidden items themselves).
QFileInfoList listing(const QString &folder);
bool isHidden(const QFileInfo &info);

QString tooManyEntries();
QString tooManyBytes();
QString tooDeep();
QString unreadableFolder();

// The time an extraction may still take, and the user's request to stop it.
struct ExtractionWatch
{
    QDeadlineTimer deadline;
    Cancellation cancellation;

    std::optional<Failure> stopped() const;
};

ExtractionWatch watchFor(const ExtractionLimits &limits, const Cancellation &cancellation);

// What the trees at `roots` hold beyond the limits, counted until it passes
// one of them, or until `watch` (when given) stops the count; none when all
// is within the limits. Links are counted, never followed. `rootDepth` is
// how deep the roots lie below the extraction folder: 0 for the folder
// itself, which is not counted, 1 for items that are to go into it.
std::optional<Failure> countedBeyond(const QStringList &roots, int rootDepth, const ExtractionLimits &limits,
                                     const ExtractionWatch *watch);

// extractWithTool(), stopped by `watch`.
std::optional<Failure> watchTool(const QString &tool, const QStringList &arguments, const QString &folder,
                                 const ExtractionLimits &limits, const QString &fallback,
                                 const ExtractionWatch &watch);

} // namespace UpdateInstaller
