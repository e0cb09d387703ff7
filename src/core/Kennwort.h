#pragma once

#include <QByteArray>
#include <QDate>
#include <QString>

// Passwords of the user table: salted PBKDF2-HMAC-SHA256 hashes, compared in constant time.
namespace Kennwort {

/// Iterations of new hashes.
constexpr int kIterationen = 600000;

/// The stored form of a password: "pbkdf2-sha256$<iterations>$<salt base64>$<hash base64>"
/// with a fresh random salt. Empty when the system gave no random bytes.
QString hash(const QString& kennwort, int iterationen = kIterationen);

/// Whether the password matches a stored form of hash(); false for anything malformed.
bool pruefen(const QString& kennwort, const QString& gespeichert);

/// Byte strings compared in time that depends only on their lengths.
bool gleich(const QByteArray& a, const QByteArray& b);

/// The service password valid on a date: 16 capital letters and digits derived from the
/// installation's service key; empty when no key is set (the service login is off then).
QString Servicekennwort(const QByteArray& schluessel, const QDate& datum);

} // namespace Kennwort
