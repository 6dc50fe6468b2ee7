#pragma once

// A driver process watched line by line, so a test can act between its acknowledgements.

#include "fault_test_support.h"

#include <QElapsedTimer>
#include <QProcess>

#include <csignal>

namespace quorvel::faults {

class LiveDriver final {
public:
    explicit LiveDriver(const QStringList &arguments)
    {
        m_process.setProcessChannelMode(QProcess::SeparateChannels);
        m_process.start(QStringLiteral(QUORVEL_FAULT_DRIVER), arguments);
        m_process.waitForStarted();
        m_clock.start();
    }
    ~LiveDriver()
    {
        if (m_process.state() != QProcess::NotRunning) {
            m_process.kill();
            m_process.waitForFinished();
        }
    }

    // Waits for the next line that starts with word (or for the end); empty when it never came.
    QString waitFor(const QString &word, int timeoutMs = 60000)
    {
        QElapsedTimer waited;
        waited.start();
        while (true) {
            while (m_next < m_lines.size()) {
                const QString &line = m_lines.at(m_next++);
                if (line == word || line.startsWith(word + QLatin1Char(' ')))
                    return line;
            }
            if (m_process.state() == QProcess::NotRunning || waited.elapsed() > timeoutMs) {
                collect();
                if (m_next < m_lines.size())
                    continue;
                return {};
            }
            m_process.waitForReadyRead(50);
            collect();
        }
    }

    qint64 elapsedMs() const { return m_clock.elapsed(); }
    void send(const QByteArray &line)
    {
        m_process.write(line + '\n');
        m_process.waitForBytesWritten();
    }

    void killNow()
    {
        if (m_process.state() != QProcess::NotRunning)
            ::kill(pid_t(m_process.processId()), SIGKILL);
    }

    // Waits for the process to end and returns every line it wrote.
    const QStringList &finish()
    {
        m_process.waitForFinished(120000);
        collect();
        return m_lines;
    }
    bool exitedNormally() const { return m_process.exitStatus() == QProcess::NormalExit; }

private:
    void collect()
    {
        m_pending += m_process.readAllStandardOutput();
        qsizetype end;
        while ((end = m_pending.indexOf('\n')) >= 0) {
            m_lines.append(QString::fromUtf8(m_pending.left(end)));
            m_pending.remove(0, end + 1);
        }
    }

    QProcess m_process;
    QElapsedTimer m_clock;
    QByteArray m_pending;
    QStringList m_lines;
    qsizetype m_next = 0;
};

} // namespace quorvel::faults
