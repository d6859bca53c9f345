#pragma once

#include <QByteArray>
#include <QList>
#include <QString>
#include <QTemporaryDir>

#include <utility>

// Points HOME and the XDG folders at a fresh temporary folder for the life of
// the object, so that nothing a test does reaches the real home folder.
class ScopedHome
{
public:
    ScopedHome();
    ~ScopedHome();
    ScopedHome(const ScopedHome &) = delete;
    ScopedHome &operator=(const ScopedHome &) = delete;

    QString path() const { return m_dir.path(); }
    // Absolute path of `relative` inside the fixture home.
    QString filePath(const QString &relative) const;

private:
    QTemporaryDir m_dir;
    QList<std::pair<QByteArray, QByteArray>> m_saved; // variable, previous value
    QList<QByteArray> m_unset;                        // variables that were not set
};

// A folder of fake executables for the tool table (TIDORA_TOOLS_DIR) for the
// life of the object.
class FakeTools
{
public:
    FakeTools();
    ~FakeTools();
    FakeTools(const FakeTools &) = delete;
    FakeTools &operator=(const FakeTools &) = delete;

    QString path() const { return m_dir.path(); }
    // Writes an executable shell script named `name` with `body` (after the
    // "#!/bin/sh" line) and returns its path.
    QString add(const QString &name, const QByteArray &body);

private:
    QTemporaryDir m_dir;
    QByteArray m_previous;
    bool m_wasSet = false;
};

// Writes `contents` to `path`, making missing parent folders.
bool writeFile(const QString &path, const QByteArray &contents);

// The logical size of every regular file at or below `path`, hidden ones
// included, links never followed: what moving or deleting `path` whole takes
// away (0 when nothing is there).
qint64 allBytesUnder(const QString &path);

// Makes the file or folder at `path` immutable (chattr +i) while the object
// lives: it cannot be renamed, changed or removed, by root either. Needs
// Linux, the right to set the flag (root) and a file system that has it;
// otherwise active() is false and the test skips.
class ImmutableFlag
{
public:
    explicit ImmutableFlag(const QString &path);
    ~ImmutableFlag();
    ImmutableFlag(const ImmutableFlag &) = delete;
    ImmutableFlag &operator=(const ImmutableFlag &) = delete;

    bool active() const { return m_active; }

private:
    QByteArray m_path;
    bool m_active = false;
};

// A small tmpfs mounted on the (existing, empty) folder `path` while the
// object lives: a second file system for tests of what crosses mounts.
// Needs Linux and the right to mount (root in a namespace that allows it);
// otherwise active() is false and the test skips. Unmounted lazily at the end.
class ScratchMount
{
public:
    explicit ScratchMount(const QString &path);
    ~ScratchMount();
    ScratchMount(const ScratchMount &) = delete;
    ScratchMount &operator=(const ScratchMount &) = delete;

    bool active() const { return m_active; }
    QString path() const { return m_path; }

private:
    QString m_path;
    bool m_active = false;
};
