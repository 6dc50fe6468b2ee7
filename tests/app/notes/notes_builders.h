#pragma once

// Short constructors for documents in test tables, and a readable form for failures.

#include "notes/notes_json.h"

#include <QTest>

namespace quorvel {

inline NotesAttribute flag(const char *key)
{
    return {QString::fromLatin1(key), true};
}
inline NotesAttribute number(const char *key, qint64 n)
{
    return {QString::fromLatin1(key), n};
}
inline NotesAttribute text(const char *key, const QString &value)
{
    return {QString::fromLatin1(key), value};
}
inline NotesAttribute text(const char *key, const char *value)
{
    return text(key, QString::fromUtf8(value));
}

inline NotesRun run(const QString &t, NotesAttributes attributes = {})
{
    return {t, std::nullopt, std::move(attributes)};
}
inline NotesRun run(const char *t, NotesAttributes attributes = {})
{
    return run(QString::fromUtf8(t), std::move(attributes));
}
inline NotesRun embedRun(NotesEmbed embed, NotesAttributes attributes = {})
{
    return {{}, std::move(embed), std::move(attributes)};
}

inline NotesLine line(QList<NotesRun> runs, NotesAttributes attributes = {})
{
    return {std::move(attributes), std::move(runs)};
}
inline NotesLine line(const char *t, NotesAttributes attributes = {})
{
    NotesLine l{std::move(attributes), {}};
    if (*t)
        l.runs.append(run(t));
    return l;
}

inline NotesDocument document(QList<NotesLine> lines)
{
    NotesDocument d;
    d.lines = std::move(lines);
    return d;
}

inline NotesAttributes block(const char *kind)
{
    return {text("block", kind)};
}

// A JSON text written with ' for ", for table rows that hold web addresses: moc reads a raw
// string literal as a plain one and takes the "//" in it for the start of a comment.
inline QString singleQuoted(const char *json)
{
    return QString::fromUtf8(json).replace(QLatin1Char('\''), QLatin1Char('"'));
}

// QCOMPARE prints documents in their JSON form.
inline char *toString(const NotesDocument &d)
{
    return qstrdup(toRichJson(d).toUtf8().constData());
}
inline char *toString(const std::optional<NotesDocument> &d)
{
    return d ? toString(*d) : qstrdup("(refused)");
}

} // namespace quorvel

Q_DECLARE_METATYPE(quorvel::NotesDocument)
