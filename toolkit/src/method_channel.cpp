#include "quorvel/toolkit/method_channel.h"

#include <QCoro/QCoroFuture>
#include <QLoggingCategory>
#include <QPromise>

#include <atomic>
#include <mutex>

Q_LOGGING_CATEGORY(lcChannel, "quorvel.channel")

namespace quorvel::toolkit {

namespace {

std::string describe(const QString &code, const QVariant &message)
{
    QString text = QStringLiteral("channel error ") + code;
    if (message.isValid())
        text += QStringLiteral(": ") + message.toString();
    return text.toStdString();
}

} // namespace

ChannelError::ChannelError(QString code, QVariant message, QVariant details)
    : std::runtime_error(describe(code, message)), m_code(std::move(code)),
      m_message(std::move(message)), m_details(std::move(details))
{
}

MissingPluginError::MissingPluginError(const QString &channel, const QString &method)
    : std::runtime_error(QString(QStringLiteral("No implementation found for method ") + method
                                 + QStringLiteral(" on channel ") + channel)
                             .toStdString())
{
}

struct MethodResult::State {
    explicit State(BinaryReply r) : reply(std::move(r)) {}
    ~State()
    {
        // A handler that dropped its result would leave the caller waiting for ever.
        if (!answered.exchange(true)) {
            qCWarning(lcChannel) << "a method call was never answered";
            reply(MethodCodec::encodeErrorEnvelope(
                {QStringLiteral("unanswered"), QStringLiteral("The call was never answered"), {}}));
        }
    }
    bool claim() { return !answered.exchange(true); }

    BinaryReply reply;
    std::atomic_bool answered{false};
};

MethodResult::MethodResult(BinaryReply reply) : m_state(std::make_shared<State>(std::move(reply))) {}

void MethodResult::success(const QVariant &value) const
{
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
    m_state->reply(std::nullopt);
}

MethodChannel::MethodChannel(BinaryMessenger &messenger, QString name)
    : m_messenger(&messenger), m_name(std::move(name))
{
}

QCoro::Task<QVariant> MethodChannel::invokeMethod(const QString &method, const QVariant &arguments) const
{
    // Copies: this coroutine may outlive the caller's references.
    const QString channel = m_name;
    const QString methodName = method;
    BinaryMessenger *messenger = m_messenger;

    auto promise = std::make_shared<QPromise<std::optional<QByteArray>>>();
    promise->start();
    QFuture<std::optional<QByteArray>> future = promise->future();
    messenger->send(channel, MethodCodec::encodeMethodCall({methodName, arguments}),
                    [promise](std::optional<QByteArray> reply) {
                        promise->addResult(std::move(reply));
                        promise->finish();
                    });

    const std::optional<QByteArray> reply = co_await future;
    if (!reply)
        throw MissingPluginError(channel, methodName);

    Envelope envelope;
    try {
        envelope = MethodCodec::decodeEnvelope(*reply);
    } catch (const CodecError &e) {
        throw MalformedAnswerError(std::string("malformed answer on ") + channel.toStdString()
                                   + ": " + e.what());
    }
    if (envelope.isError)
        throw ChannelError(envelope.error.code, envelope.error.message, envelope.error.details);
    co_return envelope.value;
}

void MethodChannel::setMethodCallHandler(MethodCallHandler handler) const
{
    if (!handler) {
        m_messenger->setMessageHandler(m_name, {});
        return;
    }
    m_messenger->setMessageHandler(
        m_name, [handler = std::move(handler)](const QByteArray &message, BinaryReply reply) {
            MethodResult result(std::move(reply));
            MethodCall call;
            try {
                call = MethodCodec::decodeMethodCall(message);
            } catch (const CodecError &e) {
                result.error(QStringLiteral("malformed-call"), QString::fromUtf8(e.what()));
                return;
            }
            handler(call, result);
        });
}

} // namespace quorvel::toolkit
