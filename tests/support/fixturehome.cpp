#include "fixturehome.h"

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>

#include <unistd.h>
#if defined(Q_OS_LINUX)
#include <sys/fsuid.h>
#endif

FixtureHome::FixtureHome() = default;

void FixtureHome::fail(const QString &what)
{
    m_errors.push_back(what);
    qWarning("FixtureHome: %s", qPrintable(what));
}

bool FixtureHome::prepareParent(const QString &absolute)
{
    const QString parent = QFileInfo(absolute).absolutePath();
    if (QDir().mkpath(parent))
        return true;
    fail(QStringLiteral("cannot make folder %1").arg(parent));
    return false;
}

FixtureHome &FixtureHome::folder(const QString &relative)
{
    const QString absolute = filePath(relative);
    if (!QDir().mkpath(absolute))
        fail(QStringLiteral("cannot make folder %1").arg(absolute));
    return *this;
}

FixtureHome &FixtureHome::file(const QString &relative, qint64 size)
{
    const QString absolute = filePath(relative);
    if (!prepareParent(absolute))
        return *this;
    QFile out(absolute);
    if (!out.open(QIODevice::WriteOnly | QIODevice::Truncate)) {
        fail(QStringLiteral("cannot write %1").arg(absolute));
        return *this;
    }
    const QByteArray chunk(64 * 1024, 'x');
    qint64 left = size;
    while (left > 0) {
        const qint64 n = std::min<qint64>(left, chunk.size());
        if (out.write(chunk.constData(), n) != n) {
            fail(QStringLiteral("cannot write %1").arg(absolute));
            return *this;
        }
        left -= n;
    }
    return *this;
}

FixtureHome &FixtureHome::sparseFile(const QString &relative, qint64 size)
{
    const QString absolute = filePath(relative);
    if (!prepareParent(absolute))
        return *this;
    QFile out(absolute);
    if (!out.open(QIODevice::WriteOnly | QIODevice::Truncate) || !out.resize(size))
        fail(QStringLiteral("cannot make sparse file %1").arg(absolute));
    return *this;
}

FixtureHome &FixtureHome::emptyFile(const QString &relative)
{
    return sparseFile(relative, 0);
}

FixtureHome &FixtureHome::text(const QString &relative, const QByteArray &contents)
{
    const QString absolute = filePath(relative);
    if (!writeFile(absolute, contents))
        fail(QStringLiteral("cannot write %1").arg(absolute));
    return *this;
}

FixtureHome &FixtureHome::symlink(const QString &relative, const QString &target)
{
    const QString absolute = filePath(relative);
    if (!prepareParent(absolute))
        return *this;
    if (::symlink(QFile::encodeName(target).constData(), QFile::encodeName(absolute).constData()) != 0)
        fail(QStringLiteral("cannot make link %1").arg(absolute));
    return *this;
}

qint64 FixtureHome::parseSize(const QString &text)
{
    static const QRegularExpression pattern(QStringLiteral("^(\\d+)([KMG]?)$"));
    const QRegularExpressionMatch match = pattern.match(text);
    if (!match.hasMatch())
        return -1;
    qint64 value = match.captured(1).toLongLong();
    const QString unit = match.captured(2);
    if (unit == QLatin1String("K"))
        value *= 1024;
    else if (unit == QLatin1String("M"))
        value *= 1024 * 1024;
    else if (unit == QLatin1String("G"))
        value *= qint64(1024) * 1024 * 1024;
    return value;
}

FixtureHome &FixtureHome::layout(const QString &lines)
{
    int number = 0;
    for (const QString &raw : lines.split(QLatin1Char('\n'))) {
        ++number;
        const QString line = raw.trimmed();
        if (line.isEmpty() || line.startsWith(QLatin1Char('#')))
            continue;
        const qsizetype space = line.indexOf(QLatin1Char(' '));
        const QString kind = line.left(space);
        QString rest = space < 0 ? QString() : line.mid(space).trimmed();
        auto takeWord = [&rest] {
            const qsizetype at = rest.indexOf(QLatin1Char(' '));
            const QString word = rest.left(at);
            rest = at < 0 ? QString() : rest.mid(at).trimmed();
            return word;
        };
        auto bad = [&] { fail(QStringLiteral("layout line %1 not understood: %2").arg(number).arg(line)); };

        if (kind == QLatin1String("folder")) {
            folder(rest);
        } else if (kind == QLatin1String("empty")) {
            emptyFile(rest);
        } else if (kind == QLatin1String("file") || kind == QLatin1String("sparse")) {
            const qint64 size = parseSize(takeWord());
            if (size < 0 || rest.isEmpty()) {
                bad();
                continue;
            }
            if (kind == QLatin1String("file"))
                file(rest, size);
            else
                sparseFile(rest, size);
        } else if (kind == QLatin1String("many")) {
            const int count = takeWord().toInt();
            const qint64 size = parseSize(takeWord());
            if (count <= 0 || size < 0 || !rest.contains(QLatin1String("{n}"))) {
                bad();
                continue;
            }
            for (int n = 1; n <= count; ++n)
                sparseFile(QString(rest).replace(QLatin1String("{n}"), QString::number(n)), size);
        } else if (kind == QLatin1String("link")) {
            const qsizetype arrow = rest.indexOf(QLatin1String(" -> "));
            if (arrow <= 0) {
                bad();
                continue;
            }
            symlink(rest.left(arrow).trimmed(), rest.mid(arrow + 4).trimmed());
        } else if (kind == QLatin1String("text")) {
            const qsizetype bar = rest.indexOf(QLatin1String(" | "));
            if (bar <= 0) {
                bad();
                continue;
            }
            QString contents = rest.mid(bar + 3);
            contents.replace(QLatin1String("\\n"), QLatin1String("\n"));
            text(rest.left(bar).trimmed(), contents.toUtf8());
        } else {
            bad();
        }
    }
    return *this;
}

QString FixtureHome::typicalMacHomeLayoutPath()
{
    // Next to this source file; the build gives its folder (__FILE__ may be
    // a relative name when the compiler runs through ccache).
    return QDir(QStringLiteral(TIDORA_TEST_SUPPORT_DIR)).filePath(QStringLiteral("typical-mac-home.layout"));
}

FixtureHome &FixtureHome::typicalMacHome()
{
    const QString source = typicalMacHomeLayoutPath();
    QFile in(source);
    if (source.isEmpty() || !in.open(QIODevice::ReadOnly)) {
        fail(QStringLiteral("cannot read the typical home layout typical-mac-home.layout"));
        return *this;
    }
    return layout(QString::fromUtf8(in.readAll()));
}

bool giveToUnprivilegedUser(const QString &folder, const QString &except)
{
    if (::geteuid() != 0)
        return true;
    QStringList paths{folder};
    QDirIterator walk(folder, QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot | QDir::System,
                      QDirIterator::Subdirectories);
    while (walk.hasNext()) {
        const QString path = walk.next();
        if (except.isEmpty() || (path != except && !path.startsWith(except + QLatin1Char('/'))))
            paths << path;
    }
    for (const QString &path : std::as_const(paths)) {
        if (::lchown(QFile::encodeName(path).constData(), 65534, 65534) != 0)
            return false;
    }
    return true;
}

UnprivilegedThreadAccess::UnprivilegedThreadAccess()
{
    if (::geteuid() != 0) {
        m_active = true; // permissions already bite
        return;
    }
#if defined(Q_OS_LINUX)
    // setfsuid/setfsgid change only this thread's file-system identity; going
    // from 0 to another id drops the capabilities that bypass permissions.
    constexpr uid_t nobody = 65534;
    ::setfsgid(nobody);
    ::setfsuid(nobody);
    m_switched = true;
    m_active = ::setfsuid(uid_t(-1)) == int(nobody);
#endif
}

UnprivilegedThreadAccess::~UnprivilegedThreadAccess()
{
#if defined(Q_OS_LINUX)
    if (m_switched) {
        ::setfsuid(0);
        ::setfsgid(0);
    }
#endif
}
