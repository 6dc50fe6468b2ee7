/*
 * Encodes QVariant trees in a tagged little-endian binary form and decodes them again, along with
 * method calls and reply envelopes built from the same values. Writer appends a tag byte and then
 * its payload. Reader walks a borrowed buffer with a cursor and checks the remaining length before
 * every read. Each public MethodCodec function uses one Writer or one Reader; every decoder ends
 * with expectEnd, so a buffer must hold exactly the expected values and nothing more. Both
 * directions limit nesting to maxDepth and report any problem by throwing CodecError.
 */
#include "quorvel/toolkit/codec.h"

#include <QtEndian>

#include <cstring>

namespace quorvel::toolkit {

namespace {

// These byte values are the wire format; both sides of a channel must use the same numbers.
enum Tag : quint8 {
    TagNull = 0,
    TagFalse = 1,
    TagTrue = 2,
    TagInt64 = 3,
    TagDouble = 4,
    TagText = 5,
    TagList = 6,
    TagMap = 7,
};

enum EnvelopeKind : quint8 { EnvelopeSuccess = 0, EnvelopeError = 1 };

// Deep enough for any real value, shallow enough that hostile input cannot exhaust the stack.
constexpr int maxDepth = 64;

class Writer {
public:
    void byte(quint8 b) { m_out.append(char(b)); }
    // Length and count fields are always four bytes, little-endian, whatever the host byte order.
    void u32(quint32 v)
    {
        char buf[4];
        qToLittleEndian(v, buf);
        m_out.append(buf, 4);
    }
    void u64(quint64 v)
    {
        char buf[8];
        qToLittleEndian(v, buf);
        m_out.append(buf, 8);
    }
    // The length prefix counts UTF-8 bytes, not QString characters: "täglich" has 7 characters but
    // takes 8 bytes.
    void text(const QString &s)
    {
        const QByteArray utf8 = s.toUtf8();
        u32(quint32(utf8.size()));
        m_out.append(utf8);
    }
    // depth is 0 for the top value and grows by one for each list or map entered, so maxDepth
    // bounds the recursion.
    void value(const QVariant &v, int depth)
    {
        if (depth > maxDepth)
            throw CodecError("value nested too deeply");
        if (!v.isValid() || v.isNull()) {
            // A null QString is still text; only invalid or std::nullptr_t values are null.
            if (v.typeId() == QMetaType::QString) {
                byte(TagText);
                text(QString());
                return;
            }
            byte(TagNull);
            return;
        }
        switch (v.typeId()) {
        case QMetaType::Bool:
            byte(v.toBool() ? TagTrue : TagFalse);
            return;
        // All these types fit in qint64, so they widen losslessly through toLongLong; the type is
        // lost on the wire and decodes as qint64.
        case QMetaType::Int:
        case QMetaType::UInt:
        case QMetaType::Long:
        case QMetaType::LongLong:
        case QMetaType::Short:
        case QMetaType::UShort:
        case QMetaType::Char:
        case QMetaType::SChar:
        case QMetaType::UChar:
            byte(TagInt64);
            u64(quint64(v.toLongLong()));
            return;
        case QMetaType::ULong:
        case QMetaType::ULongLong: {
            const quint64 u = v.toULongLong();
            // Unsigned values above qint64's maximum would read back as negative numbers, so they
            // are rejected; 2^63 throws here.
            if (u > quint64(std::numeric_limits<qint64>::max()))
                throw CodecError("unsigned integer out of range");
            byte(TagInt64);
            u64(u);
            return;
        }
        case QMetaType::Double:
        case QMetaType::Float: {
            byte(TagDouble);
            // Float is widened to double, and the raw IEEE bits are copied with memcpy; a float
            // therefore decodes as a double.
            const double d = v.toDouble();
            quint64 bits;
            std::memcpy(&bits, &d, sizeof bits);
            u64(bits);
            return;
        }
        case QMetaType::QString:
            byte(TagText);
            text(v.toString());
            return;
        case QMetaType::QVariantList:
        // A QStringList is written as a list of text values and decodes as a QVariantList.
        case QMetaType::QStringList: {
            const QVariantList list = v.toList();
            byte(TagList);
            u32(quint32(list.size()));
            for (const QVariant &item : list)
                value(item, depth + 1);
            return;
        }
        case QMetaType::QVariantMap: {
            const QVariantMap map = v.toMap();
            byte(TagMap);
            u32(quint32(map.size()));
            for (auto it = map.cbegin(); it != map.cend(); ++it) {
                // Each key is written as a full text value with its own tag, so the Reader can
                // check that every key really is text.
                byte(TagText);
                text(it.key());
                value(it.value(), depth + 1);
            }
            return;
        }
        default:
            if (v.typeId() == QMetaType::Nullptr) {
                byte(TagNull);
                return;
            }
            // Any other type is refused outright, with its type name in the message.
            throw CodecError(std::string("value of unsupported type: ") + v.typeName());
        }
    }
    QByteArray take() { return std::move(m_out); }

private:
    QByteArray m_out;
};

// Keeps a reference to the caller's buffer, which must outlive the Reader; m_pos only moves
// forward, and every read is checked with need first.
class Reader {
public:
    explicit Reader(const QByteArray &data)
        : m_data(data)
    {
    }

    quint8 byte()
    {
        need(1);
        return quint8(m_data[m_pos++]);
    }
    quint32 u32()
    {
        need(4);
        const quint32 v = qFromLittleEndian<quint32>(m_data.constData() + m_pos);
        m_pos += 4;
        return v;
    }
    quint64 u64()
    {
        need(8);
        const quint64 v = qFromLittleEndian<quint64>(m_data.constData() + m_pos);
        m_pos += 8;
        return v;
    }
    QString text()
    {
        const quint32 size = u32();
        // The declared size is checked against the bytes that remain before any string is built,
        // so a huge prefix fails instead of reading past the end.
        need(size);
        const QString s = QString::fromUtf8(m_data.constData() + m_pos, qsizetype(size));
        m_pos += size;
        return s;
    }
    QVariant value(int depth)
    {
        if (depth > maxDepth)
            throw CodecError("value nested too deeply");
        switch (byte()) {
        case TagNull:
            return {};
        case TagFalse:
            return false;
        case TagTrue:
            return true;
        case TagInt64:
            return qint64(u64());
        case TagDouble: {
            const quint64 bits = u64();
            double d;
            std::memcpy(&d, &bits, sizeof d);
            return d;
        }
        case TagText:
            return text();
        case TagList: {
            const quint32 count = u32();
            // Every element takes at least one byte: a count beyond the rest is a lie.
            need(count);
            QVariantList list;
            list.reserve(qsizetype(count));
            for (quint32 i = 0; i < count; ++i)
                list.append(value(depth + 1));
            return list;
        }
        case TagMap: {
            const quint32 count = u32();
            // Each entry needs at least a key tag plus a value tag, so two bytes per entry is a
            // safe lower bound; widening to quint64 keeps count * 2 from overflowing.
            need(quint64(count) * 2);
            QVariantMap map;
            for (quint32 i = 0; i < count; ++i) {
                if (byte() != TagText)
                    throw CodecError("map key is not text");
                const QString key = text();
                // A repeated key overwrites the earlier entry, so the last value read wins.
                map.insert(key, value(depth + 1));
            }
            return map;
        }
        default:
            throw CodecError("unknown value tag");
        }
    }
    void expectEnd() const
    {
        if (m_pos != m_data.size())
            throw CodecError("trailing bytes after value");
    }

private:
    void need(quint64 n) const
    {
        // m_pos never passes the buffer's size, so the subtraction cannot go negative; comparing
        // as quint64 accepts the widened counts passed from the list and map cases.
        if (n > quint64(m_data.size() - m_pos))
            throw CodecError("truncated message");
    }
    const QByteArray &m_data;
    qsizetype m_pos = 0;
};

} // namespace

QByteArray MethodCodec::encodeValue(const QVariant &value)
{
    Writer w;
    w.value(value, 0);
    return w.take();
}

QVariant MethodCodec::decodeValue(const QByteArray &data)
{
    Reader r(data);
    QVariant v = r.value(0);
    // Bytes left after one complete value make the whole buffer invalid.
    r.expectEnd();
    return v;
}

QByteArray MethodCodec::encodeMethodCall(const MethodCall &call)
{
    Writer w;
    // The method name is written as a tagged text value, so decodeMethodCall can read it as a
    // general value and then check its type.
    w.value(call.method, 0);
    w.value(call.arguments, 0);
    return w.take();
}

MethodCall MethodCodec::decodeMethodCall(const QByteArray &data)
{
    Reader r(data);
    const QVariant method = r.value(0);
    if (method.typeId() != QMetaType::QString)
        throw CodecError("method name is not text");
    // Inside braces, elements are evaluated left to right, so the arguments are read after the
    // name; they may be any value, including null.
    MethodCall call{method.toString(), r.value(0)};
    r.expectEnd();
    return call;
}

QByteArray MethodCodec::encodeSuccessEnvelope(const QVariant &value)
{
    Writer w;
    w.byte(EnvelopeSuccess);
    w.value(value, 0);
    return w.take();
}

QByteArray MethodCodec::encodeErrorEnvelope(const MethodError &error)
{
    Writer w;
    w.byte(EnvelopeError);
    // A kind byte is followed by three values in a fixed order: code, message and details.
    w.value(error.code, 0);
    w.value(error.message, 0);
    w.value(error.details, 0);
    return w.take();
}

Envelope MethodCodec::decodeEnvelope(const QByteArray &data)
{
    Reader r(data);
    Envelope e;
    switch (r.byte()) {
    case EnvelopeSuccess:
        e.value = r.value(0);
        break;
    case EnvelopeError: {
        e.isError = true;
        const QVariant code = r.value(0);
        if (code.typeId() != QMetaType::QString)
            throw CodecError("error code is not text");
        e.error.code = code.toString();
        e.error.message = r.value(0);
        // A message may be absent (null) or text; any other type is rejected, while details may
        // hold any value.
        if (e.error.message.isValid() && e.error.message.typeId() != QMetaType::QString)
            throw CodecError("error message is not text");
        e.error.details = r.value(0);
        break;
    }
    default:
        throw CodecError("unknown envelope kind");
    }
    r.expectEnd();
    return e;
}

} // namespace quorvel::toolkit
