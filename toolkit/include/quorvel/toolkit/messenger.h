#pragma once

#include <QByteArray>
#include <QObject>
#include <QString>

#include <functional>
#include <optional>

#include "quorvel/toolkit/toolkit_export.h"

namespace quorvel::toolkit {

// An absent reply (std::nullopt) means "not implemented".
using BinaryReply = std::function<void(std::optional<QByteArray> reply)>;
// A handler answers exactly once, from any thread.
using BinaryMessageHandler = std::function<void(const QByteArray &message, BinaryReply reply)>;

class QUORVEL_TOOLKIT_EXPORT BinaryMessenger {
public:
    virtual ~BinaryMessenger();
    // onReply always runs on the thread that owns the messenger (App's UI thread).
    virtual void send(const QString &channel, const QByteArray &message, BinaryReply onReply) = 0;
    // An empty handler removes the channel's handler.
    virtual void setMessageHandler(const QString &channel, BinaryMessageHandler handler) = 0;
};

// The in-process messenger of one engine. Handlers run on the messenger's thread; replies
// may come from any thread and are delivered back on the messenger's thread.
class QUORVEL_TOOLKIT_EXPORT Messenger final : public QObject, public BinaryMessenger {
    Q_OBJECT
public:
    explicit Messenger(QObject *parent = nullptr);
    ~Messenger() override;

    void send(const QString &channel, const QByteArray &message, BinaryReply onReply) override;
    void setMessageHandler(const QString &channel, BinaryMessageHandler handler) override;

private:
    struct Private;
    std::unique_ptr<Private> d;
};

} // namespace quorvel::toolkit
