/*
 * Reads a file's size, times, inode, device and the change counter in its header into FileFacts,
 * and turns a CleanClose into one line of text and back. FileFacts::of takes the metadata from
 * stat and the counter from a plain read, so it sees the file as it lies on disk. toText writes
 * eight space-separated fields that fromText reads back in the same order.
 */
#include "database/file_facts.h"

#include <QFile>
#include <QList>

#include <sys/stat.h>

namespace quorvel {

namespace {

constexpr QByteArrayView cleanCloseTag = "quorvel-clean-close-1";
constexpr int counterOffset = 24;

qint64 nanoseconds(const struct timespec &time)
{
    // Seconds and nanoseconds fold into one count: 2 s and 500 ns give 2000000500.
    return qint64(time.tv_sec) * 1000000000 + time.tv_nsec;
}

} // namespace

std::optional<FileFacts> FileFacts::of(const QString &path)
{
    struct stat info {};
    // A failing stat, or a path that is not a regular file, gives no facts.
    if (::stat(QFile::encodeName(path).constData(), &info) != 0 || !S_ISREG(info.st_mode))
        return std::nullopt;
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly) || !file.seek(counterOffset))
        return std::nullopt;
    const QByteArray counter = file.read(4);
    // A file shorter than 28 bytes has no counter and gives no facts.
    if (counter.size() != 4)
        return std::nullopt;
    const auto *p = reinterpret_cast<const uchar *>(counter.constData());
    FileFacts facts;
    facts.size = qint64(info.st_size);
#ifdef __APPLE__
    facts.modifiedNs = nanoseconds(info.st_mtimespec);
    facts.changedNs = nanoseconds(info.st_ctimespec);
#else
    facts.modifiedNs = nanoseconds(info.st_mtim);
    facts.changedNs = nanoseconds(info.st_ctim);
#endif
    facts.inode = quint64(info.st_ino);
    facts.device = quint64(info.st_dev);
    // Most significant byte first: the bytes 00 00 01 02 give 258.
    facts.changeCounter =
        (quint32(p[0]) << 24) | (quint32(p[1]) << 16) | (quint32(p[2]) << 8) | quint32(p[3]);
    return facts;
}

QByteArray CleanClose::toText() const
{
    return cleanCloseTag.toByteArray() + ' ' + QByteArray::number(facts.size) + ' ' +
           QByteArray::number(facts.modifiedNs) + ' ' + QByteArray::number(facts.changedNs) + ' ' +
           QByteArray::number(facts.inode) + ' ' + QByteArray::number(facts.device) + ' ' +
           QByteArray::number(facts.changeCounter) + ' ' + checkedOn.toString(Qt::ISODate).toLatin1() + '\n';
}

std::optional<CleanClose> CleanClose::fromText(const QByteArray &text)
{
    if (!text.endsWith('\n'))
        return std::nullopt;
    const QList<QByteArray> fields = text.chopped(1).split(' ');
    // Only the final newline is cut, so a doubled or trailing space adds a field and fails the
    // count of 8.
    if (fields.size() != 8 || fields[0] != cleanCloseTag)
        return std::nullopt;
    bool ok[6] = {};
    CleanClose remembered;
    remembered.facts.size = fields[1].toLongLong(&ok[0]);
    remembered.facts.modifiedNs = fields[2].toLongLong(&ok[1]);
    remembered.facts.changedNs = fields[3].toLongLong(&ok[2]);
    remembered.facts.inode = fields[4].toULongLong(&ok[3]);
    remembered.facts.device = fields[5].toULongLong(&ok[4]);
    remembered.facts.changeCounter = fields[6].toUInt(&ok[5]);
    remembered.checkedOn = QDate::fromString(QString::fromLatin1(fields[7]), Qt::ISODate);
    for (bool fieldOk : ok) {
        if (!fieldOk)
            return std::nullopt;
    }
    if (!remembered.checkedOn.isValid())
        return std::nullopt;
    return remembered;
}

} // namespace quorvel
