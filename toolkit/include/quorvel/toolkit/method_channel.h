#pragma once

#include <QString>
#include <QVariant>

#include <QCoro/QCoroTask>

#include <functional>
#include <memory>
#include <stdexcept>

#include "quorvel/toolkit/codec.h"
#include "quorvel/toolkit/messenger.h"
#include "quorvel/toolkit/toolkit_export.h"

namespace quorvel::toolkit {

// Failures of a channel call, raised in the calling coroutine.
class QUORVEL_TOOLKIT_EXPORT ChannelError : public std::runtime_error {
public:
    // Who failed the call: the other side answered with an error, or the call never got an
    // answer at all (it could not be sent, or the channel closed first).
    enum class Origin { answer, channel };

    ChannelError(QString code, QVariant message, QVariant details, Origin origin = Origin::answer);
    const QString &code() const { return m_code; }
    Origin origin() const { return m_origin; }
    bool isErrorAnswer() const { return m_origin == Origin::answer; }
    // Null (invalid QVariant) when the error carried no message.
    const QVariant &message() const { return m_message; }
    const QVariant &details() const { return m_details; }

private:
    QString m_code;
    QVariant m_message;
    QVariant m_details;
    Origin m_origin;
};

class QUORVEL_TOOLKIT_EXPORT MissingPluginError : public std::runtime_error {
public:
    MissingPluginError(const QString &channel, const QString &method);
};

class QUORVEL_TOOLKIT_EXPORT MalformedAnswerError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// The host side's answer to one call. Copyable; every copy shares one "answered" flag, so
// only the first answer counts. Safe to use from any thread.
class QUORVEL_TOOLKIT_EXPORT MethodResult final {
public:
    explicit MethodResult(BinaryReply reply);
    void success(const QVariant &value = {}) const;
    void error(const QString &code, const QVariant &message = {}, const QVariant &details = {}) const;
    void notImplemented() const;

private:
    struct State;
    std::shared_ptr<State> m_state;
};

using MethodCallHandler = std::function<void(const MethodCall &call, MethodResult result)>;

// A named channel. It is bound by name alone: creating one registers nothing.
class QUORVEL_TOOLKIT_EXPORT MethodChannel final {
public:
    MethodChannel(BinaryMessenger &messenger, QString name);

    const QString &name() const { return m_name; }

    // App side. Yields the answer value; throws ChannelError, MissingPluginError or
    // MalformedAnswerError.
    QCoro::Task<QVariant> invokeMethod(const QString &method, const QVariant &arguments = {}) const;

    // Host side. An empty handler removes it.
    void setMethodCallHandler(MethodCallHandler handler) const;

private:
    BinaryMessenger *m_messenger;
    QString m_name;
};

} // namespace quorvel::toolkit
