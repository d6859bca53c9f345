/*
 * Holds one descriptor open on the table file and turns each exceptional condition reported on it
 * into volumesChanged(), after reading the table again from the start.
 */
#include "mounttablewatcher.h"

#include <QSocketNotifier>

#include <cerrno>
#include <fcntl.h>
#include <unistd.h>

MountTableWatcher::MountTableWatcher(const QString &path, QObject *parent)
    : VolumeChangeWatcher(parent)
{
    const QByteArray nativePath = path.toLocal8Bit();
    do {
        m_fd = ::open(nativePath.constData(), O_RDONLY | O_CLOEXEC);
    } while (m_fd < 0 && errno == EINTR);
    // With no descriptor there is no notifier either, so the object exists but signals nothing.
    if (m_fd < 0)
        return;
    // Reading the table once makes the next change the first one reported.
    readTable();
    m_notifier = new QSocketNotifier(qintptr(m_fd), QSocketNotifier::Exception, this);
    connect(m_notifier, &QSocketNotifier::activated, this, &MountTableWatcher::tableMarked);
}

MountTableWatcher::~MountTableWatcher()
{
    // Deleted before the close, so that the notifier does not watch a closed or reused descriptor.
    delete m_notifier;
    if (m_fd >= 0)
        ::close(m_fd);
}

void MountTableWatcher::readTable()
{
    // The previous read left the offset at the end; a failed rewind keeps the old m_contents.
    if (::lseek(m_fd, 0, SEEK_SET) < 0)
        return;
    QByteArray contents;
    char buffer[16384];
    for (;;) {
        const ssize_t count = ::read(m_fd, buffer, sizeof buffer);
        if (count < 0 && errno == EINTR)
            continue;
        if (count <= 0)
            break;
        contents.append(buffer, qsizetype(count));
    }
    m_contents = contents;
}

void MountTableWatcher::tableMarked()
{
    readTable();
    emit volumesChanged();
}
