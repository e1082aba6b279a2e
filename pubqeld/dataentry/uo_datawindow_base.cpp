#include "pubqeld/dataentry/uo_datawindow_base.h"
#include "platform/core/text.h"

#include "platform/core/globals.h"
#include "platform/core/logging.h"
#include "platform/core/runtime.h"
#include "platform/core/units.h"
#include "platform/datawindow/control/dwcelleditor.h"
#include "platform/datawindow/control/dwkeys.h"
#include "platform/db/transaction.h"
#include "platform/ui/keys.h"
#include "platform/ui/window.h"
#include "pubqeld/codehelp/codetranslate.h"
#include "pubqeld/codehelp/pageorder.h"
#include "pubqeld/codehelp/uo_helpsle_base.h"
#include "pubqeld/codehelp/w_helptree_base.h"
#include "pubqeld/dataentry/typedtext.h"
#include "pubqeld/dataentry/w_datawindow_base.h"
#include "pubqeld/services/messageroute.h"
#include "pubqeld/services/textfunctions.h"

#include <QApplication>
#include <QEvent>
#include <QLocale>
#include <QScrollBar>

#include <utility>

namespace dataentry {

namespace {

// Whether the keys of its window go to a field of the control (its cell's
// editor; a code field writes its own prompt). The control itself holding
// them for no cell (parked after a click on a read-only cell, or a coded
// column current) is no field. A box or the wait window only borrows them:
// the window's own focus field is asked, not the application's.
bool holdsKeys(const dw::DataWindow *dw)
{
    const QWidget *f = dw->window()->focusWidget();
    return f && dw->isAncestorOf(f) && !(f == dw && dw->keysForNoCell());
}

// The required colour RGB(200,231,255) as the runtime's colour value.
constexpr long kRequiredColor = 16771016;

using text::trimBlanks;

// Letters a to z become A to Z; nothing else changes; null stays null.
QString upperAscii(const QString &s)
{
    if (s.isNull())
        return s;
    QString out = s;
    for (QChar &c : out)
        if (c >= u'a' && c <= u'z')
            c = QChar(c.unicode() - 32);
    return out;
}

int order(const QString &s)
{
    return codehelp::orderNumber(s);
}

int describedInt(const QString &answer)
{
    bool ok = false;
    const int v = answer.trimmed().toInt(&ok);
    return ok ? v : 0;
}

// The plain text of a number, readable again by the expression language (no
// exponent, no trailing zeros, every digit the double needs).
QString plainNumber(double d)
{
    return QString::number(d, 'f', QLocale::FloatingPointShortest);
}

// A text constant of the expression language: the value between apostrophes,
// with the tilde escape for the apostrophe and the tilde itself.
QString textConstant(const QString &v)
{
    QString out = v;
    out.replace(u'~', QStringLiteral("~~"));
    out.replace(u'\'', QStringLiteral("~'"));
    return QLatin1Char('\'') + out + QLatin1Char('\'');
}

bool isBlank(const QString &v)
{
    return v.isNull() || trimBlanks(v).isEmpty();
}

bool isTextType(dw::ColumnType t)
{
    return t == dw::ColumnType::String;
}

// The year suffix may only be digits (or empty): it becomes part of a table name.
bool plainYear(const QString &year)
{
    for (QChar c : year)
        if (!c.isDigit() || c.unicode() > 127)
            return false;
    return true;
}

} // namespace

// --- The variables and the record --------------------------------------------------------

EntryDataWindow::EntryDataWindow(Variant variant, QWidget *parent) : dw::DataWindow(parent), m_variant(variant)
{
    // The keys parked on the control itself (a click on a read-only cell, a
    // refusal naming the control) name no field; when its cell's editor takes
    // them back without a change of item (a box over the parked control
    // closing), the control's getfocus has run already: the strip names the
    // cell again here.
    connect(qApp, &QApplication::focusChanged, this, [this](QWidget *, QWidget *now) {
        if (!now || now->window() != window())
            return;
        if (now == this) {
            m_keysOnSelf = true;
        } else if (std::exchange(m_keysOnSelf, false) && isAncestorOf(now)) {
            promptCurrentColumn();
        }
    });
}

void EntryDataWindow::of_normalizecolumn(int col)
{
    stru_column &r = istr_column[col];
    const auto orDefault = [](QString &field, const QString &def, bool upper) {
        if (field.isNull())
            field = def;
        else
            field = upper ? upperAscii(trimBlanks(field)) : trimBlanks(field);
    };
    const auto flag = [](QString &field) {
        if (field.isNull())
            field = QStringLiteral("N");
    };
    r.cname = upperAscii(trimBlanks(r.cname));
    r.ccname = upperAscii(trimBlanks(r.ccname));
    r.colname = upperAscii(trimBlanks(r.colname));
    orDefault(r.width, QStringLiteral("1"), false);
    orDefault(r.dec, QStringLiteral("0"), false);
    flag(r.ispkey);
    orDefault(r.fktable, QStringLiteral(""), true);
    orDefault(r.initvalue, QStringLiteral(""), false);
    orDefault(r.valuerange, QStringLiteral(""), false);
    orDefault(r.arroworder, QStringLiteral("0"), false);
    orDefault(r.taborder, QStringLiteral("0"), false);
    flag(r.nullvaild);
    flag(r.inquevaild);
    flag(r.rettxt);
    flag(r.onlyread);
    flag(r.ime);
    orDefault(r.prompt, QStringLiteral(""), false);
    orDefault(r.dpcname, QStringLiteral(""), false);
    flag(r.isname);
    flag(r.nospace);
}

// --- Set-up ----------------------------------------------------------------------------

void EntryDataWindow::fetchDictionaryRow(int col, const QString &dbName)
{
    // The base variant reads the year's dictionary, the grid variant the base
    // table. The column's name is bound, never pasted into the statement.
    const QString year = m_variant == Variant::Base ? gs_year.trimmed() : QString();
    if (!gtr_work || !plainYear(year))
        return;
    const QString sql =
        QStringLiteral(" select LL_CNAME,LL_CCNAME,LL_ORATYPE,LL_ADPTYPE,LL_WIDTH,LL_DEC,LL_ISPKEY,LL_FKTABLE,"
                       "        LL_INITVALUE,LL_VALUERANGE,LL_ARROWORDER,LL_TABORDER,LL_NULLVAILD,LL_INQUEVAILD,"
                       "        LL_RETTXT,LL_ONLYREAD,LL_IME,LL_PROMPT,LL_DPCNAME,LL_ISNAME,LL_NOSPACE"
                       " from TB_LL_COLLIST%1"
                       " where upper(rtrim(ltrim(bl_tname)) || '.' || rtrim(ltrim(ll_cname))) = ?")
            .arg(year);
    DynamicStagingArea cursor;
    if (cursor.prepare(sql, gtr_work) != 0 || cursor.open({dbName.toUpper()}) != 0)
        return;
    QVariantList v;
    if (cursor.fetch(v) == 0 && v.size() >= 21) {
        const auto text = [&](int i) { return v.at(i).isNull() ? QString() : v.at(i).toString(); };
        stru_column &r = istr_column[col];
        r.cname = text(0);
        r.ccname = text(1);
        r.oratype = text(2);
        r.adptype = text(3);
        r.width = text(4);
        r.dec = text(5);
        r.ispkey = text(6);
        r.fktable = text(7);
        r.initvalue = text(8);
        r.valuerange = text(9);
        r.arroworder = text(10);
        r.taborder = text(11);
        r.nullvaild = text(12);
        r.inquevaild = text(13);
        r.rettxt = text(14);
        r.onlyread = text(15);
        r.ime = text(16);
        r.prompt = text(17);
        r.dpcname = text(18);
        r.isname = text(19);
        r.nospace = text(20);
    }
    cursor.close();
}

void EntryDataWindow::of_initcolumns(w_datawindow_base *host)
{
    iw_host = requireObject(host, "iw_host");
    idw_prompt = host->idw_prompt;
    ii_colcount = describedInt(describe(QStringLiteral("DataWindow.Column.Count")));
    const bool base = m_variant == Variant::Base;
    for (int i = 1; i <= ii_colcount; ++i) {
        const QString name = describe(QStringLiteral("#%1.Name").arg(i)).trimmed();
        istr_column.store(i).colname = name;
        const QString dbName = describe(name + QStringLiteral(".dbName"));
        fetchDictionaryRow(i, dbName);
        of_normalizecolumn(i);
        // A column the object hides (the other page's text of a shared row)
        // is out of the page's orders and of its row check.
        const bool hidden = describe(name + QStringLiteral(".Visible")).trimmed() == u"0";
        if (hidden) {
            istr_column[i].taborder = QStringLiteral("0");
            istr_column[i].arroworder = QStringLiteral("0");
            m_hiddenColumns.insert(i);
        } else {
            m_hiddenColumns.remove(i);
        }
        const stru_column &r = istr_column[i];

        modify(name + QStringLiteral(".TabSequence=") + r.taborder);
        if (upperAscii(r.onlyread) == u"Y")
            modify(name + QStringLiteral(".TabSequence=0"));
        modify(name + QStringLiteral(".Initial='") + r.initvalue + QLatin1Char('\''));
        const QString type = upperAscii(r.adptype);
        if (base && !r.adptype.isNull() && type != u"NUMERIC") {
            modify(name + QStringLiteral(".Edit.FocusRectangle=Yes"));
            modify(name + QStringLiteral(".Edit.NilIsNull=Yes"));
        }
        if (type == u"DATE") {
            modify(name + QStringLiteral(".Format='yyyy.mm'"));
            modify(name + QStringLiteral(".Edit.Format='yyyy.mm'"));
            modify(name + QStringLiteral(".EditMask.Mask='yyyy.mm'"));
            modify(name + QStringLiteral(".EditMask.UseFormat=Yes"));
            if (base)
                modify(name + QStringLiteral(".ValidationMsg='日期填写格式为:YYYY.MM.DD(如2001.10.18)'"));
        }
        if (!trimBlanks(r.valuerange).isEmpty())
            modify(name + QStringLiteral(".Validation='") + r.valuerange + QLatin1Char('\''));
        if (!base)
            continue;
        if (r.nullvaild == u"Y")
            modify(name + QStringLiteral(".Background.Color=%1").arg(kRequiredColor));
        if (trimBlanks(r.fktable).isEmpty()) {
            istr_column[i].helpsle = nullptr;
            continue;
        }
        modify(name + QStringLiteral(".TabSequence=0"));
        openHelper(i, name);
    }
    if (base)
        placeHelpers();
}

void EntryDataWindow::openHelper(int col, const QString &columnName)
{
    auto *helper = new uo_helpsle_base;
    istr_column[col].helpsle = helper;
    const int x = describedInt(describe(columnName + QStringLiteral(".x")));
    const int y = describedInt(describe(columnName + QStringLiteral(".y")));
    const int w = describedInt(describe(columnName + QStringLiteral(".width")));
    const int h = describedInt(describe(columnName + QStringLiteral(".height")));
    helper->Resize(w, h);
    helper->ii_column = col;
    helper->idw_host = static_cast<uo_datawindow_base *>(this);
    // The helper is a control of the page, above the DataWindow; it follows
    // the column's cell when the DataWindow scrolls (placeHelpers).
    QWidget *window = iw_host.data();
    const QPoint origin = parentWidget() ? pos() : QPoint();
    helper->openUserObject(window, QStringLiteral("sel_") + columnName, x + units::pixelsToX(origin.x()) + 10,
                           y + units::pixelsToY(origin.y()) + 10);
    const stru_column &r = istr_column[col];
    if (r.nullvaild == u"Y")
        helper->setBackColor(kRequiredColor);
    helper->raise();
    // Hidden with the keys (its cell scrolled away, the rows retrieved
    // again), the edit leaves them to this DataWindow.
    ui::keys::setHeir(helper, this);
    helper->setDisplayOnly(r.onlyread == u"Y");
    // A read-only code shows as a read-only cell does: plain text on the
    // cell's background.
    if (r.onlyread == u"Y")
        helper->setBackColor(cellBackground(columnName));
    if (!m_placing) {
        m_placing = true;
        for (QObject *o : {static_cast<QObject *>(this), static_cast<QObject *>(viewport())})
            o->installEventFilter(this);
        // Scrolling and a change of the current row place them through
        // cellsPlaced(), once the row is in sight: on the row change itself
        // the new row's cells may still lie outside the view, which hid the
        // helpers only to show them again after the scroll.
        const auto place = [this] { placeHelpers(); };
        connect(dataStore(), &dw::DataStore::rowsReset, this, place);
        connect(dataStore(), &dw::DataStore::propertyChanged, this, place);
    }
}

long EntryDataWindow::cellBackground(const QString &columnName) const
{
    // The column's own colour, else the DataWindow's, else the palette's, as
    // the cells are painted.
    for (const QString &path : {columnName + QStringLiteral(".Background.Color"), QStringLiteral("DataWindow.Color")}) {
        const QString v = describe(path).trimmed();
        bool ok = false;
        const long c = v.section(QLatin1Char('~'), 0, 0).remove(QLatin1Char('"')).toLong(&ok);
        if (ok && !v.isEmpty() && v != u"!" && v != u"?")
            return c;
    }
    const QColor base = palette().color(QPalette::Base);
    return long(base.red()) + 256L * base.green() + 65536L * base.blue();
}

void EntryDataWindow::placeHelpers()
{
    for (int i = 1; i <= istr_column.size(); ++i) {
        uo_helpsle_base *helper = istr_column[i].helpsle;
        QWidget *parent = helper ? helper->parentWidget() : nullptr;
        if (!parent || !(parent == viewport() || parent->isAncestorOf(viewport())))
            continue;
        if (m_hiddenColumns.contains(i)) {
            helper->setVisible(false);
            continue;
        }
        const int c = dataStore()->columnIndex(istr_column[i].colname);
        const QRect cell = cellRect(0, c);
        if (!cell.isValid())
            continue;
        // Over the cell of the current row, wherever the DataWindow lies on
        // the page; hidden while the cell is scrolled out of sight.
        const QPoint topLeft = parent == viewport() ? cell.topLeft() : viewport()->mapTo(parent, cell.topLeft());
        // As tall as the edit's font needs, even over a lower cell.
        helper->setGeometry(dw::editorRect(QRect(topLeft, cell.size()), helper));
        const bool shown = viewport()->rect().contains(cell.center()) && (parent == viewport() || isVisibleTo(parent));
        helper->setVisible(shown);
        helper->raise();
    }
}

void EntryDataWindow::cellsPlaced()
{
    if (m_placing)
        placeHelpers();
}

bool EntryDataWindow::eventFilter(QObject *watched, QEvent *e)
{
    if (m_placing && (watched == this || watched == viewport())) {
        switch (e->type()) {
        case QEvent::Move:
        case QEvent::Resize:
        case QEvent::Show:
        case QEvent::Hide:
            placeHelpers();
            break;
        default:
            break;
        }
    }
    return dw::DataWindow::eventFilter(watched, e);
}

bool EntryDataWindow::helperAlive(const stru_column &r)
{
    return !r.helpsle.isNull();
}

// --- Row checks ---------------------------------------------------------------------------

QString EntryDataWindow::of_getitemtext(int row, int col, const QString &dbtype) const
{
    const QString t = upperAscii(dbtype);
    if (t == u"DATE") {
        const QDate d = getItemDate(row, col);
        if (d.isNull())
            return QString();
        return QStringLiteral("%1.%2").arg(d.year(), 4, 10, QLatin1Char('0')).arg(d.month(), 2, 10, QLatin1Char('0'));
    }
    // The grid variant reads VARCHAR2 and FLOAT like the base variant: read
    // as empty they would fail every required check.
    if (t == u"CHAR" || t == u"VARCHAR" || t == u"VARCHAR2")
        return trimBlanks(getItemString(row, col));
    if (t == u"NUMBER" || t == u"NUMERIC" || t == u"FLOAT") {
        const std::optional<double> n = getItemNumber(row, col);
        return n ? plainNumber(*n) : QString();
    }
    return QStringLiteral("");
}

void EntryDataWindow::focusColumn(int i, const QString &value)
{
    setFocusToControl();
    setColumn(i);
    // The whole text of the cell, blanks around the value included: what is
    // selected is what the user replaces.
    selectText(1, value.isNull() ? 0 : int(getText().size()));
}

std::optional<bool> EntryDataWindow::repeatedElsewhere(int column, int row, const QString &v, bool numeric) const
{
    // What the search expression (trim(upper(column)) = 'V' for texts, column = v
    // for numbers) finds, compared directly: a year's base page holds every
    // project, and the save checks it each time. Other column types take the
    // expression.
    const dw::DataStore *ds = dataStore();
    const dw::ColumnType type = ds->columnType(column);
    const int n = rowCount();
    if (numeric) {
        if (type != dw::ColumnType::Number && type != dw::ColumnType::Decimal && type != dw::ColumnType::Long)
            return std::nullopt;
        bool ok = false;
        const double wanted = v.toDouble(&ok);
        if (!ok)
            return std::nullopt;
        for (int other = 1; other <= n; ++other)
            if (other != row)
                if (const std::optional<double> x = ds->getItemNumber(other, column); x && *x == wanted)
                    return true;
        return false;
    }
    if (type != dw::ColumnType::String)
        return std::nullopt;
    const QString wanted = v.toUpper();
    for (int other = 1; other <= n; ++other) {
        if (other == row)
            continue;
        const QVariant x = ds->getItem(other, column);
        if (!dw::isNull(x) && text::trimBlanks(x.toString().toUpper(), true, true) == wanted)
            return true;
    }
    return false;
}

int EntryDataWindow::of_checkrows()
{
    if (rowCount() == 0)
        return 0;
    // A text the column refuses stops the check here: the column's message
    // has been shown and the user's entry stays in the cell to be corrected.
    if (acceptText() < 0)
        return 1;
    const bool base = m_variant == Variant::Base;
    for (int i = 1; i <= ii_colcount; ++i) {
        const stru_column &r = istr_column[i];
        // Out of the tab order or read-only: not checked. A null in either
        // field (a record that was never normalised) leaves the column checked.
        const bool skip =
            !r.taborder.isNull() && !r.onlyread.isNull() && (order(r.taborder) <= 0 || r.onlyread == u"Y");
        if (skip)
            continue;
        // The clean-ups work on text columns and write back only a change, so
        // an untouched row does not turn into a modified one.
        const auto cleanUp = [&](QString (*fn)(const QString &)) {
            if (!isTextType(dataStore()->columnType(i)))
                return;
            const int row = getRow();
            const QString before = getItemString(row, i);
            const QString after = fn(before);
            if (after != before || after.isNull() != before.isNull())
                setItem(row, i, after.isNull() ? QVariant() : QVariant(after));
        };
        if (r.nospace == u"Y")
            cleanUp(uf_removespace);
        if (r.isname == u"Y")
            cleanUp(uf_normalname);
        const bool helper = base && helperAlive(r);
        if (helper && !trimBlanks(r.fktable).isEmpty())
            r.helpsle->modified();
        const QString v = of_getitemtext(getRow(), i, r.oratype);
        const bool blank = isBlank(v);
        if (helper && !trimBlanks(r.helpsle->Text()).isEmpty() && blank) {
            uf_messagebox(QLatin1Char('\'') + r.dpcname + QStringLiteral("'填写错误!"));
            if (helperAlive(r))
                ui::giveKeys(r.helpsle);
            return 1;
        }
        if (r.nullvaild == u"Y" && blank) {
            uf_messagebox(QLatin1Char('\'') + r.dpcname + QStringLiteral("''必须填写!"));
            if (helper && helperAlive(r))
                ui::giveKeys(r.helpsle);
            else
                focusColumn(i, v);
            return 1;
        }
        // A blank value is never a repeat: the grids keep many blank rows.
        if (r.inquevaild == u"Y" && !blank) {
            const bool numeric = base && (r.oratype == u"NUMBER" || r.oratype == u"NUMERIC" || r.oratype == u"FLOAT");
            const int c = getRow();
            std::optional<bool> repeated = repeatedElsewhere(i, c, v, numeric);
            if (!repeated) {
                const QString e = numeric
                                      ? r.colname + QLatin1Char('=') + v
                                      : QStringLiteral("trim(upper(%1)) = ").arg(r.colname) + textConstant(v.toUpper());
                const int n = rowCount();
                const int before = c >= 2 ? find(e, 1, c - 1) : 0;
                const int after = n >= c + 1 ? find(e, c + 1, n) : 0;
                repeated = before >= 1 || after >= 1;
            }
            if (*repeated) {
                uf_messagebox(QStringLiteral("数据库中已有相同的") + r.dpcname + QStringLiteral(":'") + v
                              + QStringLiteral("'!"));
                if (helper && !trimBlanks(r.fktable).isEmpty() && helperAlive(r))
                    ui::giveKeys(r.helpsle);
                else
                    focusColumn(i, v);
                return 1;
            }
        }
    }
    return 0;
}

// --- Keys and rows -------------------------------------------------------------------------

long EntryDataWindow::of_keynavigate(int key, int keyflags)
{
    const bool base = m_variant == Variant::Base;
    const int current = getColumn();
    // Shift+Tab goes back through the same order as Tab; any other key with
    // Shift or Control is left alone.
    const bool backTab = base && key == dwkeys::Tab && keyflags == dwkeys::ShiftFlag;
    if (keyflags != 0 && !backTab)
        return 0;
    QList<codehelp::OrderedColumn> orders;
    orders.reserve(ii_colcount);
    for (int j = 1; j <= ii_colcount; ++j)
        orders.append(
            {order(istr_column[j].taborder), order(istr_column[j].arroworder), istr_column[j].onlyread == u"Y"});
    // A current column outside the records (none, or a DataWindow never set
    // up) counts as one of order 0.
    const bool hasCurrent = current >= 1 && current <= istr_column.size();
    const auto focusTarget = [&](int target, bool dataWindowFirst) {
        const stru_column &t = istr_column[target];
        if (dataWindowFirst)
            setFocusToControl();
        if (base && helperAlive(t)) {
            ui::giveKeys(t.helpsle);
            return;
        }
        if (!dataWindowFirst)
            setFocusToControl();
        setColumn(t.colname);
    };

    // Tab on the base variant follows the page's one order with Enter, helpers
    // included (the control's own Tab would skip the coded columns and leave).
    if (key == dwkeys::Enter || (base && key == dwkeys::Tab)) {
        // Tab order 100 keeps the Enter key on the base variant.
        if (key == dwkeys::Enter && base && hasCurrent && order(istr_column[current].taborder) == 100)
            return 1;
        // The key takes the typed text first, as leaving the column would:
        // where the order comes back to the same column (a page with one typed
        // column) nothing else would accept it.
        if (acceptText() < 0)
            return 1;
        const int target = codehelp::nextInTabOrder(orders, hasCurrent ? current : 0, backTab, base);
        if (target == 0)
            return 1;
        focusTarget(target, true);
        return 1;
    }

    const bool up = key == dwkeys::Up || key == dwkeys::PageUp;
    const bool down = key == dwkeys::Down || key == dwkeys::PageDown;
    if (!base || (!up && !down))
        return 0;

    const QString style = describe(QStringLiteral("DataWindow.Processing")).trimmed();
    if (style == u"1") {
        if (of_checkrows() != 0)
            return 1;
        if (up)
            scrollPriorRow();
        else
            scrollNextRow();
        setColumn(current);
        return 0;
    }
    if (style != u"0")
        return 1;
    // Free-form: the arrow order, wrapping at both ends.
    const int target = codehelp::nextInArrowOrder(orders, hasCurrent ? current : 0, up);
    if (target == 0)
        return 1;
    focusTarget(target, false);
    return 1;
}

void EntryDataWindow::of_deleteallrows()
{
    const int n = rowCount();
    for (int row = n; row >= 1; --row)
        deleteRow(row);
}

// --- Events ----------------------------------------------------------------------------------

long EntryDataWindow::keydown(int key, int keyflags)
{
    const long r = of_keynavigate(key, keyflags);
    const long extended = dw::DataWindow::keydown(key, keyflags);
    return r != 0 ? r : extended;
}

long EntryDataWindow::dberror(qint64 sqldbcode, const QString &sqlerrtext, const QString &sqlsyntax, dw::Buffer buffer,
                              int row)
{
    uf_dberror(dataObject(), int(sqldbcode), sqlerrtext);
    dw::DataWindow::dberror(sqldbcode, sqlerrtext, sqlsyntax, buffer, row);
    return 1;
}

long EntryDataWindow::getfocus()
{
    itemfocuschanged(getRow(), getColumnName());
    return dw::DataWindow::getfocus();
}

void EntryDataWindow::promptCurrentColumn()
{
    const int col = getColumn();
    if (!idw_prompt || !holdsKeys(this) || col < 1 || col > istr_column.size())
        return;
    const stru_column &r = istr_column[col];
    showPrompt(idw_prompt, trimBlanks(r.prompt).isEmpty()
                               ? QStringLiteral("")
                               : QStringLiteral("【") + r.dpcname + QStringLiteral("】") + r.prompt);
}

long EntryDataWindow::itemfocuschanged(int row, const QString &dwo)
{
    const int col = getColumn();
    if (col >= 1 && col <= istr_column.size()) {
        const QString text = getText();
        const stru_column &r = istr_column[col];
        const bool date = !r.oratype.isNull() && upperAscii(trimBlanks(r.oratype)) == u"DATE";
        // Dates stored as the year 1900 stand for "not filled in".
        if (date && !text.isNull() && trimBlanks(text).left(4) == u"1900")
            setItem(getRow(), col, QVariant());
        if (m_variant == Variant::Table) {
            // Only a change is written back, so a cell the user merely passes
            // through stays unmodified.
            if (!date && trimBlanks(text) != text)
                setText(trimBlanks(text));
            selectText(1, int(getText().size()));
        }
        // The strip names the field that holds the keys: a row or column
        // changed from elsewhere (a project opened while the keys are in the
        // project list) is no field of the user's.
        promptCurrentColumn();
    }
    if (m_variant == Variant::Base)
        w_helptree_base::of_hidecurrent();
    return dw::DataWindow::itemfocuschanged(row, dwo);
}

long EntryDataWindow::itemchanged(int row, const QString &dwo, const QString &data)
{
    // A text the database or the printed form would change is refused here,
    // with a box naming the column; nothing of it is stored.
    const int col = dataStore()->columnIndex(dwo);
    if (col >= 1) {
        stru_column unnamed;
        unnamed.colname = dwo;
        const stru_column &r = col <= istr_column.size() ? istr_column[col] : unnamed;
        const QString fault = typedTextFault(r, data, dataStore()->textToValue(col, data));
        if (!fault.isNull()) {
            uf_messagebox(fault);
            m_typedRefused = true;
            return 1;
        }
    }
    return dw::DataWindow::itemchanged(row, dwo, data);
}

long EntryDataWindow::itemerror(int row, const QString &dwo, const QString &data)
{
    // The refusal of itemchanged has shown its own box: no second one.
    if (std::exchange(m_typedRefused, false))
        return 1;
    // 0: the value is refused and the user sees the column's validation
    // message (a silent refusal would leave the user guessing).
    return dw::DataWindow::itemerror(row, dwo, data);
}

long EntryDataWindow::other(qint64 wparam, qint64 lparam)
{
    const long extended = dw::DataWindow::other(wparam, lparam);
    return message.Number == 522 ? 1 : extended;
}

} // namespace dataentry

// --- uo_datawindow_base ---------------------------------------------------------------------

uo_datawindow_base::uo_datawindow_base(QWidget *parent) : dataentry::EntryDataWindow(Variant::Base, parent) {}

long uo_datawindow_base::rowfocuschanged(int currentRow)
{
    if (rowCount() != 0 && currentRow != 0) {
        for (int i = 1; i <= ii_colcount; ++i) {
            const stru_column &r = istr_column[i];
            if (dataentry::trimBlanks(r.fktable).isEmpty())
                continue;
            const QString code = getItemString(getRow(), i);
            const QString desc = dataentry::upperAscii(dataentry::trimBlanks(r.fktable)) == u"T_XK_MAJORCODE"
                                     ? uf_xkcodetochinese(code, gs_year, gtr_work)
                                     : uf_stcodetochinese(r.fktable, code, gs_year, gtr_work);
            requireObject(r.helpsle.data(), "helpsle")->setText(dataentry::trimBlanks(desc));
        }
        m_codesShown = true;
    }
    return dw::DataWindow::rowfocuschanged(currentRow);
}

long uo_datawindow_base::retrievestart()
{
    m_codesShown = false;
    return dw::DataWindow::retrievestart();
}

long uo_datawindow_base::retrieveend(int rowCount)
{
    // The retrieve's new current row has usually raised the row event already:
    // its codes are not looked up twice.
    if (!m_codesShown)
        rowfocuschanged(getRow());
    return dw::DataWindow::retrieveend(rowCount);
}

dw::DataWindow *uo_datawindow_base::hostDataWindow()
{
    return this;
}

int uo_datawindow_base::hostColumnCount() const
{
    return ii_colcount;
}

codehelp::HelpColumn uo_datawindow_base::hostColumn(int column) const
{
    const stru_column &r = istr_column[column];
    codehelp::HelpColumn c;
    c.cname = r.cname;
    c.dpcname = r.dpcname;
    c.colname = r.colname;
    c.fktable = r.fktable;
    c.taborder = r.taborder;
    c.arroworder = r.arroworder;
    c.nullvaild = r.nullvaild;
    c.prompt = r.prompt;
    c.onlyread = r.onlyread;
    c.helpsle = r.helpsle;
    return c;
}

int uo_datawindow_base::hostCheckRows()
{
    return of_checkrows();
}

void uo_datawindow_base::hostSetPrompt(const QString &text)
{
    // A page without a prompt strip shows no prompts.
    if (iw_host && iw_host->idw_prompt)
        dataentry::showPrompt(iw_host->idw_prompt, text);
}

long uo_datawindow_base::hostTriggerEvent(const QString &name)
{
    const auto it = m_userEvents.constFind(name.trimmed().toLower());
    return it == m_userEvents.constEnd() ? -1 : it.value()();
}

void uo_datawindow_base::setUserEvent(const QString &name, std::function<long()> handler)
{
    m_userEvents.insert(name.trimmed().toLower(), std::move(handler));
}

// --- uo_datawindow_table --------------------------------------------------------------------

uo_datawindow_table::uo_datawindow_table(QWidget *parent) : dataentry::EntryDataWindow(Variant::Table, parent) {}
