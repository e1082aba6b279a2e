/*
 * Turns a column's edit mask into a QLineEdit input mask and reads a masked editor's text back.
 * qtInputMask escapes every literal with a backslash, and typedText walks that same mask to tell
 * typed positions from literals, so it expects a mask built by qtInputMask.
 */
#include "platform/datawindow/control/dwmask.h"

namespace dw::mask {

bool isNumeric(ColumnType type)
{
    return type == ColumnType::Long || type == ColumnType::Number || type == ColumnType::Decimal;
}

namespace {

bool isDateType(ColumnType type)
{
    return type == ColumnType::Date || type == ColumnType::DateTime || type == ColumnType::Time;
}

void literal(QString &q, QChar c)
{
    q += QLatin1Char('\\');
    q += c;
}

} // namespace

QString qtInputMask(const QString &editMask, ColumnType type)
{
    // Number columns get no Qt mask, and an empty mask gives none.
    if (editMask.isEmpty() || isNumeric(type))
        return {};
    QString q;
    if (isDateType(type)) {
        // Every pattern letter is one digit position; a two-letter year is two
        // digits, a four-letter year four. Everything else stands as typed.
        for (QChar c : editMask) {
            // Letter case is ignored here: "YYYY.MM" gives "9999\.99".
            switch (c.toLower().unicode()) {
            case 'y':
            case 'm':
            case 'd':
            case 'h':
            case 's':
            case 'f':
                q += QLatin1Char('9');
                break;
            default:
                literal(q, c);
            }
        }
    } else {
        for (QChar c : editMask) {
            switch (c.unicode()) {
            case '#':
                q += QLatin1Char('9');
                break;
            case 'a':
                q += QLatin1Char('n');
                break;
            case 'x':
                q += QLatin1Char('x');
                break;
            case '!':
                // '!' becomes one optional non-blank position between '>' and '!', so only that
                // character is uppercased; '^' does the same in lowercase.
                q += QLatin1String(">x!");
                break;
            case '^':
                q += QLatin1String("<x!");
                break;
            default:
                // Anything else, such as ',' or '0' in a text mask, is escaped and stands as a
                // fixed character.
                literal(q, c);
            }
        }
    }
    return q;
}

QString typedText(const QString &displayText, const QString &qtMask)
{
    if (qtMask.isEmpty())
        return displayText;
    // Positions the user can type are the mask's non-literal characters.
    QString positions; // 'f' for a typed position, 'l' for a literal
    for (int i = 0; i < qtMask.size(); ++i) {
        const QChar c = qtMask.at(i);
        // A backslash and the character after it make one literal position, so i skips the escaped
        // character.
        if (c == QLatin1Char('\\')) {
            positions += QLatin1Char('l');
            ++i;
        } else if (c == QLatin1Char('>') || c == QLatin1Char('<') || c == QLatin1Char('!')) {
            // Case switches take no place in the displayed text.
            continue;
        } else {
            positions += QLatin1Char('f');
        }
    }
    bool typed = false;
    for (int i = 0; i < displayText.size() && i < positions.size(); ++i)
        if (positions.at(i) == QLatin1Char('f') && !displayText.at(i).isSpace())
            typed = true;
    // With mask "9999\.99" the positions are "fffflff"; the display "    .  " has only blanks at
    // typed positions and gives "", while "2024.0 " gives "2024.0".
    return typed ? displayText.trimmed() : QString();
}

} // namespace dw::mask
