#pragma once
// Document protection as WordprocessingML stores it (w:documentProtection in
// the settings part): the password is not kept, only a salted, iterated hash of
// Word's 32-bit legacy key of it, so Word and LibreOffice both recognise it.

#include <QByteArray>
#include <QString>

namespace word::protection {

inline constexpr int kSpinCount = 100000; // what Word itself writes

// The legacy 32-bit key of a password (the first 15 characters count).
quint32 legacyKey(const QString &password);

// The base64 hash of password with salt, spinCount iterations of the hash
// algorithm with the given security id (4 SHA-1, 12 SHA-256, 13 SHA-384,
// 14 SHA-512); empty for an unknown algorithm.
QByteArray hash(const QString &password, const QByteArray &salt, int spinCount, int algorithmSid);

} // namespace word::protection
