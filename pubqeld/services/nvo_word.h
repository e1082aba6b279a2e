#pragma once
// The Word wrapper: the one road by which the program fills, shows and prints
// Word documents. Each entry point passes its arguments to the Word engine's
// session of the same name (platform/word/session.h) and answers what the
// engine answers. A wrapper lives for one print, display or edit; destroying
// it drops an unsaved document and leaves whatever the word processor shows.
//
// The engine tells nobody; the wrapper tells the user, in a box, when showing
// or printing fails and when a document to insert is refused or cannot be
// inserted, so that neither passes silently.

#include "platform/word/session.h"

#include <QString>

class nvo_word
{
public:
    // The constructor event: connects to the engine.
    nvo_word();

    bool ib_connected = false;

    bool WDSetVisible(bool visible);
    bool WDConnect(const QString &name, bool flag);
    bool WDOpenDoc(const QString &path, const QString &password);
    int WDGetTableCount();
    bool WDGotoBK(const QString &bookmark);
    bool WDGotoCell(int table, int cell);
    bool WDTypeText(const QString &text);
    bool WDCopyBK(const QString &bookmark);
    bool WDPaste2BK(const QString &bookmark);
    bool WDInsText2BK(const QString &bookmark, const QString &text);
    bool WDInsFile2BK(const QString &bookmark, const QString &path);
    bool WDPrintDoc();
    bool WDCloseDoc(bool save);
    bool WDExitWord(bool save);
    bool WDInsText2NextCell(int step, const QString &text);

    word::Session &session() { return m_session; }

private:
    bool told(bool ok, const QString &what);
    word::Session m_session;
};

// Repeats the table at copyBookmark so that total rows fit at perTable rows a
// table, pasting the copies at pasteBookmark: one copy fewer than the tables
// the rows fill. perTable 0 is the runtime's division-by-zero error; a null
// wrapper is the null-object error at its first use. Returns 1.
int uf_copytable(int total, int perTable, const QString &copyBookmark, const QString &pasteBookmark, nvo_word *word);
