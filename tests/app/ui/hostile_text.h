#pragma once

// Text from the file that a label would read as markup: an image naming a named pipe. A
// label that takes it as rich text opens the pipe to draw the image; the pipe notices the
// reader and lets it go with an empty read, so such a test fails instead of hanging (a
// device such as /dev/zero in its place would fill the memory).

#include <QLabel>
#include <QTemporaryDir>
#include <QTextDocument>
#include <QWidget>

#include <atomic>
#include <chrono>
#include <fcntl.h>
#include <sys/stat.h>
#include <thread>
#include <unistd.h>

namespace quorvel::testing {

// A named pipe that notices a reader: opening a pipe blocks until a writer comes, so a
// watcher keeps opening it for writing, which succeeds only while someone reads.
class WatchedPipe {
public:
    explicit WatchedPipe(const QString &path)
        : m_path(path.toLocal8Bit())
    {
        made = ::mkfifo(m_path.constData(), 0600) == 0;
        m_watcher = std::thread([this] {
            while (!m_stop) {
                const int fd = ::open(m_path.constData(), O_WRONLY | O_NONBLOCK);
                if (fd >= 0) {
                    read = true;
                    ::close(fd);
                }
                std::this_thread::sleep_for(std::chrono::milliseconds(10));
            }
        });
    }
    ~WatchedPipe()
    {
        m_stop = true;
        m_watcher.join();
    }
    WatchedPipe(const WatchedPipe &) = delete;
    WatchedPipe &operator=(const WatchedPipe &) = delete;

    bool made = false;
    std::atomic<bool> read = false;

private:
    QByteArray m_path;
    std::atomic<bool> m_stop = false;
    std::thread m_watcher;
};

class HostileText {
public:
    HostileText()
        : pipe(folder.filePath(QStringLiteral("pipe")))
    {
    }

    // The text a person could have typed as a title, a project name or notes.
    QString markup() const
    {
        return QStringLiteral("<img src=\"%1\">").arg(folder.filePath(QStringLiteral("pipe")));
    }

    QTemporaryDir folder;
    WatchedPipe pipe;
};

// The labels under `root` showing `text` that would read it as markup; empty when all are plain.
inline QStringList labelsReadingMarkup(const QWidget *root, const QString &text)
{
    QStringList found;
    for (const QLabel *label : root->findChildren<QLabel *>()) {
        if (!label->text().contains(text))
            continue;
        const bool plain = label->textFormat() == Qt::PlainText ||
                           (label->textFormat() == Qt::AutoText && !Qt::mightBeRichText(label->text()));
        if (!plain)
            found << label->objectName() + QLatin1Char(':') + label->text();
    }
    return found;
}

// A tooltip shows its text as markup when it looks like markup: the words must come back
// as they were, escaped.
inline bool toolTipShowsLiterally(const QString &toolTip, const QString &text)
{
    if (!Qt::mightBeRichText(toolTip))
        return toolTip == text;
    // Read, not laid out: nothing is fetched.
    QTextDocument shown;
    shown.setHtml(toolTip);
    return shown.toPlainText().trimmed() == text;
}

} // namespace quorvel::testing
