#include "cleanablerecords.h"

#include "formatting.h"

std::optional<CleanRisk> cleanRiskFromRawValue(int rawValue)
{
    if (rawValue < 0 || rawValue > 3)
        return std::nullopt;
    return static_cast<CleanRisk>(rawValue);
}

std::optional<CleanLevel> cleanLevelFromRawValue(int rawValue)
{
    if (rawValue < 0 || rawValue > 2)
        return std::nullopt;
    return static_cast<CleanLevel>(rawValue);
}

const std::array<CleanLevel, 3> &cleanLevelAllCases()
{
    static constexpr std::array<CleanLevel, 3> all = {CleanLevel::caches, CleanLevel::recommended,
                                                      CleanLevel::advanced};
    return all;
}

bool includes(CleanLevel level, CleanRisk risk)
{
    if (risk == CleanRisk::youChoose)
        return false;
    switch (level) {
    case CleanLevel::caches:
        return risk == CleanRisk::everyday;
    case CleanLevel::recommended:
        return static_cast<int>(risk) < 2;
    case CleanLevel::advanced:
        return static_cast<int>(risk) < 3;
    }
    return false;
}

CleanableItem::CleanableItem()
    : id(QUuid::createUuid())
{
}

CleanableItem::CleanableItem(QString name, QUrl url, qint64 sizeBytes, bool isSelected,
                             std::optional<CleanRisk> riskOverride)
    : id(QUuid::createUuid())
    , name(std::move(name))
    , url(std::move(url))
    , sizeBytes(sizeBytes)
    , isSelected(isSelected)
    , riskOverride(riskOverride)
{
}

CleanableItem CleanableItem::atPath(QString name, const QString &path, qint64 sizeBytes, bool isSelected,
                                    std::optional<CleanRisk> riskOverride)
{
    return CleanableItem(std::move(name), QUrl::fromLocalFile(path), sizeBytes, isSelected, riskOverride);
}

QString CleanableItem::formattedSize() const
{
    return Formatting::byteCount(sizeBytes);
}

CleanableCategory::CleanableCategory()
    : id(QUuid::createUuid())
{
}

CleanableCategory::CleanableCategory(QString name, QString icon, std::optional<QString> warning,
                                     QList<CleanableItem> items, bool isExpanded)
    : id(QUuid::createUuid())
    , name(std::move(name))
    , icon(std::move(icon))
    , warning(std::move(warning))
    , items(std::move(items))
    , isExpanded(isExpanded)
{
}

qint64 CleanableCategory::selectedBytes() const
{
    qint64 sum = 0;
    for (const CleanableItem &item : items) {
        if (item.isSelected)
            sum += item.sizeBytes;
    }
    return sum;
}

QString CleanableCategory::formattedSelectedSize() const
{
    return Formatting::byteCount(selectedBytes());
}

qint64 CleanableCategory::totalBytes() const
{
    qint64 sum = 0;
    for (const CleanableItem &item : items)
        sum += item.sizeBytes;
    return sum;
}

QString CleanableCategory::formattedTotalSize() const
{
    return Formatting::byteCount(totalBytes());
}

int CleanableCategory::selectedCount() const
{
    int count = 0;
    for (const CleanableItem &item : items) {
        if (item.isSelected)
            ++count;
    }
    return count;
}
