/*
 * Wraps the document session m_session: each WD method forwards to the session method of the same
 * name, and showing, inserting a file and printing also report a failure in a stop-sign message
 * box through told. The constructor connects once and keeps the answer in ib_connected.
 * uf_copytable repeats a bookmark copy and paste a number of times derived from two sizes.
 */
#include "pubqeld/services/nvo_word.h"

#include "platform/core/runtime.h"
#include "platform/ui/messages.h"
#include "pubqeld/services/messageroute.h"

#include <cmath>

nvo_word::nvo_word()
{
    // A failed connection is not shown to the user; it is only recorded.
    ib_connected = WDConnect(QStringLiteral("推荐书"), true);
}

// Returns ok unchanged so callers can pass it on; the message puts the given text and the
// session's last error on separate lines.
bool nvo_word::told(bool ok, const QString &what)
{
    if (!ok)
        ui::messageBox(uf_getdwmessagetitle(), what + QLatin1Char('\n') + m_session.lastError(), ui::Icon::StopSign);
    return ok;
}

bool nvo_word::WDSetVisible(bool visible)
{
    return told(m_session.WDSetVisible(visible), QStringLiteral("无法显示文档："));
}

bool nvo_word::WDConnect(const QString &name, bool flag)
{
    return m_session.WDConnect(name, flag);
}

bool nvo_word::WDOpenDoc(const QString &path, const QString &password)
{
    return m_session.WDOpenDoc(path, password);
}

int nvo_word::WDGetTableCount()
{
    return m_session.WDGetTableCount();
}
bool nvo_word::WDGotoBK(const QString &bookmark)
{
    return m_session.WDGotoBK(bookmark);
}
bool nvo_word::WDGotoCell(int table, int cell)
{
    return m_session.WDGotoCell(table, cell);
}
bool nvo_word::WDTypeText(const QString &text)
{
    return m_session.WDTypeText(text);
}
bool nvo_word::WDCopyBK(const QString &bookmark)
{
    return m_session.WDCopyBK(bookmark);
}
bool nvo_word::WDPaste2BK(const QString &bookmark)
{
    return m_session.WDPaste2BK(bookmark);
}

bool nvo_word::WDInsText2BK(const QString &bookmark, const QString &text)
{
    return m_session.WDInsText2BK(bookmark, text);
}

bool nvo_word::WDInsFile2BK(const QString &bookmark, const QString &path)
{
    return told(m_session.WDInsFile2BK(bookmark, path), QStringLiteral("无法插入文档："));
}

bool nvo_word::WDPrintDoc()
{
    return told(m_session.WDPrintDoc(), QStringLiteral("无法打印文档："));
}

bool nvo_word::WDCloseDoc(bool save)
{
    return m_session.WDCloseDoc(save);
}
bool nvo_word::WDExitWord(bool save)
{
    return m_session.WDExitWord(save);
}

bool nvo_word::WDInsText2NextCell(int step, const QString &text)
{
    return m_session.WDInsText2NextCell(step, text);
}

int uf_copytable(int total, int perTable, const QString &copyBookmark, const QString &pasteBookmark, nvo_word *word)
{
    if (perTable == 0)
        throw RuntimeError(RuntimeErrorCode::DivideByZero, QString(), QStringLiteral("uf_copytable"));
    // The quotient goes into a 16-bit integer: outside its range it is 0.
    const double quotient = std::floor(double(total) / double(perTable));
    // Example: total 10 and perTable 3 give floor 3.33 = 3 with a remainder, so 3 rounds; total 9
    // gives 3, and the exact division drops it to 2. A count of zero or below runs no rounds.
    int count = (quotient < -32768.0 || quotient > 32767.0) ? 0 : int(quotient);
    if (qint64(total) % qint64(perTable) == 0) // wide: INT_MIN % -1 would trap
        --count;
    for (int i = 1; i <= count; ++i) {
        // The object check runs in every round, so a null word raises an error only when at least
        // one round runs.
        requireObject(word, "nvo_word")->WDCopyBK(copyBookmark);
        word->WDPaste2BK(pasteBookmark);
    }
    return 1;
}
