// Any bytes as a channel message: as a value, a method call and an answer envelope. No
// crash, hang or unbounded allocation; malformed input is refused with CodecError only;
// whatever is accepted encodes to a form that decodes to itself again.

#include "notes_fuzz_checks.h"
#include "quorvel/toolkit/codec.h"

#include <cstddef>
#include <cstdint>

using quorvel::toolkit::CodecError;
using quorvel::toolkit::Envelope;
using quorvel::toolkit::MethodCall;
using quorvel::toolkit::MethodCodec;

namespace {

// The first byte picks the reader, so one corpus serves all three.
void fuzzValue(const QByteArray &data)
{
    QVariant value;
    try {
        value = MethodCodec::decodeValue(data);
    } catch (const CodecError &) {
        return;
    }
    // Encoded bytes are compared, not values: NaN never equals itself.
    const QByteArray encoded = MethodCodec::encodeValue(value);
    NOTES_FUZZ_CHECK(MethodCodec::encodeValue(MethodCodec::decodeValue(encoded)) == encoded);
}

void fuzzCall(const QByteArray &data)
{
    MethodCall call;
    try {
        call = MethodCodec::decodeMethodCall(data);
    } catch (const CodecError &) {
        return;
    }
    const QByteArray encoded = MethodCodec::encodeMethodCall(call);
    const MethodCall again = MethodCodec::decodeMethodCall(encoded);
    NOTES_FUZZ_CHECK(again.method == call.method);
    NOTES_FUZZ_CHECK(MethodCodec::encodeMethodCall(again) == encoded);
}

QByteArray encodeEnvelope(const Envelope &envelope)
{
    return envelope.isError ? MethodCodec::encodeErrorEnvelope(envelope.error)
                            : MethodCodec::encodeSuccessEnvelope(envelope.value);
}

void fuzzEnvelope(const QByteArray &data)
{
    Envelope envelope;
    try {
        envelope = MethodCodec::decodeEnvelope(data);
    } catch (const CodecError &) {
        return;
    }
    const QByteArray encoded = encodeEnvelope(envelope);
    const Envelope again = MethodCodec::decodeEnvelope(encoded);
    NOTES_FUZZ_CHECK(again.isError == envelope.isError);
    NOTES_FUZZ_CHECK(again.error.code == envelope.error.code);
    NOTES_FUZZ_CHECK(encodeEnvelope(again) == encoded);
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size)
{
    if (size == 0)
        return 0;
    const QByteArray rest(reinterpret_cast<const char *>(data) + 1, qsizetype(size - 1));
    switch (data[0] % 3) {
    case 0:
        fuzzValue(rest);
        break;
    case 1:
        fuzzCall(rest);
        break;
    default:
        fuzzEnvelope(rest);
        break;
    }
    return 0;
}
