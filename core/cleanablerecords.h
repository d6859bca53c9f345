#pragma once

#include <QList>
#include <QMetaType>
#include <QString>
#include <QUrl>
#include <QUuid>

#include <array>
#include <optional>

// The value records that every scanning engine produces and every cleaning
// screen shows.

namespace CleanTypes {
Q_NAMESPACE

// How safe removal is; a lower value is a safer item.
enum class CleanRisk : int {
    everyday = 0,  // caches, logs, temporary data that come back by themselves
    rebuilds = 1,  // recreated by a tool with a command or some waiting
    review = 2,    // to look at before removal
    youChoose = 3, // only the user decides; no level ever selects it
};
Q_ENUM_NS(CleanRisk)

// The cleaning level a user applies to a module's list.
enum class CleanLevel : int {
    caches = 0,
    recommended = 1,
    advanced = 2,
};
Q_ENUM_NS(CleanLevel)

} // namespace CleanTypes

using CleanTypes::CleanLevel;
using CleanTypes::CleanRisk;

// A risk from its raw value; no value outside 0...3.
std::optional<CleanRisk> cleanRiskFromRawValue(int rawValue);
// A level from its raw value; no value outside 0...2.
std::optional<CleanLevel> cleanLevelFromRawValue(int rawValue);
// The three levels in the order caches, recommended, advanced.
const std::array<CleanLevel, 3> &cleanLevelAllCases();
// Whether applying `level` selects an item of `risk`.
bool includes(CleanLevel level, CleanRisk risk);

// One file or folder that a removal may take. Every record gets a fresh
// random id when it is made; nothing is matched across scans by id.
struct CleanableItem
{
    Q_GADGET
    Q_PROPERTY(QUuid id MEMBER id)
    Q_PROPERTY(QString name MEMBER name)
    Q_PROPERTY(QUrl url MEMBER url)
    Q_PROPERTY(qint64 sizeBytes MEMBER sizeBytes)
    Q_PROPERTY(bool isSelected MEMBER isSelected)
    Q_PROPERTY(QString formattedSize READ formattedSize)

public:
    CleanableItem();
    CleanableItem(QString name, QUrl url, qint64 sizeBytes, bool isSelected,
                  std::optional<CleanRisk> riskOverride = std::nullopt);
    // The same from a local path.
    static CleanableItem atPath(QString name, const QString &path, qint64 sizeBytes, bool isSelected,
                                std::optional<CleanRisk> riskOverride = std::nullopt);

    QUuid id;
    QString name;
    QUrl url;
    qint64 sizeBytes = 0;
    bool isSelected = false;
    std::optional<CleanRisk> riskOverride;

    QString formattedSize() const;
    // The local path of `url`.
    QString path() const { return url.toLocalFile(); }
};

// A named group of items: one section of a module's list.
struct CleanableCategory
{
    Q_GADGET
    Q_PROPERTY(QUuid id MEMBER id)
    Q_PROPERTY(QString name MEMBER name)
    Q_PROPERTY(QString icon MEMBER icon)
    Q_PROPERTY(bool isExpanded MEMBER isExpanded)
    Q_PROPERTY(qint64 selectedBytes READ selectedBytes)
    Q_PROPERTY(qint64 totalBytes READ totalBytes)
    Q_PROPERTY(int selectedCount READ selectedCount)

public:
    CleanableCategory();
    CleanableCategory(QString name, QString icon, std::optional<QString> warning,
                      QList<CleanableItem> items, bool isExpanded = false);

    QUuid id;
    QString name;
    QString icon; // system symbol name, e.g. "shippingbox"
    std::optional<QString> warning;
    QList<CleanableItem> items;
    bool isExpanded = false;

    qint64 selectedBytes() const;
    QString formattedSelectedSize() const;
    qint64 totalBytes() const;
    QString formattedTotalSize() const;
    int selectedCount() const;
};

Q_DECLARE_METATYPE(CleanableItem)
Q_DECLARE_METATYPE(CleanableCategory)
