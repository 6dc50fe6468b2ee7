#pragma once

// Fakes for the support page's surroundings: a mail handler that records what it is given,
// a version host that answers when the test says so, and a log of what the application
// reports of its detached tasks.

#include <QList>
#include <QStringList>
#include <QUrl>

#include <optional>

#include "quorvel/toolkit/method_channel.h"
#include "quorvel/toolkit/plugins.h"

namespace quorvel::testing {

class RecordingUrlOpener final : public toolkit::UrlOpener {
public:
    bool canOpen(const QUrl &url) const override
    {
        asked << url;
        return handlerPresent;
    }
    bool open(const QUrl &url) override
    {
        opened << url;
        return opens;
    }

    bool handlerPresent = true;
    bool opens = true;
    mutable QList<QUrl> asked;
    QList<QUrl> opened;
};

// Holds every call on one channel until the test answers it.
struct HeldHost {
    HeldHost(toolkit::Messenger &messenger, const QString &channel)
    {
        toolkit::MethodChannel(messenger, channel)
            .setMethodCallHandler([this](const toolkit::MethodCall &call, toolkit::MethodResult result) {
                calls << call.method;
                pending << result;
            });
    }
    // Answers the oldest held call.
    void answer(const QVariant &value) { pending.takeFirst().success(value); }

    QStringList calls;
    QList<toolkit::MethodResult> pending;
};

// Every warning of the report of uncaught asynchronous errors ("quorvel.async"), for as
// long as it lives.
class AsyncReport {
public:
    AsyncReport()
    {
        lines.clear();
        previous = qInstallMessageHandler(&AsyncReport::handle);
    }
    ~AsyncReport() { qInstallMessageHandler(previous); }
    AsyncReport(const AsyncReport &) = delete;
    AsyncReport &operator=(const AsyncReport &) = delete;

    static inline QStringList lines;

private:
    static void handle(QtMsgType type, const QMessageLogContext &context, const QString &message)
    {
        if (type == QtWarningMsg && qstrcmp(context.category, "quorvel.async") == 0)
            lines << message;
        else if (previous)
            previous(type, context, message);
    }
    static inline QtMessageHandler previous = nullptr;
};

} // namespace quorvel::testing
