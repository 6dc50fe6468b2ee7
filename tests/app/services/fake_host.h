/*
 * Stands in for the host behind one method channel so that tests can script answers per method and
 * check what was sent, in call order.
 */
#pragma once

#include <QMap>
#include <QStringList>

#include "quorvel/toolkit/messenger.h"
#include "quorvel/toolkit/method_channel.h"

// The host's side of one channel, scripted per method: a value, an error, or (unscripted)
// the not-implemented answer. Records every call.
struct FakeHost {
    struct Script {
        enum Kind { value, error } kind = value;
        QVariant answer;
    };

    FakeHost(quorvel::toolkit::Messenger &messenger, const QString &channel)
    {
        // The handler captures this, so a FakeHost must stay at its address while calls can
        // arrive.
        quorvel::toolkit::MethodChannel(messenger, channel)
            .setMethodCallHandler(
                [this](const quorvel::toolkit::MethodCall &call, quorvel::toolkit::MethodResult result) {
                    calls << call.method;
                    arguments << call.arguments;
                    // Unscripted methods answer not implemented, which the service tests see as a
                    // missing plugin.
                    if (!scripts.contains(call.method)) {
                        result.notImplemented();
                        return;
                    }
                    const Script s = scripts.value(call.method);
                    if (s.kind == Script::error)
                        result.error(QStringLiteral("E"), s.answer);
                    else
                        result.success(s.answer);
                });
    }
    void answer(const QString &method, const QVariant &value)
    {
        // A method scripted again replaces its earlier script.
        scripts.insert(method, {Script::value, value});
    }
    void fail(const QString &method, const QVariant &message)
    {
        scripts.insert(method, {Script::error, message});
    }

    QMap<QString, Script> scripts;
    QStringList calls;
    QVariantList arguments;
};
