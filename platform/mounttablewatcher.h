#pragma once

#include "removabledrives.h"

#include <QString>

class QSocketNotifier;

// Watches a mount table of the kernel (/proc/self/mountinfo). The kernel
// marks the open file with an exceptional condition (POLLPRI) after every
// mount and unmount in the process's mount namespace; each mark gives one
// volumesChanged(), after which the table is read again from its start.
class MountTableWatcher : public VolumeChangeWatcher
{
    Q_OBJECT

public:
    static constexpr const char *defaultPath = "/proc/self/mountinfo";

    explicit MountTableWatcher(const QString &path = QString::fromLatin1(defaultPath), QObject *parent = nullptr);
    ~MountTableWatcher() override;

    // False when the table could not be opened (nothing is then reported).
    bool isWatching() const { return m_notifier != nullptr; }

    // The table's text as last read.
    const QByteArray &lastContents() const { return m_contents; }

private:
    void readTable();
    void tableMarked();

    int m_fd = -1;
    QSocketNotifier *m_notifier = nullptr;
    QByteArray m_contents;
};
