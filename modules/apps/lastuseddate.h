#pragma once

#include <QDateTime>
#include <QList>
#include <QString>
#include <QStringList>

#include <optional>

// When applications were last opened, as Spotlight records it
// (kMDItemLastUsedDate), read through the system's `mdls` tool (named by its
// macOS path and resolved through ToolTable, so tests put a fake in
// TIDORA_TOOLS_DIR). Where there is no `mdls` (Linux) every date is unknown.
namespace LastUsedDate {

inline constexpr const char *mdlsPath = "/usr/bin/mdls";
inline constexpr const char *attribute = "kMDItemLastUsedDate";

// The date of one raw value of `mdls -raw` ("2024-05-01 10:22:33 +0000");
// none for "(null)" and anything else that is not such a date.
std::optional<QDateTime> parse(const QString &rawValue);

// The dates of the bundles at `paths`, in the same order: one run of `mdls`
// for many bundles (its raw values are separated by NUL characters), or one
// run per bundle when the answer does not line up with the bundles asked.
// A failed or timed-out run leaves its dates unknown.
QList<std::optional<QDateTime>> fromSpotlight(const QStringList &paths);

// fromSpotlight() when the tool table has `mdls`; otherwise unknown dates,
// without starting anything.
QList<std::optional<QDateTime>> lookUp(const QStringList &paths);

} // namespace LastUsedDate
