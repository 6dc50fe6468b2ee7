/*
 * Reads and writes the notification centre's JSON file, which holds the authorization text and the
 * list of pending daily requests. Any problem in parsing throws DamagedFile, and a single bad
 * entry rejects the whole file. load catches it, renames the file aside and starts empty. If the
 * rename fails, m_keepAsIs stays set, so every later save refuses to write. save writes only
 * requests that have a trigger, through a QSaveFile, so a failed write leaves the previous file in
 * place.
 */
#include "notifications/notification_store.h"

#include "notifications/notifications_log.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QSaveFile>
#include <QStandardPaths>

namespace quorvel::host {

namespace {

// Any other value in "version", including a missing one, which reads as 0, makes the file count as
// damaged.
constexpr int formatVersion = 1;

// Round-trips with authorizationFromText; any unrecognised text reads back as notDetermined.
QString authorizationText(AuthorizationStatus status)
{
    switch (status) {
    case AuthorizationStatus::authorized:
        return QStringLiteral("authorized");
    case AuthorizationStatus::denied:
        return QStringLiteral("denied");
    case AuthorizationStatus::provisional:
        return QStringLiteral("provisional");
    case AuthorizationStatus::ephemeral:
        return QStringLiteral("ephemeral");
    case AuthorizationStatus::notDetermined:
        break;
    }
    return QStringLiteral("notDetermined");
}

AuthorizationStatus authorizationFromText(const QString &text)
{
    if (text == QLatin1String("authorized"))
        return AuthorizationStatus::authorized;
    if (text == QLatin1String("denied"))
        return AuthorizationStatus::denied;
    if (text == QLatin1String("provisional"))
        return AuthorizationStatus::provisional;
    if (text == QLatin1String("ephemeral"))
        return AuthorizationStatus::ephemeral;
    return AuthorizationStatus::notDetermined;
}

// Thrown only inside parse and requestFromJson and caught only in load.
struct DamagedFile {
    QString reason;
};

// The identifier must be a non-empty string, and hour and minute must be JSON numbers. toInt(-1)
// gives -1 for a fractional value such as 9.5, so the range check rejects it as well.
PendingRequest requestFromJson(const QJsonObject &o, const QDateTime &loadedAt)
{
    const QJsonValue id = o.value(QLatin1String("identifier"));
    const QJsonValue hour = o.value(QLatin1String("hour"));
    const QJsonValue minute = o.value(QLatin1String("minute"));
    if (!id.isString() || id.toString().isEmpty() || !hour.isDouble() || !minute.isDouble())
        throw DamagedFile{QStringLiteral("a pending request is incomplete")};
    const int h = hour.toInt(-1);
    const int m = minute.toInt(-1);
    if (h < 0 || h > 23 || m < 0 || m > 59)
        throw DamagedFile{QStringLiteral("a pending request has an impossible time")};
    NotificationRequest r;
    r.identifier = id.toString();
    // A missing title or body becomes empty, and a missing defaultSound becomes true.
    r.title = o.value(QLatin1String("title")).toString();
    r.body = o.value(QLatin1String("body")).toString();
    r.defaultSound = o.value(QLatin1String("defaultSound")).toBool(true);
    r.trigger = DailyTrigger{h, m};
    PendingRequest pending{r, loadedAt, {}};
    // Written by an older build without them: pending from now on, never delivered, so no
    // delivery is made up for a day it may not have been pending on.
    // A number outside the calendar Quorvel can have written (a crafted file) is refused like
    // a missing one: converting it to a count of milliseconds would be undefined.
    const QJsonValue since = o.value(QLatin1String("pendingSince"));
    constexpr double latestMs = 253402300800000.0; // 10000-01-01
    // A negative or non-numeric value leaves `since` at loadedAt.
    if (since.isDouble() && since.toDouble() >= 0 && since.toDouble() < latestMs)
        pending.since = QDateTime::fromMSecsSinceEpoch(qint64(since.toDouble()));
    // A missing or malformed date gives an invalid QDate, which means never delivered.
    pending.lastDelivered =
        QDate::fromString(o.value(QLatin1String("lastDelivered")).toString(), Qt::ISODate);
    return pending;
}

NotificationState parse(const QByteArray &bytes, const QDateTime &loadedAt)
{
    QJsonParseError error{};
    const QJsonDocument doc = QJsonDocument::fromJson(bytes, &error);
    if (error.error != QJsonParseError::NoError)
        throw DamagedFile{error.errorString()};
    if (!doc.isObject())
        throw DamagedFile{QStringLiteral("not an object")};
    const QJsonObject root = doc.object();
    if (root.value(QLatin1String("version")).toInt() != formatVersion)
        throw DamagedFile{QStringLiteral("unknown format version")};
    NotificationState state;
    state.authorization = authorizationFromText(root.value(QLatin1String("authorization")).toString());
    const QJsonValue pending = root.value(QLatin1String("pending"));
    // A missing list is allowed and yields no pending requests; any other non-array value is
    // damage.
    if (!pending.isUndefined() && !pending.isArray())
        throw DamagedFile{QStringLiteral("pending requests are not a list")};
    for (const QJsonValue &item : pending.toArray()) {
        if (!item.isObject())
            throw DamagedFile{QStringLiteral("a pending request is not an object")};
        state.pending.append(requestFromJson(item.toObject(), loadedAt));
    }
    return state;
}

} // namespace

NotificationStore::NotificationStore(QString filePath)
    : m_filePath(std::move(filePath))
{
}

QString NotificationStore::defaultFilePath()
{
    return QDir(QStandardPaths::writableLocation(QStandardPaths::AppDataLocation))
        .absoluteFilePath(QStringLiteral("notifications.json"));
}

// `now` stamps requests that lack pendingSince and names the set-aside copy.
NotificationState NotificationStore::load(const QDateTime &now)
{
    QFile file(m_filePath);
    // A missing file is a first run, not damage: nothing is renamed and m_keepAsIs is left as it
    // was.
    if (!file.exists())
        return {};
    QString reason;
    if (file.open(QIODevice::ReadOnly)) {
        try {
            return parse(file.readAll(), now);
        } catch (const DamagedFile &damaged) {
            reason = damaged.reason;
        }
        // The file is closed before the rename so it is no longer held open.
        file.close();
    } else {
        reason = file.errorString();
    }
    // Keep the bytes for whoever wants to look at them; start afresh beside them.
    const QString aside =
        m_filePath + QStringLiteral(".damaged-") + now.toString(QStringLiteral("yyyyMMdd-HHmmss"));
    // QFile::rename fails when the target already exists. Two failed loads within the same second
    // therefore leave the file in place and block saving.
    const bool moved = QFile::rename(m_filePath, aside);
    m_keepAsIs = !moved;
    qCWarning(lcNotifications).noquote()
        << "Notification data" << m_filePath << "could not be read (" + reason + ");"
        << (moved ? QStringLiteral("set aside as ") + aside : QStringLiteral("left in place"));
    return {};
}

// The authorization and every triggered request are written as one document. `since` is stored as
// milliseconds in a double, and lastDelivered as an ISO date.
QString NotificationStore::save(const NotificationState &state) const
{
    if (m_keepAsIs)
        return QStringLiteral("the damaged file %1 could not be set aside, so it is not written over")
            .arg(m_filePath);
    QJsonArray pending;
    for (const PendingRequest &p : state.pending) {
        const NotificationRequest &r = p.request;
        // Requests without a daily trigger are not kept across runs.
        if (!r.trigger)
            continue;
        QJsonObject o{{QStringLiteral("identifier"), r.identifier},
                      {QStringLiteral("title"), r.title},
                      {QStringLiteral("body"), r.body},
                      {QStringLiteral("defaultSound"), r.defaultSound},
                      {QStringLiteral("hour"), r.trigger->hour},
                      {QStringLiteral("minute"), r.trigger->minute}};
        // Invalid values are left out, so reading the file back gives loadedAt and an invalid
        // date.
        if (p.since.isValid())
            o.insert(QStringLiteral("pendingSince"), double(p.since.toMSecsSinceEpoch()));
        if (p.lastDelivered.isValid())
            o.insert(QStringLiteral("lastDelivered"), p.lastDelivered.toString(Qt::ISODate));
        pending.append(o);
    }
    const QJsonObject root{{QStringLiteral("version"), formatVersion},
                           {QStringLiteral("authorization"), authorizationText(state.authorization)},
                           {QStringLiteral("pending"), pending}};

    // mkpath succeeds when the folder already exists.
    if (!QDir().mkpath(QFileInfo(m_filePath).absolutePath()))
        return QStringLiteral("cannot create the folder of ") + m_filePath;
    QSaveFile file(m_filePath);
    if (!file.open(QIODevice::WriteOnly))
        return file.errorString();
    file.write(QJsonDocument(root).toJson());
    // The temporary file replaces the real one only here, and a write failure surfaces as a failed
    // commit.
    if (!file.commit())
        return file.errorString();
    return {};
}

} // namespace quorvel::host
