/*
 * Carries the state of one open document across a series of calls and turns each call's outcome
 * into a bool. Every public call goes through run, which catches failures and keeps the latest
 * message in m_lastError. WDOpenDoc must come first: it sets m_path for any file, and m_doc only
 * for an OOXML package, which is the only kind that can be edited. An insertion point is chosen by
 * WDGotoCell or WDGotoBK and then used by the typing and picture calls. Cached tables and cell
 * indices are checked against the document's block version before use.
 */
#include "platform/word/session.h"

#include "platform/core/logging.h"
#include "platform/os/workfolder.h"
#include "platform/word/office.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

namespace word {

namespace {

// The extension LibreOffice should see for a file that is not OOXML.
QString sniffExtension(const QString &path)
{
    // Only the first eight bytes are read; an unopenable file leaves head empty and falls through
    // to the suffix.
    QFile f(path);
    QByteArray head;
    if (f.open(QIODevice::ReadOnly))
        head = f.read(8);
    // A file starting with these four signature bytes is handed over as doc.
    if (head.startsWith("\xD0\xCF\x11\xE0"))
        return QStringLiteral("doc");
    if (head.startsWith("{\\rtf"))
        return QStringLiteral("rtf");
    // A zip reaches this point only when it is not OOXML, since callers test isOoxml first, so it
    // is taken as odt.
    if (head.startsWith("PK"))
        return QStringLiteral("odt");
    const QString suffix = QFileInfo(path).suffix().toLower();
    // Unknown content keeps the file's own suffix; with no suffix at all, doc is assumed.
    return suffix.isEmpty() ? QStringLiteral("doc") : suffix;
}

} // namespace

Session::Session() = default;
Session::~Session() = default;

template <typename F>
bool Session::run(const char *what, F f)
{
    // On success the last error is cleared, so m_lastError always describes the most recent call.
    try {
        f();
        m_lastError.clear();
        return true;
    } catch (const Failure &e) {
        m_lastError = e.text();
        qCWarning(lcWord) << what << "failed:" << e.text();
        return false;
    } catch (const std::exception &e) {
        // Out of memory on a huge document, for one: still a failure the
        // caller hears of, never an end of the program.
        m_lastError = QStringLiteral("处理文档时出错（%1）").arg(QString::fromLocal8Bit(e.what()));
        qCWarning(lcWord) << what << "failed:" << e.what();
        return false;
    }
}

void Session::requireActive() const
{
    // A document counts as open whenever m_path is set, OOXML or not; after a failed open, the
    // reason is added to the message.
    if (m_path.isEmpty())
        fail(m_openError.isEmpty() ? QStringLiteral("没有打开的文档")
                                   : QStringLiteral("没有打开的文档：%1").arg(m_openError));
}

Document &Session::doc()
{
    requireActive();
    // m_doc is null for a non-OOXML file that WDOpenDoc accepted: such a file can still be shown
    // or printed, but any edit fails here.
    if (!m_doc)
        fail(QStringLiteral("文档 %1 不是 Word 2007 及以后的格式，程序不能修改它").arg(QFileInfo(m_path).fileName()));
    return *m_doc;
}

void Session::drop()
{
    m_doc.reset();
    m_path.clear();
    // The clipboard is cleared as well, so a copied fragment never carries over into another
    // document.
    m_clip = Fragment();
    m_cursor = Cursor::None;
    m_cell = pugi::xml_node();
    m_table = pugi::xml_node();
    m_cells.clear();
    m_tables.clear();
    m_tablesKnown = false;
    m_bookmark.clear();
}

void Session::saveIfChanged()
{
    // Only a modified OOXML document is written; a non-OOXML file is never rewritten.
    if (m_doc && m_doc->modified())
        m_doc->save(m_path);
}

void Session::setCell(pugi::xml_node table, std::vector<pugi::xml_node> cells, size_t index)
{
    m_cursor = Cursor::Cell;
    m_table = table;
    m_cells = std::move(cells);
    m_cellIndex = index;
    m_cell = m_cells[index];
    // The block version is stored with the index; locateCell trusts m_cellIndex only while this
    // version still matches. index must be below cells.size().
    m_cellVersion = m_doc ? m_doc->blockVersion() : 0;
}

const std::vector<pugi::xml_node> &Session::tables()
{
    Document &d = doc();
    // The table list is rebuilt only when the block version has moved since it was cached.
    if (!m_tablesKnown || m_tablesVersion != d.blockVersion()) {
        m_tables = d.tables();
        m_tablesVersion = d.blockVersion();
        m_tablesKnown = true;
    }
    return m_tables;
}

size_t Session::locateCell()
{
    if (m_cursor != Cursor::Cell || !m_cell)
        fail(QStringLiteral("插入点不在表格中"));
    Document &d = doc();
    // While no change could have removed blocks, the cell is where it was.
    if (d.blockVersion() == m_cellVersion)
        return m_cellIndex;
    // Otherwise the cell is looked for, not followed: a bookmark write may have
    // removed it together with its table, and a removed node must not be
    // touched.
    for (pugi::xml_node t : tables()) {
        std::vector<pugi::xml_node> cells = Document::cells(t);
        const auto at = std::find(cells.begin(), cells.end(), m_cell);
        if (at != cells.end()) {
            const size_t index = size_t(at - cells.begin());
            setCell(t, std::move(cells), index);
            return index;
        }
    }
    // The cursor is cleared, so later typing or picture calls report that there is no insertion
    // point.
    m_cursor = Cursor::None;
    fail(QStringLiteral("插入点所在的单元格已不存在"));
}

bool Session::WDConnect(const QString &name, bool)
{
    // The name is later used as the base file name of the print copy; the bool argument is
    // ignored.
    m_name = name;
    m_lastError.clear();
    return true;
}

bool Session::WDOpenDoc(const QString &path, const QString &password)
{
    // Dropping first means a failed open leaves no document open, not the previous one.
    drop();
    m_openError.clear();
    const bool ok = run("WDOpenDoc", [&] {
        if (!QFileInfo(path).isFile())
            fail(QStringLiteral("文件不存在：%1").arg(path));
        if (!Package::isOoxml(path)) {
            // A non-OOXML file is accepted as is, with m_doc left null and the password ignored.
            m_path = path;
            return;
        }
        auto doc = Document::open(path, m_limits);
        // A protected document must match the password; an unprotected one gets protected with it.
        // m_doc is set only after these checks, so a mismatch leaves nothing open.
        if (!password.isEmpty()) {
            if (doc->isProtected()) {
                if (!doc->checkPassword(password))
                    fail(QStringLiteral("文档 %1 的保护密码与程序设置的模板密码不符").arg(QFileInfo(path).fileName()));
            } else {
                doc->protect(password);
            }
        }
        m_doc = std::move(doc);
        m_path = path;
    });
    if (!ok)
        m_openError = m_lastError;
    return ok;
}

bool Session::WDSetVisible(bool visible)
{
    return run("WDSetVisible", [&] {
        // Hiding is a successful no-op.
        if (!visible)
            return;
        requireActive();
        // Saving first lets the viewer show the edits made so far.
        saveIfChanged();
        office::show(m_path);
    });
}

bool Session::WDPrintDoc()
{
    return run("WDPrintDoc", [&] {
        requireActive();
        saveIfChanged();
        osfiles::WorkFolder dir;
        if (!dir.isValid())
            fail(QStringLiteral("无法建立临时文件夹"));
        QString base = m_name.isEmpty() ? QStringLiteral("document") : m_name;
        // Slashes are replaced so the name stays a single file name inside the temporary folder.
        base.replace(QLatin1Char('/'), QLatin1Char('_'));
        // An edited document is copied as docx; other files get the extension their content
        // suggests, so the converter reads them correctly.
        const QString copy =
            dir.filePath(base + QLatin1Char('.') + (m_doc ? QStringLiteral("docx") : sniffExtension(m_path)));
        if (!QFile::copy(m_path, copy))
            fail(QStringLiteral("无法复制文档 %1").arg(m_path));
        const QString pdf = office::convert(copy, QStringLiteral("pdf"), dir.path());
        office::printPdf(pdf);
    });
}

bool Session::WDCloseDoc(bool save)
{
    return run("WDCloseDoc", [&] {
        if (save)
            saveIfChanged();
        // If saving fails, the lambda stops before drop, so the document stays open and the error
        // is reported.
        drop();
    });
}

bool Session::WDExitWord(bool save)
{
    return WDCloseDoc(save);
}

int Session::WDGetTableCount()
{
    int count = -1;
    // -1 signals failure; the reason is in m_lastError.
    run("WDGetTableCount", [&] { count = doc().tableCount(); });
    return count;
}

bool Session::WDGotoBK(const QString &bookmark)
{
    return run("WDGotoBK", [&] {
        if (!doc().hasBookmark(bookmark))
            fail(QStringLiteral("文档中没有书签“%1”").arg(bookmark));
        m_cursor = Cursor::Bookmark;
        m_bookmark = bookmark;
    });
}

bool Session::WDGotoTable(int table)
{
    // Going to a table means going to its first cell.
    return WDGotoCell(table, 1);
}

bool Session::WDGotoCell(int table, int cell)
{
    return run("WDGotoCell", [&] {
        const std::vector<pugi::xml_node> &all = tables();
        if (table < 1 || table > int(all.size()))
            doc().table(table); // fails, telling how many tables there are
        const pugi::xml_node t = all[size_t(table - 1)];
        std::vector<pugi::xml_node> cells;
        // The known cell list is reused only for the same table while no block has changed since
        // it was built.
        if (m_cursor == Cursor::Cell && t == m_table && m_cellVersion == doc().blockVersion())
            cells = m_cells; // the same table again: its cells are known
        else
            cells = Document::cells(t);
        if (cell < 1 || cell > int(cells.size()))
            fail(QStringLiteral("第 %1 个表格中没有第 %2 个单元格").arg(table).arg(cell));
        setCell(t, std::move(cells), size_t(cell - 1));
    });
}

bool Session::WDInsText2NextCell(int step, const QString &text)
{
    return run("WDInsText2NextCell", [&] {
        Document &d = doc();
        // A negative step moves back through the table; it only fails once it would go before the
        // first cell.
        const qint64 target = qint64(locateCell()) + step;
        if (target < 0)
            fail(QStringLiteral("插入点不能移到表格之前"));
        // Callers step over a few label cells; a step beyond the range of the
        // callers' integers would only grow the table without end.
        if (step > 32767)
            fail(QStringLiteral("插入点移动的单元格数过大"));
        // Past the last cell the table grows by rows like its last one.
        if (target >= qint64(m_cells.size())) {
            std::vector<pugi::xml_node> cells = m_cells;
            while (target >= qint64(cells.size())) {
                const size_t before = cells.size();
                d.addRow(m_table);
                cells = Document::cells(m_table);
                if (cells.size() <= before)
                    fail(QStringLiteral("表格无法添加行"));
            }
            setCell(m_table, std::move(cells), size_t(target));
        } else {
            m_cellIndex = size_t(target);
            m_cell = m_cells[m_cellIndex];
        }
        // Empty text only moves the cursor.
        if (!text.isEmpty())
            d.setCellText(m_cell, text);
    });
}

bool Session::WDInsText2Cell(int table, int cell, const QString &text)
{
    // A failed goto returns false with its own error already in m_lastError.
    if (!WDGotoCell(table, cell))
        return false;
    return run("WDInsText2Cell", [&] {
        if (!text.isEmpty())
            doc().setCellText(m_cell, text);
    });
}

bool Session::WDTypeText(const QString &text)
{
    return run("WDTypeText", [&] {
        Document &d = doc();
        // Empty text is a no-op, but an open OOXML document is still required, since doc() runs
        // first.
        if (text.isEmpty())
            return;
        if (m_cursor == Cursor::Cell) {
            d.typeIntoCell(m_cells[locateCell()], text);
        } else if (m_cursor == Cursor::Bookmark) {
            d.typeAtBookmark(m_bookmark, text);
        } else {
            fail(QStringLiteral("没有插入点（请先定位到单元格或书签）"));
        }
    });
}

bool Session::WDCopyBK(const QString &bookmark)
{
    // The fragment stays in the session until the next copy or drop, so it can be pasted more than
    // once.
    return run("WDCopyBK", [&] { m_clip = doc().copyBookmark(bookmark); });
}

bool Session::WDCopyTable(int table)
{
    return run("WDCopyTable", [&] { m_clip = doc().copyTable(table); });
}

bool Session::WDPaste2BK(const QString &bookmark)
{
    return run("WDPaste2BK", [&] { doc().paste(m_clip, bookmark); });
}

bool Session::WDInsText2BK(const QString &bookmark, const QString &text)
{
    return run("WDInsText2BK", [&] { doc().setBookmarkText(bookmark, text); });
}

QString Session::convertToDocx(const QString &path, const QString &dir)
{
    // The copy lies in a folder of its own: named like the output (a text
    // file called .docx), it would be converted onto itself.
    const QString in = dir + QStringLiteral("/in");
    // The copy is named source with the extension sniffed from its content, so the converter reads
    // it as that format.
    const QString copy = in + QStringLiteral("/source.") + sniffExtension(path);
    if (!QDir().mkpath(in) || !QFile::copy(path, copy))
        fail(QStringLiteral("无法复制文档 %1").arg(path));
    try {
        return office::convert(copy, QStringLiteral("docx"), dir);
    } catch (const Failure &f) {
        // Told with the user's file name, not our copy's.
        QString text = f.text();
        // Every occurrence of the copy's name in the message is replaced by the user's file name.
        fail(text.replace(QFileInfo(copy).fileName(), QFileInfo(path).fileName()));
    }
}

bool Session::WDInsFile2BK(const QString &bookmark, const QString &path)
{
    return run("WDInsFile2BK", [&] {
        Document &d = doc();
        // The bookmark and the file are checked before any conversion starts; an empty file is
        // refused as well.
        if (!d.hasBookmark(bookmark))
            fail(QStringLiteral("文档中没有书签“%1”").arg(bookmark));
        if (!QFileInfo(path).isFile())
            fail(QStringLiteral("文件不存在：%1").arg(path));
        if (QFileInfo(path).size() == 0)
            fail(QStringLiteral("文档 %1 是空文件，无法插入").arg(QFileInfo(path).fileName()));
        std::unique_ptr<Document> other;
        if (Package::isOoxml(path)) {
            other = Document::open(path, m_limits);
        } else {
            // Another format (a binary .doc, for one): LibreOffice makes it
            // OOXML, and the result passes the same checks.
            osfiles::WorkFolder dir;
            if (!dir.isValid())
                fail(QStringLiteral("无法建立临时文件夹"));
            other = Document::open(convertToDocx(path, dir.path()), m_limits);
        }
        d.insertDocument(bookmark, *other);
    });
}

bool Session::WDProtectDoc(const QString &password)
{
    return run("WDProtectDoc", [&] { doc().protect(password); });
}

bool Session::AddPicture(const QString &imagePath)
{
    return run("AddPicture", [&] {
        Document &d = doc();
        if (m_cursor == Cursor::Cell) {
            d.pictureInCell(m_cells[locateCell()], imagePath);
        } else if (m_cursor == Cursor::Bookmark) {
            d.pictureAtBookmark(m_bookmark, imagePath);
        } else {
            fail(QStringLiteral("没有插入点（请先定位到单元格或书签）"));
        }
    });
}

bool Session::WDInsPic(const QString &bookmark, const QString &imagePath)
{
    // Unlike AddPicture, this call neither uses nor moves the cursor.
    return run("WDInsPic", [&] { doc().pictureAtBookmark(bookmark, imagePath); });
}

bool Session::WDbookMark(const QString &name)
{
    bool found = false;
    // The result is false both when the bookmark is missing and when the call fails; m_lastError
    // tells the two apart.
    run("WDbookMark", [&] { found = doc().hasBookmark(name); });
    return found;
}

} // namespace word
