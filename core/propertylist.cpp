#include "propertylist.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTimeZone>

#include <plist/plist.h>

#include <cstdlib>
#include <limits>
#include <memory>

namespace PropertyList {

namespace {

// Seconds from the Unix epoch to the property-list epoch (2001-01-01 UTC).
constexpr qint64 referenceDateOffset = 978307200;
// Deeper nesting than this is treated as a malformed file.
constexpr int maximumDepth = 256;

struct PlistFree
{
    void operator()(plist_t node) const { plist_free(node); }
};
using PlistPtr = std::unique_ptr<void, PlistFree>;

QString takeString(char *text)
{
    if (!text)
        return QString();
    const QString result = QString::fromUtf8(text);
    std::free(text);
    return result;
}

bool convert(plist_t node, int depth, QVariant &out)
{
    if (!node || depth > maximumDepth)
        return false;
    switch (plist_get_node_type(node)) {
    case PLIST_BOOLEAN: {
        uint8_t value = 0;
        plist_get_bool_val(node, &value);
        out = bool(value != 0);
        return true;
    }
    case PLIST_UINT: {
        uint64_t value = 0;
        plist_get_uint_val(node, &value);
        // Negative integers come back as their two's-complement bits.
        out = qint64(value);
        return true;
    }
    case PLIST_UID: {
        uint64_t value = 0;
        plist_get_uid_val(node, &value);
        out = qint64(value);
        return true;
    }
    case PLIST_REAL: {
        double value = 0;
        plist_get_real_val(node, &value);
        out = value;
        return true;
    }
    case PLIST_STRING: {
        char *text = nullptr;
        plist_get_string_val(node, &text);
        out = takeString(text);
        return true;
    }
    case PLIST_KEY: {
        char *text = nullptr;
        plist_get_key_val(node, &text);
        out = takeString(text);
        return true;
    }
    case PLIST_DATE: {
        int32_t seconds = 0;
        int32_t microseconds = 0;
        plist_get_date_val(node, &seconds, &microseconds);
        const qint64 msecs = (referenceDateOffset + qint64(seconds)) * 1000 + qint64(microseconds) / 1000;
        out = QDateTime::fromMSecsSinceEpoch(msecs, QTimeZone::utc());
        return true;
    }
    case PLIST_DATA: {
        uint64_t length = 0;
        const char *bytes = plist_get_data_ptr(node, &length);
        if (length > uint64_t(std::numeric_limits<int>::max()))
            return false;
        out = bytes ? QByteArray(bytes, qsizetype(length)) : QByteArray();
        return true;
    }
    case PLIST_ARRAY: {
        QVariantList list;
        const uint32_t count = plist_array_get_size(node);
        list.reserve(qsizetype(count));
        for (uint32_t i = 0; i < count; ++i) {
            QVariant value;
            if (!convert(plist_array_get_item(node, i), depth + 1, value))
                return false;
            list.push_back(value);
        }
        out = list;
        return true;
    }
    case PLIST_DICT: {
        QVariantMap map;
        plist_dict_iter iter = nullptr;
        plist_dict_new_iter(node, &iter);
        if (!iter)
            return false;
        bool ok = true;
        for (;;) {
            char *key = nullptr;
            plist_t value = nullptr;
            plist_dict_next_item(node, iter, &key, &value);
            if (!value) {
                std::free(key);
                break;
            }
            const QString name = takeString(key);
            QVariant converted;
            if (!convert(value, depth + 1, converted)) {
                ok = false;
                break;
            }
            map.insert(name, converted);
        }
        std::free(iter);
        if (!ok)
            return false;
        out = map;
        return true;
    }
    default:
        return false;
    }
}

} // namespace

QVariant fromData(const QByteArray &data)
{
    if (data.isEmpty() || data.size() > maximumFileSize)
        return QVariant();
    plist_t raw = nullptr;
    plist_from_memory(data.constData(), uint32_t(data.size()), &raw);
    const PlistPtr root(raw);
    QVariant result;
    if (!root || !convert(root.get(), 0, result))
        return QVariant();
    return result;
}

QVariant fromFile(const QString &path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return QVariant();
    if (file.size() > maximumFileSize)
        return QVariant();
    return fromData(file.read(maximumFileSize + 1));
}

QVariantMap dictionaryFromFile(const QString &path)
{
    const QVariant value = fromFile(path);
    if (value.typeId() != QMetaType::QVariantMap)
        return QVariantMap();
    return value.toMap();
}

QVariantMap bundleInfo(const QString &bundlePath)
{
    const QDir bundle(bundlePath);
    const QString contents = bundle.filePath(QStringLiteral("Contents/Info.plist"));
    if (QFileInfo::exists(contents))
        return dictionaryFromFile(contents);
    return dictionaryFromFile(bundle.filePath(QStringLiteral("Info.plist")));
}

} // namespace PropertyList
