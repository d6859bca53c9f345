#include "cleaningmodulestate.h"

#include "formatting.h"

CleaningModuleState::CleaningModuleState(QObject *parent)
    : ObservableState(parent)
{
}

void CleaningModuleState::setIsScanning(bool value)
{
    publish(m_isScanning, value, &CleaningModuleState::isScanningChanged);
}

void CleaningModuleState::setIsDeleting(bool value)
{
    publish(m_isDeleting, value, &CleaningModuleState::isDeletingChanged);
}

void CleaningModuleState::setProgress(double value)
{
    publish(m_progress, value, &CleaningModuleState::progressChanged);
}

void CleaningModuleState::setCurrentStepDescription(const QString &value)
{
    publish(m_currentStepDescription, value, &CleaningModuleState::currentStepDescriptionChanged);
}

void CleaningModuleState::setCategories(QList<CleanableCategory> value)
{
    publishAlways(m_categories, std::move(value), &CleaningModuleState::categoriesChanged);
}

void CleaningModuleState::updateCategories(const std::function<void(QList<CleanableCategory> &)> &change)
{
    emit objectWillChange();
    change(m_categories);
    emit categoriesChanged();
}

void CleaningModuleState::setLastResultMessage(const std::optional<QString> &value)
{
    if (m_lastResultMessage == value && !m_lastResultHadFailures)
        return;
    emit objectWillChange();
    m_lastResultMessage = value;
    m_lastResultHadFailures = false;
    emit lastResultMessageChanged();
}

void CleaningModuleState::setLastResult(const QString &message, bool hadFailures)
{
    if (m_lastResultMessage == message && m_lastResultHadFailures == hadFailures)
        return;
    emit objectWillChange();
    m_lastResultMessage = message;
    m_lastResultHadFailures = hadFailures;
    emit lastResultMessageChanged();
}

void CleaningModuleState::setLastScanDate(const std::optional<QDateTime> &value)
{
    publish(m_lastScanDate, value, &CleaningModuleState::lastScanDateChanged);
}

void CleaningModuleState::setExaminedSummary(const std::optional<QString> &value)
{
    publish(m_examinedSummary, value, &CleaningModuleState::examinedSummaryChanged);
}

void CleaningModuleState::setLevel(const std::optional<CleanLevel> &value)
{
    publish(m_level, value, &CleaningModuleState::levelChanged);
}

qint64 CleaningModuleState::selectedBytes() const
{
    qint64 sum = 0;
    for (const CleanableCategory &category : m_categories)
        sum += category.selectedBytes();
    return sum;
}

QString CleaningModuleState::formattedSelectedSize() const
{
    return Formatting::byteCount(selectedBytes());
}

int CleaningModuleState::selectedCount() const
{
    int count = 0;
    for (const CleanableCategory &category : m_categories)
        count += category.selectedCount();
    return count;
}

QVariant CleaningModuleState::lastResultMessageValue() const
{
    return optionalToVariant(m_lastResultMessage);
}

QVariant CleaningModuleState::lastScanDateValue() const
{
    return optionalToVariant(m_lastScanDate);
}

QVariant CleaningModuleState::examinedSummaryValue() const
{
    return optionalToVariant(m_examinedSummary);
}

QVariant CleaningModuleState::levelValue() const
{
    return m_level ? QVariant(static_cast<int>(*m_level)) : QVariant();
}
