#pragma once

#include "cleanablerecords.h"
#include "observablestate.h"

#include <QDateTime>
#include <QVariant>

#include <functional>
#include <optional>

// The observable state of one cleaning module's list. A screen makes one when
// it is first drawn and owns it while it stays on screen. Main thread only.
class CleaningModuleState : public ObservableState
{
    Q_OBJECT
    Q_PROPERTY(bool isScanning READ isScanning WRITE setIsScanning NOTIFY isScanningChanged)
    Q_PROPERTY(bool isDeleting READ isDeleting WRITE setIsDeleting NOTIFY isDeletingChanged)
    Q_PROPERTY(double progress READ progress WRITE setProgress NOTIFY progressChanged)
    Q_PROPERTY(QString currentStepDescription READ currentStepDescription WRITE setCurrentStepDescription
                   NOTIFY currentStepDescriptionChanged)
    Q_PROPERTY(QList<CleanableCategory> categories READ categories WRITE setCategories NOTIFY categoriesChanged)
    // Absent values read as undefined in QML.
    Q_PROPERTY(QVariant lastResultMessage READ lastResultMessageValue NOTIFY lastResultMessageChanged)
    // The last removal left something in place (the result card's warning tint).
    Q_PROPERTY(bool lastResultHadFailures READ lastResultHadFailures NOTIFY lastResultMessageChanged)
    Q_PROPERTY(QVariant lastScanDate READ lastScanDateValue NOTIFY lastScanDateChanged)
    Q_PROPERTY(QVariant examinedSummary READ examinedSummaryValue NOTIFY examinedSummaryChanged)
    Q_PROPERTY(QVariant level READ levelValue NOTIFY levelChanged)
    Q_PROPERTY(qint64 selectedBytes READ selectedBytes NOTIFY categoriesChanged)
    Q_PROPERTY(QString formattedSelectedSize READ formattedSelectedSize NOTIFY categoriesChanged)
    Q_PROPERTY(int selectedCount READ selectedCount NOTIFY categoriesChanged)

public:
    explicit CleaningModuleState(QObject *parent = nullptr);

    bool isScanning() const { return m_isScanning; }
    void setIsScanning(bool value);
    bool isDeleting() const { return m_isDeleting; }
    void setIsDeleting(bool value);
    double progress() const { return m_progress; }
    void setProgress(double value);
    QString currentStepDescription() const { return m_currentStepDescription; }
    void setCurrentStepDescription(const QString &value);

    const QList<CleanableCategory> &categories() const { return m_categories; }
    void setCategories(QList<CleanableCategory> value);
    // Changes the categories in place (ticking an item, opening a section)
    // and signals once.
    void updateCategories(const std::function<void(QList<CleanableCategory> &)> &change);

    const std::optional<QString> &lastResultMessage() const { return m_lastResultMessage; }
    // The flag goes with the message: a new message (or none) clears it.
    void setLastResultMessage(const std::optional<QString> &value);
    bool lastResultHadFailures() const { return m_lastResultHadFailures; }
    // The message of a removal, with whether anything stayed in place.
    void setLastResult(const QString &message, bool hadFailures);
    const std::optional<QDateTime> &lastScanDate() const { return m_lastScanDate; }
    void setLastScanDate(const std::optional<QDateTime> &value);
    const std::optional<QString> &examinedSummary() const { return m_examinedSummary; }
    void setExaminedSummary(const std::optional<QString> &value);
    const std::optional<CleanLevel> &level() const { return m_level; }
    void setLevel(const std::optional<CleanLevel> &value);

    // Not published: set while the level bar rewrites the selection.
    bool isApplyingLevel() const { return m_isApplyingLevel; }
    void setIsApplyingLevel(bool value) { m_isApplyingLevel = value; }

    qint64 selectedBytes() const;
    QString formattedSelectedSize() const;
    int selectedCount() const;

signals:
    void isScanningChanged();
    void isDeletingChanged();
    void progressChanged();
    void currentStepDescriptionChanged();
    void categoriesChanged();
    void lastResultMessageChanged();
    void lastScanDateChanged();
    void examinedSummaryChanged();
    void levelChanged();

private:
    QVariant lastResultMessageValue() const;
    QVariant lastScanDateValue() const;
    QVariant examinedSummaryValue() const;
    QVariant levelValue() const;

    bool m_isScanning = false;
    bool m_isDeleting = false;
    double m_progress = 0;
    QString m_currentStepDescription;
    QList<CleanableCategory> m_categories;
    std::optional<QString> m_lastResultMessage;
    bool m_lastResultHadFailures = false;
    std::optional<QDateTime> m_lastScanDate;
    std::optional<QString> m_examinedSummary;
    std::optional<CleanLevel> m_level;
    bool m_isApplyingLevel = false;
};
