#pragma once

#include <QByteArray>
#include <QString>
#include <QVariant>

#include <optional>
#include <stdexcept>

#include "quorvel/toolkit/toolkit_export.h"

namespace quorvel::toolkit {

// Values that cross between App and the host: an invalid QVariant is null; otherwise
// bool, qint64, double, QString, QVariantList or QVariantMap (text keys), nested freely.

struct MethodCall {
    QString method;
    QVariant arguments; // invalid when absent
};

struct MethodError {
    QString code;
    QVariant message; // QString, or null when the error carries none
    QVariant details;
};

// A decoded answer envelope: a value or an error. Not-implemented is the empty reply
// and never reaches the codec.
struct Envelope {
    bool isError = false;
    QVariant value;
    MethodError error;
};

class QUORVEL_TOOLKIT_EXPORT CodecError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// Our small tagged binary format. Decoding never trusts its input: malformed data throws
// CodecError, never reads out of bounds and never recurses without a depth limit.
class QUORVEL_TOOLKIT_EXPORT MethodCodec final {
public:
    static QByteArray encodeValue(const QVariant &value);
    static QVariant decodeValue(const QByteArray &data);

    static QByteArray encodeMethodCall(const MethodCall &call);
    static MethodCall decodeMethodCall(const QByteArray &data);

    static QByteArray encodeSuccessEnvelope(const QVariant &value);
    static QByteArray encodeErrorEnvelope(const MethodError &error);
    static Envelope decodeEnvelope(const QByteArray &data);
};

} // namespace quorvel::toolkit
