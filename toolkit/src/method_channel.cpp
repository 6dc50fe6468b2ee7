/*
 * Turns method calls into byte messages for a BinaryMessenger and turns the answers back into
 * values, in both directions. On the calling side, invokeMethod encodes the call, sends it and
 * awaits a QFuture fed by a ReplySlot. The kind of reply then decides whether it returns the
 * decoded value or throws MissingPluginError, ChannelError or MalformedAnswerError. On the
 * handling side, setMethodCallHandler installs a messenger handler that decodes each call and
 * gives the user handler a MethodResult, whose shared State lets only the first answer through.
 */
#include "quorvel/toolkit/method_channel.h"

#include <QCoro/QCoroFuture>
#include <QLoggingCategory>
#include <QPromise>

#include <atomic>
#include <mutex>

Q_LOGGING_CATEGORY(lcChannel, "quorvel.channel")

namespace quorvel::toolkit {

namespace {

// Builds the what() text: code "x" with message "boom" gives "channel error x: boom", and an
// invalid message leaves just "channel error x".
std::string describe(const QString &code, const QVariant &message)
{
    QString text = QStringLiteral("channel error ") + code;
    if (message.isValid())
        text += QStringLiteral(": ") + message.toString();
    return text.toStdString();
}

} // namespace

ChannelError::ChannelError(QString code, QVariant message, QVariant details, Origin origin)
    : std::runtime_error(describe(code, message))
    , m_code(std::move(code))
    , m_message(std::move(message))
    , m_details(std::move(details))
    , m_origin(origin)
{
}

MissingPluginError::MissingPluginError(const QString &channel, const QString &method)
    : std::runtime_error(QString(QStringLiteral("No implementation found for method ") + method +
                                 QStringLiteral(" on channel ") + channel)
                             .toStdString())
{
}

struct MethodResult::State {
    explicit State(BinaryReply r)
        : reply(std::move(r))
    {
    }
    ~State()
    {
        // A handler that dropped its result would leave the caller waiting for ever.
        if (!answered.exchange(true)) {
            qCWarning(lcChannel) << "a method call was never answered";
            // Reached only when no success, error or notImplemented claimed the call before the
            // last MethodResult sharing this State went away; the exchange keeps it from answering
            // a second time.
            reply(MethodCodec::encodeErrorEnvelope(
                {QStringLiteral("unanswered"), QStringLiteral("The call was never answered"), {}}));
        }
    }
    // exchange sets the flag and returns its old value in one atomic step, so exactly one caller
    // gets true even across threads.
    bool claim() { return !answered.exchange(true); }

    BinaryReply reply;
    std::atomic_bool answered{false};
};

MethodResult::MethodResult(BinaryReply reply)
    : m_state(std::make_shared<State>(std::move(reply)))
{
}

void MethodResult::success(const QVariant &value) const
{
    // A second answer is logged and dropped, so the reply callback runs at most once per call.
    if (!m_state->claim()) {
        qCWarning(lcChannel) << "a method call was answered twice";
        return;
    }
    QByteArray encoded;
    try {
        encoded = MethodCodec::encodeSuccessEnvelope(value);
    } catch (const CodecError &e) {
        encoded = MethodCodec::encodeErrorEnvelope(
            {QStringLiteral("encoding-failed"), QString::fromUtf8(e.what()), {}});
    }
    m_state->reply(std::move(encoded));
}

void MethodResult::error(const QString &code, const QVariant &message, const QVariant &details) const
{
    if (!m_state->claim()) {
        qCWarning(lcChannel) << "a method call was answered twice";
        return;
    }
    QByteArray encoded;
    try {
        encoded = MethodCodec::encodeErrorEnvelope({code, message, details});
    } catch (const CodecError &) {
        // Encoding is tried again without the details, so the code and message still reach the
        // caller.
        encoded = MethodCodec::encodeErrorEnvelope({code, message, {}});
    }
    m_state->reply(std::move(encoded));
}

void MethodResult::notImplemented() const
{
    if (!m_state->claim()) {
        qCWarning(lcChannel) << "a method call was answered twice";
        return;
    }
    // An empty reply means "no implementation"; invokeMethod turns it into MissingPluginError.
    m_state->reply(std::nullopt);
}

MethodChannel::MethodChannel(BinaryMessenger &messenger, QString name)
    : m_messenger(&messenger)
    , m_name(std::move(name))
{
}

namespace {

// What the messenger hands back for one call. A reply callback that is destroyed without
// running (the messenger went away first) must still wake the caller, or it waits for ever.
struct PendingReply {
    enum class Kind { answer, notImplemented, dropped };
    // The default is dropped, so a slot destroyed without a delivery reads as a closed channel.
    Kind kind = Kind::dropped;
    QByteArray data;
};

class ReplySlot {
public:
    ReplySlot() { m_promise.start(); }
    ~ReplySlot()
    {
        // The slot is owned by the reply callback, so this runs when the messenger discards that
        // callback uncalled, waking the awaiting coroutine with a dropped reply.
        if (!m_delivered)
            deliver(PendingReply{});
    }
    ReplySlot(const ReplySlot &) = delete;
    ReplySlot &operator=(const ReplySlot &) = delete;

    QFuture<PendingReply> future() { return m_promise.future(); }
    void deliver(PendingReply reply)
    {
        // Set first so the destructor does not deliver again after a real reply.
        m_delivered = true;
        m_promise.addResult(std::move(reply));
        m_promise.finish();
    }

private:
    QPromise<PendingReply> m_promise;
    bool m_delivered = false;
};

} // namespace

QCoro::Task<QVariant> MethodChannel::invokeMethod(const QString &method, const QVariant &arguments) const
{
    // Copies: this coroutine may outlive the caller's references.
    const QString channel = m_name;
    const QString methodName = method;
    BinaryMessenger *messenger = m_messenger;

    QFuture<PendingReply> future;
    {
        // After this block the reply lambda holds the only reference to the slot, so the
        // messenger's copy of the callback alone decides how long the slot lives.
        auto slot = std::make_shared<ReplySlot>();
        future = slot->future();
        QByteArray encoded;
        try {
            encoded = MethodCodec::encodeMethodCall({methodName, arguments});
        } catch (const CodecError &e) {
            // Thrown before anything is sent and tagged Origin::channel, unlike the envelope error
            // below, which takes the constructor's default origin.
            throw ChannelError(QStringLiteral("encoding-failed"), QString::fromUtf8(e.what()), {},
                               ChannelError::Origin::channel);
        }
        messenger->send(channel, encoded, [slot](std::optional<QByteArray> reply) {
            if (reply)
                slot->deliver(PendingReply{PendingReply::Kind::answer, std::move(*reply)});
            else
                slot->deliver(PendingReply{PendingReply::Kind::notImplemented, {}});
        });
    }

    const PendingReply reply = co_await future;
    switch (reply.kind) {
    case PendingReply::Kind::notImplemented:
        throw MissingPluginError(channel, methodName);
    case PendingReply::Kind::dropped:
        throw ChannelError(QStringLiteral("channel-closed"),
                           QStringLiteral("The channel closed before answering"), {},
                           ChannelError::Origin::channel);
    case PendingReply::Kind::answer:
        break;
    }

    Envelope envelope;
    try {
        // Only an answer reply reaches here; the switch above threw for the other two kinds.
        envelope = MethodCodec::decodeEnvelope(reply.data);
    } catch (const CodecError &e) {
        throw MalformedAnswerError(std::string("malformed answer on ") + channel.toStdString() + ": " +
                                   e.what());
    }
    if (envelope.isError)
        throw ChannelError(envelope.error.code, envelope.error.message, envelope.error.details);
    co_return envelope.value;
}

void MethodChannel::setMethodCallHandler(MethodCallHandler handler) const
{
    if (!handler) {
        // An empty handler removes the channel's registration, so later calls on it answer as not
        // implemented; Messenger::send replies std::nullopt when it finds no handler.
        m_messenger->setMessageHandler(m_name, {});
        return;
    }
    m_messenger->setMessageHandler(
        m_name, [handler = std::move(handler)](const QByteArray &message, BinaryReply reply) {
            // Built before decoding so a malformed call is still answered through it. If the
            // handler keeps no copy and does not answer, State's destructor answers "unanswered"
            // once this lambda returns.
            MethodResult result(std::move(reply));
            MethodCall call;
            try {
                call = MethodCodec::decodeMethodCall(message);
            } catch (const CodecError &e) {
                result.error(QStringLiteral("malformed-call"), QString::fromUtf8(e.what()));
                return;
            }
            // A throwing handler must not unwind into the caller's send(); it becomes an
            // error answer (ignored if the handler had answered already).
            try {
                handler(call, result);
            } catch (const std::exception &e) {
                result.error(QStringLiteral("handler-failed"), QString::fromUtf8(e.what()));
            } catch (...) {
                result.error(QStringLiteral("handler-failed"));
            }
        });
}

} // namespace quorvel::toolkit
