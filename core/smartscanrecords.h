#pragma once

#include "observablestate.h"

#include <QDateTime>
#include <QList>
#include <QString>
#include <QUrl>
#include <QUuid>

#include <optional>

// One row of the smart scan: a named set of folders with one measured size.
struct ScanCategory
{
    Q_GADGET
    Q_PROPERTY(QUuid id MEMBER id)
    Q_PROPERTY(QString name MEMBER name)
    Q_PROPERTY(QString icon MEMBER icon)
    Q_PROPERTY(qint64 sizeBytes MEMBER sizeBytes)
    Q_PROPERTY(bool isSelected MEMBER isSelected)
    Q_PROPERTY(QString formattedSize READ formattedSize)

public:
    ScanCategory();
    ScanCategory(QString name, QString icon, QList<QUrl> paths, qint64 sizeBytes, bool isSelected,
                 std::optional<QString> warning);

    QUuid id;
    QString name;
    QString icon;
    QList<QUrl> paths;
    qint64 sizeBytes = 0;
    bool isSelected = false;
    std::optional<QString> warning;

    QString formattedSize() const;
};
Q_DECLARE_METATYPE(ScanCategory)

// The smart scan's observable state. The main window makes one and keeps it
// for its whole life, so a result survives switching modules. Main thread only.
class ScanState : public ObservableState
{
    Q_OBJECT
    Q_PROPERTY(bool isScanning READ isScanning WRITE setIsScanning NOTIFY isScanningChanged)
    Q_PROPERTY(bool isDeleting READ isDeleting WRITE setIsDeleting NOTIFY isDeletingChanged)
    Q_PROPERTY(double progress READ progress WRITE setProgress NOTIFY progressChanged)
    Q_PROPERTY(QString currentStepDescription READ currentStepDescription WRITE setCurrentStepDescription
                   NOTIFY currentStepDescriptionChanged)
    Q_PROPERTY(QList<ScanCategory> categories READ categories WRITE setCategories NOTIFY categoriesChanged)
    Q_PROPERTY(QVariant lastScanDate READ lastScanDateValue NOTIFY lastScanDateChanged)
    Q_PROPERTY(QVariant lastResultMessage READ lastResultMessageValue NOTIFY lastResultMessageChanged)
    Q_PROPERTY(bool lastResultHadFailures READ lastResultHadFailures WRITE setLastResultHadFailures
                   NOTIFY lastResultHadFailuresChanged)
    Q_PROPERTY(QUuid dashboardToken READ dashboardToken WRITE setDashboardToken NOTIFY dashboardTokenChanged)
    Q_PROPERTY(qint64 selectedBytes READ selectedBytes NOTIFY categoriesChanged)
    Q_PROPERTY(QString formattedSelectedSize READ formattedSelectedSize NOTIFY categoriesChanged)

public:
    explicit ScanState(QObject *parent = nullptr);

    bool isScanning() const { return m_isScanning; }
    void setIsScanning(bool value);
    bool isDeleting() const { return m_isDeleting; }
    void setIsDeleting(bool value);
    double progress() const { return m_progress; }
    void setProgress(double value);
    QString currentStepDescription() const { return m_currentStepDescription; }
    void setCurrentStepDescription(const QString &value);
    const QList<ScanCategory> &categories() const { return m_categories; }
    void setCategories(QList<ScanCategory> value);
    void updateCategories(const std::function<void(QList<ScanCategory> &)> &change);
    const std::optional<QDateTime> &lastScanDate() const { return m_lastScanDate; }
    void setLastScanDate(const std::optional<QDateTime> &value);
    const std::optional<QString> &lastResultMessage() const { return m_lastResultMessage; }
    void setLastResultMessage(const std::optional<QString> &value);
    // The last cleanup left something in place (the result shows as a warning).
    bool lastResultHadFailures() const { return m_lastResultHadFailures; }
    void setLastResultHadFailures(bool value);
    QUuid dashboardToken() const { return m_dashboardToken; }
    void setDashboardToken(const QUuid &value);

    qint64 selectedBytes() const;
    QString formattedSelectedSize() const;

    // Back to the start of the smart scan: no categories, not scanning, no
    // result message, a new dashboard token (in this order).
    Q_INVOKABLE void reset();

signals:
    void isScanningChanged();
    void isDeletingChanged();
    void progressChanged();
    void currentStepDescriptionChanged();
    void categoriesChanged();
    void lastScanDateChanged();
    void lastResultMessageChanged();
    void lastResultHadFailuresChanged();
    void dashboardTokenChanged();

private:
    QVariant lastScanDateValue() const { return optionalToVariant(m_lastScanDate); }
    QVariant lastResultMessageValue() const { return optionalToVariant(m_lastResultMessage); }

    bool m_isScanning = false;
    bool m_isDeleting = false;
    double m_progress = 0;
    QString m_currentStepDescription;
    QList<ScanCategory> m_categories;
    std::optional<QDateTime> m_lastScanDate;
    std::optional<QString> m_lastResultMessage;
    bool m_lastResultHadFailures = false;
    QUuid m_dashboardToken;
};
