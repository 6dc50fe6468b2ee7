#pragma once

// The parent side of the fault tests: where to put files, and how to run the driver.

#include "store_script.h"

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>

#include <memory>

namespace quorvel::faults {

// A fresh folder on tmpfs when there is one: the faults need no real disk, and a sync
// there costs nothing, so more cycles fit in a run.
inline std::unique_ptr<QTemporaryDir> scratchDir()
{
    const QString shm = QStringLiteral("/dev/shm");
    if (QFileInfo(shm).isDir() && QFileInfo(shm).isWritable()) {
        auto dir = std::make_unique<QTemporaryDir>(shm + QStringLiteral("/quorvel-faults-XXXXXX"));
        if (dir->isValid())
            return dir;
    }
    return std::make_unique<QTemporaryDir>();
}

inline QString dbPath(const QString &folder)
{
    return QDir(folder).filePath(QStringLiteral("tasks.sqlite"));
}

inline int envInt(const char *name, int fallback)
{
    return qEnvironmentVariableIsSet(name) ? qEnvironmentVariableIntValue(name) : fallback;
}

struct DriverRun {
    int exitCode = -1;
    QStringList lines;

    // The op numbers acknowledged and failed, in order.
    QList<int> numbers(const QString &word) const
    {
        QList<int> out;
        for (const QString &line : lines) {
            if (line.startsWith(word + QLatin1Char(' ')))
                out.append(line.section(QLatin1Char(' '), 1, 1).toInt());
        }
        return out;
    }
    QString firstWith(const QString &word) const
    {
        for (const QString &line : lines) {
            if (line.startsWith(word + QLatin1Char(' ')) || line == word)
                return line;
        }
        return {};
    }
};

inline QStringList splitLines(const QByteArray &out)
{
    return QString::fromUtf8(out).split(QLatin1Char('\n'), Qt::SkipEmptyParts);
}

// Runs the driver to its end.
inline DriverRun runDriver(const QStringList &arguments,
                           const QProcessEnvironment &env = QProcessEnvironment::systemEnvironment(),
                           const QString &program = QStringLiteral(QUORVEL_FAULT_DRIVER),
                           const QStringList &prefix = {})
{
    QProcess process;
    process.setProcessEnvironment(env);
    process.setProcessChannelMode(QProcess::SeparateChannels);
    if (prefix.isEmpty())
        process.start(program, arguments);
    else
        process.start(prefix.first(), prefix.mid(1) + QStringList{program} + arguments);
    process.waitForFinished(120000);
    DriverRun run;
    run.exitCode = process.exitStatus() == QProcess::NormalExit ? process.exitCode() : -1;
    run.lines = splitLines(process.readAllStandardOutput());
    const QByteArray errors = process.readAllStandardError();
    if (!errors.trimmed().isEmpty())
        run.lines.append(QStringLiteral("stderr ") + QString::fromUtf8(errors));
    return run;
}

inline void makeBase(const QString &folder, int version)
{
    runDriver({QStringLiteral("make-base"), folder, QString::number(version)});
}

// A copy of the file and its journal in another folder, so dumping it (which rolls back a
// hot journal) leaves the original for the store to recover.
inline StateDump dumpCopy(const QString &folder, const QString &scratch)
{
    const QString source = dbPath(folder);
    const QString target = dbPath(scratch);
    for (const QString &suffix : {QString(), QStringLiteral("-journal")}) {
        QFile::remove(target + suffix);
        if (QFile::exists(source + suffix))
            QFile::copy(source + suffix, target + suffix);
    }
    return dumpState(target);
}

} // namespace quorvel::faults
