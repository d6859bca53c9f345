#include "smartscanrecords.h"

#include "formatting.h"

ScanCategory::ScanCategory()
    : id(QUuid::createUuid())
{
}

ScanCategory::ScanCategory(QString name, QString icon, QList<QUrl> paths, qint64 sizeBytes, bool isSelected,
                           std::optional<QString> warning)
    : id(QUuid::createUuid())
    , name(std::move(name))
    , icon(std::move(icon))
    , paths(std::move(paths))
    , sizeBytes(sizeBytes)
    , isSelected(isSelected)
    , warning(std::move(warning))
{
}

QString ScanCategory::formattedSize() const
{
    return Formatting::byteCount(sizeBytes);
}

ScanState::ScanState(QObject *parent)
    : ObservableState(parent)
    , m_dashboardToken(QUuid::createUuid())
{
}

void ScanState::setIsScanning(bool value)
{
    publish(m_isScanning, value, &ScanState::isScanningChanged);
}

void ScanState::setIsDeleting(bool value)
{
    publish(m_isDeleting, value, &ScanState::isDeletingChanged);
}

void ScanState::setProgress(double value)
{
    publish(m_progress, value, &ScanState::progressChanged);
}

void ScanState::setCurrentStepDescription(const QString &value)
{
    publish(m_currentStepDescription, value, &ScanState::currentStepDescriptionChanged);
}

void ScanState::setCategories(QList<ScanCategory> value)
{
    publishAlways(m_categories, std::move(value), &ScanState::categoriesChanged);
}

void ScanState::updateCategories(const std::function<void(QList<ScanCategory> &)> &change)
{
    emit objectWillChange();
    change(m_categories);
    emit categoriesChanged();
}

void ScanState::setLastScanDate(const std::optional<QDateTime> &value)
{
    publish(m_lastScanDate, value, &ScanState::lastScanDateChanged);
}

void ScanState::setLastResultMessage(const std::optional<QString> &value)
{
    publish(m_lastResultMessage, value, &ScanState::lastResultMessageChanged);
}

void ScanState::setLastResultHadFailures(bool value)
{
    publish(m_lastResultHadFailures, value, &ScanState::lastResultHadFailuresChanged);
}

void ScanState::setDashboardToken(const QUuid &value)
{
    publish(m_dashboardToken, value, &ScanState::dashboardTokenChanged);
}

qint64 ScanState::selectedBytes() const
{
    qint64 sum = 0;
    for (const ScanCategory &category : m_categories) {
        if (category.isSelected)
            sum += category.sizeBytes;
    }
    return sum;
}

QString ScanState::formattedSelectedSize() const
{
    return Formatting::byteCount(selectedBytes());
}

void ScanState::reset()
{
    setCategories({});
    setIsScanning(false);
    setLastResultMessage(std::nullopt);
    setDashboardToken(QUuid::createUuid());
}
