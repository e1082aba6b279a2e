/*
 * Computes the password hash that w:documentProtection stores. legacyKey folds up to 15 characters
 * of the password into a 32-bit key built from the two constant tables. hash writes that key as
 * hex text and runs a salted, iterated hash over it with the algorithm chosen by security id,
 * returning the digest as base64. algorithmOf maps the id to a Qt algorithm.
 */
#include "platform/word/protection.h"

#include <QCryptographicHash>

namespace word::protection {

namespace {

const quint16 kInitialCode[15] = {0xE1F0, 0x1D0F, 0xCC9C, 0x84C0, 0x110C, 0x0E10, 0xF1CE, 0x313E,
                                  0x1872, 0xE139, 0xD40F, 0x84F9, 0x280C, 0xA96A, 0x4EC3};

const quint16 kMatrix[15][7] = {
    {0xAEFC, 0x4DD9, 0x9BB2, 0x2745, 0x4E8A, 0x9D14, 0x2A09}, {0x7B61, 0xF6C2, 0xFDA5, 0xEB6B, 0xC6F7, 0x9DCF, 0x2BBF},
    {0x4563, 0x8AC6, 0x05AD, 0x0B5A, 0x16B4, 0x2D68, 0x5AD0}, {0x0375, 0x06EA, 0x0DD4, 0x1BA8, 0x3750, 0x6EA0, 0xDD40},
    {0xD849, 0xA0B3, 0x5147, 0xA28E, 0x553D, 0xAA7A, 0x44D5}, {0x6F45, 0xDE8A, 0xAD35, 0x4A4B, 0x9496, 0x390D, 0x721A},
    {0xEB23, 0xC667, 0x9CEF, 0x29FF, 0x53FE, 0xA7FC, 0x5FD9}, {0x47D3, 0x8FA6, 0x0F6D, 0x1EDA, 0x3DB4, 0x7B68, 0xF6D0},
    {0xB861, 0x60E3, 0xC1C6, 0x93AD, 0x377B, 0x6EF6, 0xDDEC}, {0x45A0, 0x8B40, 0x06A1, 0x0D42, 0x1A84, 0x3508, 0x6A10},
    {0xAA51, 0x4483, 0x8906, 0x022D, 0x045A, 0x08B4, 0x1168}, {0x76B4, 0xED68, 0xCAF1, 0x85C3, 0x1BA7, 0x374E, 0x6E9C},
    {0x3730, 0x6E60, 0xDCC0, 0xA9A1, 0x4363, 0x86C6, 0x1DAD}, {0x3331, 0x6662, 0xCCC4, 0x89A9, 0x0373, 0x06E6, 0x0DCC},
    {0x1021, 0x2042, 0x4084, 0x8108, 0x1231, 0x2462, 0x48C4},
};

// Any id other than the four listed returns false and leaves algorithm unset, which makes hash
// return an empty array.
bool algorithmOf(int sid, QCryptographicHash::Algorithm &algorithm)
{
    switch (sid) {
    case 4:
        algorithm = QCryptographicHash::Sha1;
        return true;
    case 12:
        algorithm = QCryptographicHash::Sha256;
        return true;
    case 13:
        algorithm = QCryptographicHash::Sha384;
        return true;
    case 14:
        algorithm = QCryptographicHash::Sha512;
        return true;
    default:
        return false;
    }
}

} // namespace

quint32 legacyKey(const QString &password)
{
    // One byte per character: the low byte, or the high byte when the low is 0.
    QByteArray chars;
    // Characters past the fifteenth are ignored. Example: U+4E2D keeps its low byte 0x2D, while
    // U+0100 has a zero low byte and gives 0x01.
    for (QChar c : password.left(15)) {
        const quint16 u = c.unicode();
        chars.append(char((u & 0xFF) ? (u & 0xFF) : (u >> 8)));
    }
    const int n = int(chars.size());
    // An empty password gives key 0 with no table lookup, since kInitialCode[n - 1] would index
    // -1.
    if (n == 0)
        return 0;
    // The high word starts from the length's entry and XORs in matrix rows. Character i uses row
    // 15 - n + i, so for n = 3 the rows are 12, 13 and 14, and the last character always uses the
    // last row. Only the low seven bits of each byte select entries.
    quint16 high = kInitialCode[n - 1];
    for (int i = 0; i < n; ++i) {
        const quint8 ch = quint8(chars[i]);
        const quint16 *row = kMatrix[15 - n + i];
        for (int bit = 0; bit < 7; ++bit)
            if (ch & (1 << bit))
                high ^= row[bit];
    }
    quint16 low = 0;
    // The low word is built from the last character back: each step rotates the 15-bit value left
    // by one and XORs in the byte. A final rotation then XORs in the length and a constant.
    for (int i = n - 1; i >= 0; --i)
        low = quint16((((low >> 14) & 1) | ((low << 1) & 0x7FFF)) ^ quint8(chars[i]));
    low = quint16((((low >> 14) & 1) | ((low << 1) & 0x7FFF)) ^ n ^ 0xCE4B);
    return (quint32(high) << 16) | low;
}

QByteArray hash(const QString &password, const QByteArray &salt, int spinCount, int algorithmSid)
{
    QCryptographicHash::Algorithm algorithm;
    if (!algorithmOf(algorithmSid, algorithm))
        return {};
    // Word hashes the key's bytes, low byte first, written as upper-case hex
    // and taken as UTF-16LE text.
    const quint32 key = legacyKey(password);
    // Example: key 0x12345678 gives hex "78563412", which keyText then holds as 16 bytes, each
    // character followed by a zero byte.
    QByteArray hex;
    for (int i = 0; i < 4; ++i)
        hex += QByteArray::number((key >> (8 * i)) & 0xFF, 16).rightJustified(2, '0').toUpper();
    QByteArray keyText;
    for (char c : hex) {
        keyText.append(c);
        keyText.append('\0');
    }
    // The first round hashes the salt, then the key text. Each later round hashes the previous
    // digest followed by the round index as four little-endian bytes, so the second round appends
    // 01 00 00 00. A spinCount of 0 or less returns the first digest.
    QCryptographicHash h(algorithm);
    h.addData(salt);
    h.addData(keyText);
    QByteArray value = h.result();
    for (int i = 0; i < spinCount; ++i) {
        h.reset();
        h.addData(value);
        const char counter[4] = {char(i & 0xFF), char((i >> 8) & 0xFF), char((i >> 16) & 0xFF), char((i >> 24) & 0xFF)};
        h.addData(QByteArrayView(counter, 4));
        value = h.result();
    }
    return value.toBase64();
}

} // namespace word::protection
