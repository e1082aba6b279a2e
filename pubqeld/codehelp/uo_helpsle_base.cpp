#include "pubqeld/codehelp/uo_helpsle_base.h"
#include "platform/core/text.h"

#include "platform/core/gbk.h"
#include "platform/core/globals.h"
#include "platform/core/runtime.h"
#include "platform/core/units.h"
#include "platform/datawindow/control/dwcontrol.h"
#include "platform/datawindow/control/dwkeys.h"
#include "platform/db/transaction.h"
#include "platform/ui/keys.h"
#include "platform/ui/messages.h"
#include "platform/ui/window.h"
#include "pubqeld/codehelp/codehelphost.h"
#include "pubqeld/codehelp/codetranslate.h"
#include "pubqeld/codehelp/pageorder.h"
#include "pubqeld/codehelp/uo_helptree.h"
#include "pubqeld/codehelp/w_helptree_base.h"
#include "pubqeld/database/schema.h"
#include "pubqeld/services/messageroute.h"
#include "pubqeld/services/nvo_tooltip.h"
#include "pubqeld/services/textfunctions.h"

#include <QApplication>
#include <QFocusEvent>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QScreen>

namespace {

const QString kDisciplineTable = QStringLiteral("T_XK_MAJORCODE");
const QString kAwardSortTable = QStringLiteral("T_JB_AWARDSORT");

using text::trimBlanks;

// A code made of ASCII digits only, written as a whole number ("007" -> "7").
// Empty when the code is not a whole number.
QString wholeNumber(const QString &code)
{
    if (code.isEmpty())
        return QString();
    for (QChar c : code)
        if (c < QLatin1Char('0') || c > QLatin1Char('9'))
            return QString();
    qsizetype i = 0;
    while (i < code.size() - 1 && code.at(i) == QLatin1Char('0'))
        ++i;
    return code.mid(i);
}

// One row of a code table, normalised: trimmed and upper-cased.
struct CodeRow
{
    QString code;
    QString descr;
    QString hpid;
    QString pym;
};

// The pinyin initials of a description: one letter per Chinese character,
// cut to half the description's byte length (rounded up, so that an odd
// length keeps its last letter).
QString initialsOf(const QString &descr)
{
    const int n = (gbk::length(descr) + 1) / 2;
    return uf_getpym(descr, n).toUpper();
}

struct MessageScope
{
    explicit MessageScope(int number, quint32 flags, QPoint px) : saved(message)
    {
        message.Number = number;
        message.WordParm = flags;
        message.LongParm = qint64(quint16(px.x())) | (qint64(quint16(px.y())) << 16);
    }
    ~MessageScope() { message = saved; }
    MessageObject saved;
};

quint32 mouseFlags(const QMouseEvent *e)
{
    quint32 f = 0;
    if (e->buttons() & Qt::LeftButton)
        f |= 0x1;
    if (e->buttons() & Qt::RightButton)
        f |= 0x2;
    if (e->modifiers() & Qt::ShiftModifier)
        f |= 0x4;
    if (e->modifiers() & Qt::ControlModifier)
        f |= 0x8;
    if (e->buttons() & Qt::MiddleButton)
        f |= 0x10;
    return f;
}

} // namespace

uo_helpsle_base::uo_helpsle_base(QWidget *parent) : QLineEdit(parent)
{
    setMouseTracking(true);
}

uo_helpsle_base::~uo_helpsle_base() = default;

void uo_helpsle_base::Move(int x, int y)
{
    move(units::xToPixels(x), units::yToPixels(y));
}
void uo_helpsle_base::Resize(int w, int h)
{
    resize(units::xToPixels(w), units::yToPixels(h));
}

void uo_helpsle_base::setBackColor(long rgb)
{
    QPalette p = palette();
    p.setColor(QPalette::Base, QColor(int(rgb & 0xff), int((rgb >> 8) & 0xff), int((rgb >> 16) & 0xff)));
    setPalette(p);
}

long uo_helpsle_base::BackColor() const
{
    const QColor c = palette().color(QPalette::Base);
    return long(c.red()) + 256L * c.green() + 65536L * c.blue();
}

void uo_helpsle_base::setDisplayOnly(bool on)
{
    setReadOnly(on);
    // Without the edit's frame a display-only code reads as a read-only
    // cell, not as a field waiting for input.
    setFrame(!on);
}
bool uo_helpsle_base::DisplayOnly() const
{
    return isReadOnly();
}

void uo_helpsle_base::setText(const QString &text)
{
    QLineEdit::setText(text);
}

void uo_helpsle_base::openUserObject(QWidget *window, const QString &name, int x, int y)
{
    requireObject(window, "uo_helpsle_base.openUserObject");
    setParent(window);
    setObjectName(name);
    Move(x, y);
    show();
    constructor();
}

QString uo_helpsle_base::tipText()
{
    return QStringLiteral("内置标准代码，按下左上角项目内容栏“代码”按钮，可用鼠标双击输入");
}

codehelp::CodeHelpHost *uo_helpsle_base::host() const
{
    // The host's DataWindow is watched: once it is gone the host is a null object.
    if (!idw_host || (m_hostWindow.isNull() && m_hostBound))
        throw RuntimeError(RuntimeErrorCode::NullObjectReference, QString(),
                           QStringLiteral("uo_helpsle_base.idw_host"));
    return idw_host;
}

dw::DataWindow *uo_helpsle_base::hostDataWindow() const
{
    codehelp::CodeHelpHost *h = host();
    return requireObject(h->hostDataWindow(), "uo_helpsle_base.idw_host");
}

void uo_helpsle_base::constructor()
{
    codehelp::CodeHelpHost *h = requireObject(idw_host, "uo_helpsle_base.idw_host");
    m_hostWindow = h->hostDataWindow();
    m_hostBound = true;
    requireIndex(ii_column, h->hostColumnCount(), "uo_helpsle_base.ii_column");
    const codehelp::HelpColumn rec = h->hostColumn(ii_column);
    is_column = rec.cname;
    is_codetable = rec.fktable;
    gnv_tooltip.of_addtool(this, tipText(), 0);
}

long uo_helpsle_base::getfocus()
{
    ue_dropdown();
    codehelp::CodeHelpHost *h = host();
    if (ii_column <= h->hostColumnCount()) {
        const codehelp::HelpColumn rec = h->hostColumn(ii_column);
        if (!trimBlanks(rec.prompt).isEmpty() && !DisplayOnly())
            h->hostSetPrompt(QStringLiteral("【") + rec.dpcname + QStringLiteral("】") + rec.prompt);
        else
            h->hostSetPrompt(QStringLiteral(""));
    }
    // The popup shown above comes up inside the main window without taking
    // the keys: they are still here, and are not taken back from a field
    // that a refusal on the way has named.
    selectAll();
    return 0;
}

long uo_helpsle_base::losefocus()
{
    return modified();
}

long uo_helpsle_base::modified()
{
    if (DisplayOnly() || m_inModified)
        return 0;
    m_inModified = true;
    struct Reset
    {
        bool &flag;
        ~Reset() { flag = false; }
    } reset{m_inModified};

    dw::DataWindow *dw = hostDataWindow();
    // No current row (the host is between two reads of its rows, or has
    // none): no code to write or to read. The row that becomes current shows
    // its own code here.
    if (dw->getRow() < 1)
        return 0;
    const QString search = trimBlanks(text()).toUpper();
    if (search.isEmpty()) {
        dw->setItem(dw->getRow(), ii_column, QStringLiteral(""));
        return 0;
    }
    if (is_codetable.toUpper() == kDisciplineTable)
        checkDiscipline(search);
    else
        lookUpCode(search);
    return 0;
}

void uo_helpsle_base::lookUpCode(const QString &search)
{
    dw::DataWindow *dw = hostDataWindow();
    const QString table = is_codetable + gs_year;
    Transaction *trans = requireObject(gtr_work, "gtr_work");
    DynamicStagingArea *sa = requireObject(sqlsa, "sqlsa");

    // The whole table, in code order. A failing statement is told apart from
    // the end of the rows: the row keeps its code and the edit its text.
    QList<CodeRow> rows;
    bool failed = !schema::isPlainName(table);
    QString failure = failed ? QStringLiteral("表名无效") : QString();
    if (!failed) {
        const QString sql = QStringLiteral("select st_code,st_chdescr,st_hpid from %1 order by st_code").arg(table);
        if (sa->prepare(sql, trans) != 0 || sa->open() != 0) {
            failed = true;
        } else {
            QVariantList r;
            while (sa->fetch(r) == 0) {
                CodeRow row;
                row.code = trimBlanks(r.value(0).toString()).toUpper();
                row.descr = trimBlanks(r.value(1).toString()).toUpper();
                row.hpid = trimBlanks(r.value(2).toString()).toUpper();
                row.pym = initialsOf(row.descr);
                rows.append(row);
            }
            failed = trans->SQLCode == -1;
        }
        if (failed)
            failure = trans->SQLErrText;
        sa->close();
    }
    if (failed) {
        uf_messagebox(QStringLiteral("代码表%1读取失败，代码未更改。\n%2").arg(table, failure));
        return;
    }

    const int row = dw->getRow();
    const CodeRow *match = nullptr;

    // The text still shows the description of the code the row holds (the
    // edit is left, the rows are checked): keep that code, even when an
    // earlier code shares the description.
    if (row > 0) {
        const QString stored = trimBlanks(dw->getItemString(row, ii_column)).toUpper();
        if (!stored.isEmpty()) {
            for (const CodeRow &r : rows) {
                if (r.code == stored) {
                    if (r.descr == search)
                        match = &r;
                    break;
                }
            }
        }
    }

    // Whole values: the code (as a whole number when it is one), the
    // description, the help id, the initials.
    for (qsizetype i = 0; !match && i < rows.size(); ++i) {
        const CodeRow &r = rows.at(i);
        const QString number = wholeNumber(r.code);
        const bool codeHit = number.isEmpty() ? r.code == search : number == search;
        if (codeHit || r.descr == search || r.hpid == search || r.pym == search)
            match = &r;
    }
    // Parts of values.
    for (qsizetype i = 0; !match && i < rows.size(); ++i) {
        const CodeRow &r = rows.at(i);
        const QString joined = r.code + QLatin1Char('-') + r.descr + QLatin1Char('-') + r.hpid;
        if (joined.contains(search) || r.pym.contains(search))
            match = &r;
    }

    if (!match) {
        dw->setItem(row, ii_column, QStringLiteral(""));
        return;
    }
    dw->setItem(row, ii_column, match->code);
    QLineEdit::setText(match->descr);
    if (is_codetable.toUpper() == kAwardSortTable)
        host()->hostTriggerEvent(QStringLiteral("ue_chawardsort"));
}

void uo_helpsle_base::checkDiscipline(const QString &search)
{
    dw::DataWindow *dw = hostDataWindow();
    Transaction *trans = requireObject(gtr_work, "gtr_work");
    DynamicStagingArea *sa = requireObject(sqlsa, "sqlsa");
    const QString stored = dw->getItemString(dw->getRow(), ii_column);
    const QString table = QStringLiteral("t_xk_majorcode") + gs_year;

    QString descr;
    bool failed = !schema::isPlainName(table);
    QString failure = failed ? QStringLiteral("表名无效") : QString();
    if (!failed && !stored.isNull()) {
        const QString sql = QStringLiteral("select xk_chdescr from %1 where "
                                           "xk_majorcode1 || xk_majorcode2 || xk_majorcode3 = ?")
                                .arg(table);
        if (sa->prepare(sql, trans) != 0 || sa->open({stored}) != 0) {
            failed = true;
        } else {
            QVariantList r;
            if (sa->fetch(r) == 0)
                descr = r.value(0).toString();
            failed = trans->SQLCode == -1;
        }
        if (failed)
            failure = trans->SQLErrText;
        sa->close();
    }
    if (failed) {
        uf_messagebox(QStringLiteral("代码表%1读取失败，代码未更改。\n%2").arg(table, failure));
        return;
    }

    // The edit shows the stored code's description, in full or shortened as
    // the tree and the row change show it, in any case: keep it, shortened.
    const QString shortened = codehelp::shortDiscipline(descr);
    if (!descr.isEmpty() && (trimBlanks(descr).toUpper() == search || shortened.toUpper() == search)) {
        QLineEdit::setText(shortened);
        return;
    }
    ui::messageBox(QStringLiteral("学科代码"),
                   QStringLiteral("学科代码需选择输入，按下左上角项目内容栏“代码”按钮，可用鼠标双击输入!"),
                   ui::Icon::Information, ui::Buttons::OK);
    QLineEdit::setText(shortened);
    // The cursor stays in the refused field (the box came as it was left),
    // where the popup picks for it.
    if (isVisible() && !hasFocus())
        ui::giveKeys(this);
}

long uo_helpsle_base::ue_keynavigate(int key, int keyflags)
{
    codehelp::CodeHelpHost *h = host();
    const int count = h->hostColumnCount();
    // Shift+Tab goes back through the page's order; other keys with Shift or
    // Control are the edit's own.
    const bool backTab = key == dwkeys::Tab && keyflags == dwkeys::ShiftFlag;
    if (keyflags != 0 && !backTab)
        return 0;
    QList<codehelp::OrderedColumn> orders;
    orders.reserve(count);
    for (int i = 1; i <= count; ++i) {
        const codehelp::HelpColumn c = h->hostColumn(i);
        orders.append(
            {codehelp::orderNumber(c.taborder), codehelp::orderNumber(c.arroworder), c.onlyread == QLatin1String("Y")});
    }
    requireIndex(ii_column, count, "uo_helpsle_base.ii_column");
    int target = 0;

    switch (key) {
    case dwkeys::Tab:
    case dwkeys::Enter:
        target = codehelp::nextInTabOrder(orders, ii_column, backTab);
        break;
    case dwkeys::Up:
    case dwkeys::PageUp:
    case dwkeys::Down:
    case dwkeys::PageDown: {
        const bool up = key == dwkeys::Up || key == dwkeys::PageUp;
        dw::DataWindow *dw = hostDataWindow();
        const QString processing = dw->describe(QStringLiteral("DataWindow.Processing"));
        if (processing == QLatin1String("1")) {
            if (h->hostCheckRows() == 0) {
                if (up)
                    dw->scrollPriorRow();
                else
                    dw->scrollNextRow();
            }
            return 1;
        }
        if (processing != QLatin1String("0"))
            return 1;
        target = codehelp::nextInArrowOrder(orders, ii_column, up);
        break;
    }
    default:
        return 0;
    }
    if (target > 0)
        moveFocusTo(target);
    return 1;
}

void uo_helpsle_base::moveFocusTo(int column)
{
    codehelp::CodeHelpHost *h = host();
    dw::DataWindow *dw = hostDataWindow();
    const codehelp::HelpColumn rec = h->hostColumn(column);
    if (rec.helpsle)
        ui::giveKeys(rec.helpsle, Qt::TabFocusReason);
    else
        dw->setFocusToControl();
    dw->setColumn(rec.colname);
}

void uo_helpsle_base::ue_selecttext()
{
    setSelection(0, int(text().size()));
}

void uo_helpsle_base::ue_tiprelay()
{
    gnv_tooltip.of_relaymsg(this);
}

void uo_helpsle_base::ue_tiprelay2()
{
    gnv_tooltip.of_relaymsg(this);
}

void uo_helpsle_base::ue_dropdown()
{
    if (DisplayOnly()) {
        if (iuo_tree)
            iuo_tree->setVisible(false);
        return;
    }
    w_helptree_base *popup = w_helptree_base::of_open();
    // The popup lives inside the field's window: a tree gone with a window
    // that closed (a page of a test, a main window) is made again.
    if (!ib_treefilled || !iuo_tree) {
        auto *tree = new uo_helptree(popup);
        iuo_tree = tree;
        tree->setObjectName(QStringLiteral("tv_") + QString::number(ii_column));
        tree->setGeometry(popup->treeArea());
        tree->iuo_edit = this;
        tree->idw_host = idw_host;
        tree->ii_col = ii_column;
        tree->is_codetable = is_codetable;
        tree->of_filltree(is_codetable, gs_year, gtr_work);
        ib_treefilled = true;
    }
    uo_helptree *tree = requireObject(iuo_tree.data(), "uo_helpsle_base.iuo_tree");
    // Sent away by Escape from this field: hidden until the field is left.
    // Never beside a field the user cannot see (one of a page being hidden).
    if (gb_codehelp && !popup->dismissedFor(this) && isVisible()) {
        // Placed against this edit every time: an open popup may still lie
        // where the previous helper was, over this one.
        popup->placeBeside(this, tree);
        popup->setVisible(true);
        tree->setVisible(true);
        tree->raise();
    } else {
        tree->setVisible(false);
        popup->setVisible(false);
    }
    if (popup->iuo_curtree && popup->iuo_curtree != tree)
        popup->iuo_curtree->setVisible(false);
    popup->iuo_curtree = tree;
}

// --- Qt -----------------------------------------------------------------------------

void uo_helpsle_base::followedByHost()
{
    // The host's current column is the edit's, although the user cannot tab
    // into it there: the prompt strip and whatever asks the host for its
    // column name this field. A text the host refuses as it is left keeps the
    // keys in its cell: the refusal names the cell itself. A read-only edit
    // is no field to enter, as a read-only cell is not: the host keeps its
    // column. The keys are never handed on from here: a host that cannot
    // follow (no row while it is being retrieved) leaves them in the edit.
    if (DisplayOnly() || !idw_host || m_hostWindow.isNull() || ii_column < 1 || ii_column > idw_host->hostColumnCount())
        return;
    dw::DataWindow *dw = m_hostWindow.data();
    const QString column = idw_host->hostColumn(ii_column).colname;
    if (dw->getColumnName() != column.trimmed())
        dw->followColumn(column);
}

void uo_helpsle_base::focusInEvent(QFocusEvent *e)
{
    QLineEdit::focusInEvent(e);
    m_selectOnRelease = e->reason() == Qt::MouseFocusReason;
    runtime::guarded([this] {
        followedByHost();
        // The host refused the text left in its cell and took the keys back:
        // this field was never entered (no popup, no prompt of its own).
        if (hasFocus())
            getfocus();
    });
}

void uo_helpsle_base::focusOutEvent(QFocusEvent *e)
{
    QLineEdit::focusOutEvent(e);
    // A context menu of the edit is no exit from the field.
    if (e->reason() == Qt::PopupFocusReason)
        return;
    // Nor is a click into the code-help popup: a pick there writes the code
    // itself and gives the keys back, and the edit's text is taken over when
    // the field is left.
    w_helptree_base *popup = w_helptree_base::of_instance();
    if (popup && popup->isAncestorOf(QApplication::focusWidget()))
        return;
    // Nor is a box: it only borrows the keys (the delete's question), and the
    // code typed is looked up when the keys leave for another field.
    if (const QWidget *modal = QApplication::activeModalWidget();
        modal && modal->inherits("QMessageBox") && e->reason() == Qt::ActiveWindowFocusReason)
        return;
    if (popup)
        popup->fieldLeft(this);
    runtime::guarded([this] { losefocus(); });
}

bool uo_helpsle_base::event(QEvent *e)
{
    // Tab reaches the key event instead of Qt's focus chain.
    if (e->type() == QEvent::KeyPress) {
        auto *k = static_cast<QKeyEvent *>(e);
        if (k->key() == Qt::Key_Tab || k->key() == Qt::Key_Backtab) {
            keyPressEvent(k);
            if (k->isAccepted())
                return true;
            return QLineEdit::event(e);
        }
    }
    return QLineEdit::event(e);
}

void uo_helpsle_base::keyPressEvent(QKeyEvent *e)
{
    // Escape sends the popup standing beside this field away.
    if (e->key() == Qt::Key_Escape && e->modifiers() == Qt::NoModifier) {
        if (w_helptree_base *popup = w_helptree_base::of_instance();
            popup && popup->isVisible() && iuo_tree && popup->iuo_curtree == iuo_tree) {
            popup->of_dismiss();
            e->accept();
            return;
        }
    }
    const int key = dwkeys::keyCode(e);
    const int flags = dwkeys::keyFlags(e->modifiers());
    long result = 0;
    if (key != 0)
        runtime::guarded([&] { result = ue_keynavigate(key, flags); });
    if (result == 1) {
        e->accept();
        return;
    }
    if (e->key() == Qt::Key_Tab || e->key() == Qt::Key_Backtab) {
        e->ignore();
        return;
    }
    QLineEdit::keyPressEvent(e);
}

void uo_helpsle_base::mouseMoveEvent(QMouseEvent *e)
{
    QLineEdit::mouseMoveEvent(e);
    MessageScope scope(512, mouseFlags(e), e->position().toPoint());
    runtime::guarded([this] { ue_tiprelay(); });
}

void uo_helpsle_base::mousePressEvent(QMouseEvent *e)
{
    QLineEdit::mousePressEvent(e);
    MessageScope scope(513, mouseFlags(e), e->position().toPoint());
    runtime::guarded([this] { ue_tiprelay2(); });
}

void uo_helpsle_base::mouseReleaseEvent(QMouseEvent *e)
{
    QLineEdit::mouseReleaseEvent(e);
    // The click that brought the focus selects the whole text, as the focus
    // by key does, instead of leaving a caret where it landed.
    if (m_selectOnRelease) {
        m_selectOnRelease = false;
        runtime::guarded([this] { ue_selecttext(); });
    }
}
