#pragma once
// The readable sources of the shipped Word templates (install/templates/*.txt)
// and their parser. The packer turns a source into a .docx; the tests read the
// same source to know which cells of each table are value cells.
//
// A source is a list of lines; "#" starts a comment line. Block lines:
//   protect              the file ships protected with the template password
//   textwidth MM         a narrower text (the binding margin stays 27 mm)
//   title TEXT           cover title          subtitle TEXT   centred cover line
//   h1 TEXT              chapter heading      h2 TEXT         sub-heading
//   p TEXT               body paragraph       center TEXT     centred line
//   right TEXT           right-aligned line   box TEXT        bordered body paragraph
//   blank                empty body paragraph page            the next block starts a page
//   table [bookmark=NAME] [page]   a table up to "end"; NAME spans exactly the
//                        table; "page" puts the page break inside the table
//   | W text | W text |  a row (in a table); W is the cell's width in mm;
//                        "h=NN" before the first "|" gives the row's least height
//   end                  ends the table
// In TEXT, {name} is an empty bookmark, {<name} and {>name} start and end one;
// in a cell, "//" starts another paragraph, a leading "=" marks a value cell
// (the text after it is the blank form's); a paragraph of a cell that begins
// with "~" is a left-aligned label, with "^" body text, with ">" right-aligned.

#include <QList>
#include <QString>
#include <QStringList>

namespace templates {

struct Inline
{
    enum class Kind { Text, BookmarkStart, BookmarkEnd };
    Kind kind = Kind::Text;
    QString text; // the text, or the bookmark's name
};

struct Paragraph
{
    QString style; // Title, Subtitle, Heading1, Heading2, BodyText, Center, Right, Box, Label, LabelLeft, Value
    QList<Inline> content;
    bool pageBreakBefore = false;
    QString plainText() const;
};

struct Cell
{
    double widthMm = 0;
    bool value = false;
    QList<Paragraph> paragraphs;
};

struct Row
{
    double minHeightMm = 0;
    QList<Cell> cells;
};

struct Table
{
    QString bookmark;
    bool pageBreak = false;
    QList<Row> rows;
    // The cells in the engine's cursor order (along a row, then row after row).
    QList<const Cell *> cursorCells() const;
};

struct Block
{
    bool isTable = false;
    Paragraph paragraph;
    Table table;
};

struct Source
{
    QString name;
    bool protect = false;
    double textWidthMm = 170;
    QList<Block> blocks;
    QList<const Table *> tables() const;
    QStringList bookmarks() const;
};

// Parses a source; on failure returns false and says where in error.
bool parse(const QString &text, Source *out, QString *error);
bool parseFile(const QString &path, Source *out, QString *error);

} // namespace templates
