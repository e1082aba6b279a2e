/*
 * Turns the line-based template source into a Source tree of blocks, tables, rows, cells,
 * paragraphs and inline runs. parse reads one line at a time, carrying an open table and a pending
 * page break between lines, handing row cells to parseCell and text to parseInline. After the last
 * line, parse checks that every bookmark starts once and ends once, comparing names without regard
 * to case. parseFile loads the file as UTF-8, takes the Source's name from the file name and puts
 * the path before any error. The accessors return pointers into the Source's own lists, valid only
 * while those lists stay unchanged.
 */
#include "tools/templater/templatesource.h"

#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <QSet>

namespace templates {

namespace {

// Splits a text into runs and bookmark marks.
bool parseInline(const QString &text, QList<Inline> *out, QString *error)
{
    // {name} gives a start directly followed by an end, {<name} a start and {>name} an end. A name
    // begins with a letter or underscore, and braces that do not fit this pattern stay as text.
    static const QRegularExpression mark(QStringLiteral("\\{([<>]?)([A-Za-z_][A-Za-z0-9_]*)\\}"));
    qsizetype at = 0;
    // Text between marks becomes Text runs: "Name: {<n}x{>n}." gives Text "Name: ", start n, Text
    // "x", end n, Text ".". Runs are appended to out, which is not cleared.
    auto it = mark.globalMatch(text);
    while (it.hasNext()) {
        const auto m = it.next();
        if (m.capturedStart() > at)
            out->append({Inline::Kind::Text, text.mid(at, m.capturedStart() - at)});
        const QString kind = m.captured(1);
        const QString name = m.captured(2);
        if (kind != QLatin1String(">"))
            out->append({Inline::Kind::BookmarkStart, name});
        if (kind != QLatin1String("<"))
            out->append({Inline::Kind::BookmarkEnd, name});
        at = m.capturedEnd();
    }
    if (at < text.size())
        out->append({Inline::Kind::Text, text.mid(at)});
    if (text.contains(QLatin1Char('{')) && out->isEmpty()) {
        *error = QStringLiteral("bad bookmark mark");
        return false;
    }
    return true;
}

bool parseCell(const QString &raw, Cell *cell, QString *error)
{
    // The width is digits with an optional decimal part, followed by a space or the end: "25.5
    // Name" gives 25.5 mm, while "25mm Name" does not match and fails.
    static const QRegularExpression widthRe(QStringLiteral("^\\s*([0-9]+(?:\\.[0-9]+)?)(?:\\s+|$)"));
    const auto m = widthRe.match(raw);
    if (!m.hasMatch()) {
        *error = QStringLiteral("a cell must begin with its width in mm");
        return false;
    }
    cell->widthMm = m.captured(1).toDouble();
    QString text = raw.mid(m.capturedEnd()).trimmed();
    // A value cell's '=' is recognised only directly after the width and its spaces.
    if (text.startsWith(QLatin1Char('='))) {
        cell->value = true;
        text = text.mid(1);
    }
    // Splitting on "//" always gives at least one piece, so every cell gets at least one
    // paragraph, possibly empty. For example, "30 =~Name//" yields a LabelLeft "Name" and an empty
    // Value paragraph.
    const QStringList paras = text.split(QStringLiteral("//"));
    for (QString pt : paras) {
        pt = pt.trimmed();
        Paragraph p;
        // A value cell that shows a label on the blank form is set as a label.
        p.style = cell->value && pt.isEmpty() ? QStringLiteral("Value") : QStringLiteral("Label");
        static const QHash<QChar, QString> marks = {{QLatin1Char('~'), QStringLiteral("LabelLeft")},
                                                    {QLatin1Char('^'), QStringLiteral("BodyText")},
                                                    {QLatin1Char('>'), QStringLiteral("Right")}};
        // Only the first character of a non-empty piece is tested as a style mark, and it is
        // removed before inline parsing.
        if (!pt.isEmpty() && marks.contains(pt.front())) {
            p.style = marks.value(pt.front());
            pt = pt.mid(1);
        }
        if (!parseInline(pt, &p.content, error))
            return false;
        cell->paragraphs.append(p);
    }
    return true;
}

} // namespace

// Only Text runs are joined, so bookmark marks leave nothing in the result.
QString Paragraph::plainText() const
{
    QString s;
    for (const Inline &i : content)
        if (i.kind == Inline::Kind::Text)
            s += i.text;
    return s;
}

// The pointers point into this Table's own rows and stay valid only while those lists are not
// changed.
QList<const Cell *> Table::cursorCells() const
{
    QList<const Cell *> cells;
    for (const Row &r : rows)
        for (const Cell &c : r.cells)
            cells.append(&c);
    return cells;
}

// Tables come in document order, as pointers into blocks.
QList<const Table *> Source::tables() const
{
    QList<const Table *> t;
    for (const Block &b : blocks)
        if (b.isTable)
            t.append(&b.table);
    return t;
}

// Only starts are listed, plus each table's bookmark, in document order and spelled as written.
QStringList Source::bookmarks() const
{
    QStringList names;
    auto add = [&](const Paragraph &p) {
        for (const Inline &i : p.content)
            if (i.kind == Inline::Kind::BookmarkStart)
                names.append(i.text);
    };
    for (const Block &b : blocks) {
        if (!b.isTable) {
            add(b.paragraph);
            continue;
        }
        if (!b.table.bookmark.isEmpty())
            names.append(b.table.bookmark);
        for (const Row &r : b.table.rows)
            for (const Cell &c : r.cells)
                for (const Paragraph &p : c.paragraphs)
                    add(p);
    }
    return names;
}

bool parse(const QString &text, Source *out, QString *error)
{
    // Maps source words to paragraph style ids. "blank" with no text after it gives an empty
    // BodyText paragraph.
    static const QHash<QString, QString> styles = {
        {QStringLiteral("title"), QStringLiteral("Title")},    {QStringLiteral("subtitle"), QStringLiteral("Subtitle")},
        {QStringLiteral("h1"), QStringLiteral("Heading1")},    {QStringLiteral("h2"), QStringLiteral("Heading2")},
        {QStringLiteral("p"), QStringLiteral("BodyText")},     {QStringLiteral("center"), QStringLiteral("Center")},
        {QStringLiteral("right"), QStringLiteral("Right")},    {QStringLiteral("box"), QStringLiteral("Box")},
        {QStringLiteral("blank"), QStringLiteral("BodyText")},
    };
    const QStringList lines = text.split(QLatin1Char('\n'));
    bool inTable = false;
    bool nextPage = false;
    Block table;
    for (int n = 0; n < lines.size(); ++n) {
        // Lines are trimmed first, so indentation is free. Empty and '#' lines are skipped even
        // inside a table.
        const QString line = lines.at(n).trimmed();
        // n counts from zero, so messages add one to give the file's line number.
        auto fail = [&](const QString &why) {
            *error = QStringLiteral("line %1: %2").arg(n + 1).arg(why);
            return false;
        };
        if (line.isEmpty() || line.startsWith(QLatin1Char('#')))
            continue;
        // The first word picks the line's kind; rest is everything after the first space, trimmed.
        const qsizetype sp = line.indexOf(QLatin1Char(' '));
        const QString word = sp < 0 ? line : line.left(sp);
        const QString rest = sp < 0 ? QString() : line.mid(sp + 1).trimmed();
        if (inTable) {
            // Only the first word is compared, so "end" followed by more text also closes the
            // table.
            if (word == QLatin1String("end")) {
                if (table.table.rows.isEmpty())
                    return fail(QStringLiteral("a table without rows"));
                out->blocks.append(table);
                inTable = false;
                continue;
            }
            // Text before the first bar holds row options, and the text between the first and the
            // final bar is split into cells. For example, "h=12 | 20 Name | 40 = |" gives a least
            // height of 12 mm and the cells " 20 Name " and " 40 = ".
            const qsizetype bar = line.indexOf(QLatin1Char('|'));
            if (bar < 0 || !line.endsWith(QLatin1Char('|')))
                return fail(QStringLiteral("a row is written between bars"));
            Row row;
            const QString opts = line.left(bar).trimmed();
            // A non-numeric value after "h=" reads as 0, which the writer treats as no height
            // given.
            if (opts.startsWith(QLatin1String("h=")))
                row.minHeightMm = opts.mid(2).toDouble();
            else if (!opts.isEmpty())
                return fail(QStringLiteral("unknown row option ") + opts);
            const QStringList cells = line.mid(bar + 1, line.size() - bar - 2).split(QLatin1Char('|'));
            for (const QString &c : cells) {
                Cell cell;
                QString why;
                if (!parseCell(c, &cell, &why))
                    return fail(why);
                row.cells.append(cell);
            }
            table.table.rows.append(row);
            continue;
        }
        // Any text after protect or page is ignored.
        if (word == QLatin1String("protect")) {
            out->protect = true;
        } else if (word == QLatin1String("textwidth")) {
            // A missing or non-numeric width reads as 0 and so fails the range check.
            out->textWidthMm = rest.toDouble();
            if (out->textWidthMm < 100 || out->textWidthMm > 170)
                return fail(QStringLiteral("text width out of range"));
        } else if (word == QLatin1String("page")) {
            // The flag is consumed by the next table or paragraph. Two page lines in a row act as
            // one, and a page line with no block after it has no effect.
            nextPage = true;
        } else if (word == QLatin1String("table")) {
            table = Block();
            table.isTable = true;
            for (const QString &o : rest.split(QLatin1Char(' '), Qt::SkipEmptyParts)) {
                if (o.startsWith(QLatin1String("bookmark=")))
                    table.table.bookmark = o.mid(9);
                else if (o == QLatin1String("page"))
                    table.table.pageBreak = true;
                else
                    return fail(QStringLiteral("unknown table option ") + o);
            }
            // The "page" option and a preceding page line give the same single break.
            if (nextPage)
                table.table.pageBreak = true;
            nextPage = false;
            inTable = true;
        } else if (styles.contains(word)) {
            Block b;
            b.paragraph.style = styles.value(word);
            b.paragraph.pageBreakBefore = nextPage;
            nextPage = false;
            QString why;
            if (!parseInline(rest, &b.paragraph.content, &why))
                return fail(why);
            out->blocks.append(b);
        } else {
            return fail(QStringLiteral("unknown line ") + word);
        }
    }
    if (inTable) {
        *error = QStringLiteral("a table without end");
        return false;
    }
    // Every bookmark starts and ends once.
    QSet<QString> started, ended;
    // Names are lowered, so "Name" and "name" count as one bookmark; the writer numbers bookmarks
    // under the same rule.
    auto once = [](QSet<QString> &set, const QString &name) {
        if (set.contains(name.toLower()))
            return false;
        set.insert(name.toLower());
        return true;
    };
    auto check = [&](const Paragraph &p) {
        for (const Inline &i : p.content) {
            if (i.kind == Inline::Kind::BookmarkStart && !once(started, i.text))
                return false;
            if (i.kind == Inline::Kind::BookmarkEnd && !once(ended, i.text))
                return false;
        }
        return true;
    };
    for (const Block &b : out->blocks) {
        // Placing check(p) before && ok makes every cell paragraph's names still get recorded
        // after an earlier repeat. A table's own bookmark must not appear anywhere else.
        bool ok = b.isTable ? true : check(b.paragraph);
        if (b.isTable) {
            if (!b.table.bookmark.isEmpty())
                ok = once(started, b.table.bookmark) && once(ended, b.table.bookmark);
            for (const Row &r : b.table.rows)
                for (const Cell &c : r.cells)
                    for (const Paragraph &p : c.paragraphs)
                        ok = check(p) && ok;
        }
        if (!ok) {
            *error = QStringLiteral("a bookmark is named twice");
            return false;
        }
    }
    // Once each name starts at most once and ends at most once, equal sets mean every start has an
    // end. The order of a start and its end is not compared.
    if (started != ended) {
        *error = QStringLiteral("a bookmark starts without end or ends without start");
        return false;
    }
    return true;
}

bool parseFile(const QString &path, Source *out, QString *error)
{
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly)) {
        *error = path + QStringLiteral(": ") + f.errorString();
        return false;
    }
    // completeBaseName drops only the last suffix: "BK1.txt" gives "BK1" and "a.b.txt" gives
    // "a.b".
    out->name = QFileInfo(path).completeBaseName();
    QString why;
    // parse's messages already name the line, and the path is put in front of them.
    if (!parse(QString::fromUtf8(f.readAll()), out, &why)) {
        *error = path + QStringLiteral(": ") + why;
        return false;
    }
    return true;
}

} // namespace templates
