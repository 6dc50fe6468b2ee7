#include "quorvel/toolkit/messenger.h"

#include <QHash>
#include <QMetaObject>
#include <QPointer>

#include <memory>

namespace quorvel::toolkit {

BinaryMessenger::~BinaryMessenger() = default;

struct Messenger::Private {
    QHash<QString, BinaryMessageHandler> handlers;
};

Messenger::Messenger(QObject *parent)
    : QObject(parent)
    , d(std::make_unique<Private>())
{
}

Messenger::~Messenger() = default;

void Messenger::send(const QString &channel, const QByteArray &message, BinaryReply onReply)
{
    // Replies may come from any thread; hand them back to ours. A reply that arrives after
    // the messenger is gone has nobody left to hear it and is dropped.
    QPointer<Messenger> self(this);
    auto shared = std::make_shared<BinaryReply>(std::move(onReply));
    // Always queued, even when answered on our own thread before send() returns, so a
    // caller never sees its answer re-entrantly.
    BinaryReply deliver = [self, shared](std::optional<QByteArray> reply) {
        QObject *target = self.data();
        if (!target)
            return;
        QMetaObject::invokeMethod(
            target, [shared, reply = std::move(reply)]() { (*shared)(reply); }, Qt::QueuedConnection);
    };

    const auto it = d->handlers.constFind(channel);
    if (it == d->handlers.constEnd()) {
        deliver(std::nullopt);
        return;
    }
    // Copy: the handler may replace itself while it runs.
    const BinaryMessageHandler handler = it.value();
    handler(message, std::move(deliver));
}

void Messenger::setMessageHandler(const QString &channel, BinaryMessageHandler handler)
{
    if (handler)
        d->handlers.insert(channel, std::move(handler));
    else
        d->handlers.remove(channel);
}

} // namespace quorvel::toolkit
