#include "activitylogger.h"

#include "activitynames.h"
#include "appsupportfolder.h"
#include "jsontext.h"
#include "log.h"
#include "regularfile.h"
#include "soundplayer.h"

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QJsonParseError>
#include <QLocale>
#include <QLockFile>
#include <QRandomGenerator>
#include <QSaveFile>
#include <QThread>

#include <algorithm>
#include <chrono>
#include <cmath>

namespace {

const QString removedLoginItemsAction = QString::fromUtf8(ActivityNames::actionRimosseVociDiAvvio);

// One entry as the file holds it. The date stays the number that was read, so
// that rewriting the log keeps other writers' dates to the last digit.
struct StoredEntry
{
    QUuid id;
    double seconds = 0;
    QString moduleName;
    QString action;
    QString details;
    qint64 bytesFreed = 0;
};

bool isHexDigit(QChar c)
{
    return (c >= QLatin1Char('0') && c <= QLatin1Char('9')) || (c >= QLatin1Char('a') && c <= QLatin1Char('f'))
           || (c >= QLatin1Char('A') && c <= QLatin1Char('F'));
}

// A UUID in its 36-character text form (either case), nothing else.
std::optional<QUuid> parseUuid(const QString &text)
{
    if (text.size() != 36)
        return std::nullopt;
    for (qsizetype i = 0; i < text.size(); ++i) {
        const bool hyphenPlace = i == 8 || i == 13 || i == 18 || i == 23;
        if (hyphenPlace ? text[i] != QLatin1Char('-') : !isHexDigit(text[i]))
            return std::nullopt;
    }
    const QUuid uuid = QUuid::fromString(text);
    if (uuid.isNull() && text != QLatin1String("00000000-0000-0000-0000-000000000000"))
        return std::nullopt;
    return uuid;
}

std::optional<StoredEntry> decodeEntry(const QJsonValue &value)
{
    if (!value.isObject())
        return std::nullopt;
    const QJsonObject object = value.toObject();
    const QJsonValue id = object.value(QLatin1String("id"));
    const QJsonValue date = object.value(QLatin1String("date"));
    const QJsonValue moduleName = object.value(QLatin1String("moduleName"));
    const QJsonValue action = object.value(QLatin1String("action"));
    const QJsonValue details = object.value(QLatin1String("details"));
    const QJsonValue bytesFreed = object.value(QLatin1String("bytesFreed"));
    if (!id.isString() || !date.isDouble() || !moduleName.isString() || !action.isString() || !details.isString()
        || !bytesFreed.isDouble())
        return std::nullopt;
    const std::optional<QUuid> uuid = parseUuid(id.toString());
    if (!uuid)
        return std::nullopt;
    // toInteger() answers its default for a fraction or a number beyond 64 bits.
    const qint64 bytes = bytesFreed.toInteger(0);
    if (bytes != bytesFreed.toInteger(1))
        return std::nullopt;
    return StoredEntry{*uuid, date.toDouble(), moduleName.toString(), action.toString(), details.toString(), bytes};
}

std::optional<QList<StoredEntry>> decodeStored(const QByteArray &bytes)
{
    QJsonParseError error;
    const QJsonDocument document = QJsonDocument::fromJson(bytes, &error);
    if (error.error != QJsonParseError::NoError || !document.isArray())
        return std::nullopt;
    QList<StoredEntry> entries;
    const QJsonArray array = document.array();
    entries.reserve(array.size());
    for (const QJsonValue &value : array) {
        std::optional<StoredEntry> entry = decodeEntry(value);
        if (!entry)
            return std::nullopt;
        entries.push_back(std::move(*entry));
    }
    return entries;
}

// The number without exponent: all the digits of a whole number (those beyond
// 2^53 too), else the fewest digits that read back as the same number (of
// those, the nearest); written the same in every locale.
bool appendNumber(QByteArray &out, double value)
{
    if (!std::isfinite(value))
        return false;
    if (std::signbit(value))
        out += '-';
    const double magnitude = std::fabs(value);
    out += QByteArray::number(magnitude, 'f', magnitude == std::trunc(magnitude) ? 0 : QLocale::FloatingPointShortest);
    return true;
}

// The file's bytes, keys in the fixed order; empty when an entry cannot be written.
QByteArray encodeStored(const QList<StoredEntry> &entries)
{
    QByteArray out;
    out += '[';
    bool first = true;
    for (const StoredEntry &entry : entries) {
        if (!first)
            out += ',';
        first = false;
        out += "{\"id\":";
        JsonText::appendString(out, entry.id.toString(QUuid::WithoutBraces).toUpper());
        out += ",\"date\":";
        if (!appendNumber(out, entry.seconds))
            return QByteArray();
        out += ",\"moduleName\":";
        JsonText::appendString(out, entry.moduleName);
        out += ",\"action\":";
        JsonText::appendString(out, entry.action);
        out += ",\"details\":";
        JsonText::appendString(out, entry.details);
        out += ",\"bytesFreed\":";
        out += QByteArray::number(entry.bytesFreed);
        out += '}';
    }
    out += ']';
    return out;
}

ActivityEntry toActivityEntry(const StoredEntry &stored)
{
    ActivityEntry entry(stored.moduleName, stored.action, stored.details, stored.bytesFreed,
                        ActivityLogFormat::dateFromSecondsSinceReferenceDate(stored.seconds));
    entry.id = stored.id;
    return entry;
}

bool existsAtPath(const QString &path)
{
    const QFileInfo info(path);
    return info.exists() || info.isSymLink();
}

enum class ReadState { missing, log, notALog };

// Reads the log at `path`. An empty file counts as an empty log (there is
// nothing in it to keep).
ReadState readLog(const QString &path, QList<StoredEntry> *entries)
{
    entries->clear();
    if (!existsAtPath(path))
        return ReadState::missing;
    // Only a regular file: a FIFO in its place must not hold the reader up.
    const std::optional<QByteArray> contents = RegularFile::read(path);
    if (!contents)
        return ReadState::notALog;
    const QByteArray &bytes = *contents;
    if (bytes.trimmed().isEmpty())
        return ReadState::log;
    std::optional<QList<StoredEntry>> decoded = decodeStored(bytes);
    if (!decoded)
        return ReadState::notALog;
    *entries = std::move(*decoded);
    return ReadState::log;
}

// Moves a file that is not a log out of the way, under a name that keeps it.
bool setAside(const QString &path)
{
    const QFileInfo info(path);
    const QString stamp = QDateTime::currentDateTime().toString(QStringLiteral("yyyyMMdd-HHmmss"));
    const QString base = info.completeBaseName() + QLatin1String("-illeggibile-") + stamp;
    const QString suffix = info.suffix().isEmpty() ? QString() : QLatin1Char('.') + info.suffix();
    QString target = info.dir().filePath(base + suffix);
    for (int n = 2; existsAtPath(target); ++n)
        target = info.dir().filePath(base + QLatin1Char('-') + QString::number(n) + suffix);
    if (!QDir().rename(path, target))
        return false;
    qCWarning(lcTidora).noquote() << QStringLiteral("Tidora Ridar ActivityLogger.log errore registro illeggibile, messo da parte come %1")
                                         .arg(target);
    return true;
}

void writeAtomically(const QString &path, const QByteArray &bytes)
{
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly))
        return;
    if (file.write(bytes) != bytes.size()) {
        file.cancelWriting();
        return;
    }
    file.commit(); // a failed write loses this entry only
}

// Serializes the writers of this process; the lock file serializes processes.
QMutex &writersMutex()
{
    static QMutex mutex;
    return mutex;
}

// Holds the lock file beside the log while it lives. When the lock cannot be
// had (no folder, or a holder that never lets go within the wait) the work
// goes on without it: the file is still replaced atomically.
class LogLock
{
public:
    explicit LogLock(const QString &logPath)
        : m_lock(logPath + QLatin1String(".lock"))
    {
        // An append takes milliseconds; a lock older than this was left by a
        // process that hangs (a dead holder is recognised at once).
        m_lock.setStaleLockTime(15 * 1000);
        const QDeadlineTimer deadline(20 * 1000);
        while (!m_lock.tryLock(0)) {
            if (m_lock.error() != QLockFile::LockFailedError || deadline.hasExpired())
                return;
            QThread::usleep(500 + QRandomGenerator::global()->bounded(2000));
        }
    }

private:
    QLockFile m_lock; // unlocks when destroyed
};

} // namespace

// MARK: ActivityEntry

ActivityEntry::ActivityEntry()
    : id(QUuid::createUuid())
    , date(QDateTime::currentDateTime())
{
}

ActivityEntry::ActivityEntry(QString moduleName, QString action, QString details, qint64 bytesFreed, QDateTime date)
    : id(QUuid::createUuid())
    , date(std::move(date))
    , moduleName(std::move(moduleName))
    , action(std::move(action))
    , details(std::move(details))
    , bytesFreed(bytesFreed)
{
}

const QStringList &ActivityEntry::spaceFreeingActions()
{
    static const QStringList actions = {QString::fromUtf8(ActivityNames::actionCestinoSvuotato),
                                        QString::fromUtf8(ActivityNames::actionRimossiDefinitivamente)};
    return actions;
}

const QStringList &ActivityEntry::removalActions()
{
    static const QStringList actions = {
        QString::fromUtf8(ActivityNames::actionSpostatiNelCestino), QString::fromUtf8(ActivityNames::actionDisinstallata),
        QString::fromUtf8(ActivityNames::actionCestinoSvuotato),
        QString::fromUtf8(ActivityNames::actionRimossiDefinitivamente), removedLoginItemsAction};
    return actions;
}

bool ActivityEntry::isSpaceFreed() const
{
    return spaceFreeingActions().contains(action);
}

bool ActivityEntry::isStillInTrash() const
{
    return bytesFreed >= 1 && !isSpaceFreed();
}

bool ActivityEntry::isRemoval() const
{
    return removalActions().contains(action);
}

// MARK: ActivityLogFormat

namespace ActivityLogFormat {

double secondsSinceReferenceDate(const QDateTime &date)
{
    if (!date.isValid())
        return std::nan("");
    return double(date.toMSecsSinceEpoch() - referenceDateMSecsSinceEpoch) / 1000.0;
}

QDateTime dateFromSecondsSinceReferenceDate(double seconds)
{
    // Far beyond any real date; keeps the arithmetic inside 64 bits.
    const double milliseconds = std::clamp(seconds * 1000.0, -9.0e15, 9.0e15);
    return QDateTime::fromMSecsSinceEpoch(referenceDateMSecsSinceEpoch + std::llround(milliseconds));
}

QByteArray encode(const QList<ActivityEntry> &entries)
{
    QList<StoredEntry> stored;
    stored.reserve(entries.size());
    for (const ActivityEntry &entry : entries) {
        stored.push_back(StoredEntry{entry.id, secondsSinceReferenceDate(entry.date), entry.moduleName, entry.action,
                                     entry.details, entry.bytesFreed});
    }
    return encodeStored(stored);
}

std::optional<QList<ActivityEntry>> decode(const QByteArray &bytes)
{
    const std::optional<QList<StoredEntry>> stored = decodeStored(bytes);
    if (!stored)
        return std::nullopt;
    QList<ActivityEntry> entries;
    entries.reserve(stored->size());
    for (const StoredEntry &entry : *stored)
        entries.push_back(toActivityEntry(entry));
    return entries;
}

} // namespace ActivityLogFormat

// MARK: ActivityLogger

ActivityLogger::ActivityLogger(QUrl fileURL, SoundSink soundSink)
    : m_fileURL(std::move(fileURL))
    , m_soundSink(std::move(soundSink))
    , m_writer(std::make_unique<QThreadPool>())
{
    m_writer->setMaxThreadCount(1);
}

ActivityLogger::~ActivityLogger()
{
    waitForPendingWrites();
}

ActivityLogger &ActivityLogger::shared()
{
    static ActivityLogger *const logger = [] {
        auto *made = new ActivityLogger(
            QUrl::fromLocalFile(QDir(AppSupportFolder::path()).filePath(QStringLiteral("registro.json"))));
        // The entries of the last moments still reach the file.
        qAddPostRoutine([] { ActivityLogger::shared().waitForPendingWrites(); });
        return made;
    }();
    return *logger;
}

bool ActivityLogger::onMainThread()
{
    const QCoreApplication *app = QCoreApplication::instance();
    return app && QThread::currentThread() == app->thread();
}

void ActivityLogger::waitForPendingWrites() const
{
    m_writer->waitForDone();
}

QList<ActivityEntry> ActivityLogger::load() const
{
    waitForPendingWrites();
    QList<StoredEntry> stored;
    if (readLog(filePath(), &stored) != ReadState::log)
        return {};
    QList<ActivityEntry> entries;
    entries.reserve(stored.size());
    for (const StoredEntry &entry : std::as_const(stored))
        entries.push_back(toActivityEntry(entry));
    return entries;
}

void ActivityLogger::log(const QString &moduleName, const QString &action, const QString &details, qint64 bytesFreed)
{
    using namespace std::chrono;
    const qint64 nowMicroseconds = duration_cast<microseconds>(system_clock::now().time_since_epoch()).count();
    const QUuid id = QUuid::createUuid();
    const double seconds = double(nowMicroseconds - ActivityLogFormat::referenceDateMSecsSinceEpoch * 1000) / 1.0e6;
    if (onMainThread()) {
        m_writer->start([this, id, seconds, moduleName, action, details, bytesFreed] {
            appendNow(id, seconds, moduleName, action, details, bytesFreed);
        });
    } else {
        appendNow(id, seconds, moduleName, action, details, bytesFreed);
    }

    SoundSink sink;
    {
        QMutexLocker locker(&m_sinkMutex);
        sink = m_soundSink;
    }
    const Sound sound = soundFor(action);
    if (sink)
        sink(sound);
    else
        playWithSoundPlayer(sound);
}

void ActivityLogger::appendNow(const QUuid &id, double seconds, const QString &moduleName, const QString &action,
                               const QString &details, qint64 bytesFreed)
{
    const StoredEntry entry{id, seconds, moduleName, action, details, bytesFreed};
    {
        const QString path = filePath();
        QMutexLocker writers(&writersMutex());
        const LogLock lock(path);

        QList<StoredEntry> entries;
        bool mayWrite = true;
        if (readLog(path, &entries) == ReadState::notALog)
            mayWrite = setAside(path); // otherwise the file stays as it is and this entry is lost
        if (mayWrite) {
            entries.push_back(entry);
            const QByteArray bytes = encodeStored(entries);
            if (!bytes.isEmpty())
                writeAtomically(path, bytes);
        }
    }
}

void ActivityLogger::clear()
{
    if (onMainThread())
        m_writer->start([this] { clearNow(); });
    else
        clearNow();
}

void ActivityLogger::clearNow()
{
    const QString path = filePath();
    QMutexLocker writers(&writersMutex());
    const LogLock lock(path);
    QFile::remove(path);
}

void ActivityLogger::setSoundSink(SoundSink soundSink)
{
    QMutexLocker locker(&m_sinkMutex);
    m_soundSink = std::move(soundSink);
}

ActivityLogger::Sound ActivityLogger::soundFor(const QString &action)
{
    if (!ActivityEntry::removalActions().contains(action))
        return Sound::taskDone;
    if (ActivityEntry::spaceFreeingActions().contains(action) || action == removedLoginItemsAction)
        return Sound::removalEmptyTrash;
    return Sound::removal;
}

void ActivityLogger::playWithSoundPlayer(Sound sound)
{
    switch (sound) {
    case Sound::removal:
        SoundPlayer::playRemoval(false);
        break;
    case Sound::removalEmptyTrash:
        SoundPlayer::playRemoval(true);
        break;
    case Sound::taskDone:
        SoundPlayer::playTaskDone();
        break;
    }
}
