#pragma once

#include <QByteArray>
#include <QDate>
#include <QString>

#include <optional>

namespace quorvel {

// What the database file looks like from outside: enough to tell that nothing wrote to it,
// replaced it or put it back since. Every write through SQLite moves the change counter;
// any other write moves the change time (which no program can set back), and a copy put in
// its place has another inode.
struct FileFacts {
    qint64 size = 0;
    qint64 modifiedNs = 0;
    qint64 changedNs = 0;
    quint64 inode = 0;
    quint64 device = 0;
    quint32 changeCounter = 0;

    bool operator==(const FileFacts &) const = default;

    // The facts of the file at path; none when it is missing or its header cannot be read.
    // Reads the file apart from SQLite: call it only while no connection is open on it.
    static std::optional<FileFacts> of(const QString &path);
};

// What the store remembers at a clean close: the file's facts then, and the day it last
// passed the full check. Kept as one line of text.
struct CleanClose {
    FileFacts facts;
    QDate checkedOn;

    QByteArray toText() const;
    // None for anything but a line toText wrote.
    static std::optional<CleanClose> fromText(const QByteArray &text);
};

} // namespace quorvel
