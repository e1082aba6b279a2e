/*
 * Builds the in-cell editor of a DataWindow column from an EditorSetup and gives each kind the
 * same CellEditor surface: text in data-value form, setText with a modified flag, selection and
 * read-only. createCellEditor picks the widget by edit style, then by multi-line, and otherwise
 * uses a line edit. User changes go through markEdited, which sets the modified flag and emits
 * edited; check boxes and radio buttons also emit committed at once. Byte limits count GBK bytes
 * and refuse a change before it lands.
 */
#include "platform/datawindow/control/dwcelleditor.h"

#include "platform/core/gbk.h"
#include "platform/datawindow/control/dwkeys.h"
#include "platform/datawindow/control/dwmask.h"

#include <QAbstractScrollArea>
#include <QButtonGroup>
#include <QCheckBox>
#include <QComboBox>
#include <QGridLayout>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QRadioButton>
#include <QRegularExpressionValidator>
#include <QTextBlock>
#include <QValidator>

namespace dw {

// The editor is a child of its widget, so it is deleted along with it.
CellEditor::CellEditor(QWidget *widget) : QObject(widget), m_widget(widget) {}

// Scroll-area editors keep the cell's rectangle. Other editors grow to their minimum height,
// centred on the cell. Example: a 14-pixel cell with a 20-pixel need starts 3 pixels higher and is
// 20 high.
QRect editorRect(const QRect &cell, const QWidget *editor)
{
    if (!editor || !cell.isValid() || qobject_cast<const QAbstractScrollArea *>(editor))
        return cell;
    const int need = editor->minimumSizeHint().height();
    if (cell.height() >= need)
        return cell;
    return QRect(cell.left(), cell.top() - (need - cell.height()) / 2, cell.width(), need);
}

CellEditor::~CellEditor() = default;

// This default, used by editors that have no text selection (check box, radio buttons), returns
// -1.
int CellEditor::selectText(int, int)
{
    return -1;
}

// In the base editor no key is claimed; TextEditor overrides this for cursor keys.
bool CellEditor::wantsKey(int) const
{
    return false;
}

void CellEditor::markEdited()
{
    // The flag is set before the signal, so slots connected to edited already see it.
    m_modified = true;
    emit edited();
}

namespace {

// Refuses any text longer than the column's limit in GBK bytes, so that a
// keystroke or a paste that would pass the limit changes nothing.
class GbkLimitValidator : public QValidator
{
public:
    GbkLimitValidator(int limit, QValidator *inner, QObject *parent)
        : QValidator(parent),
          m_limit(limit),
          m_inner(inner)
    {}
    State validate(QString &input, int &pos) const override
    {
        // A limit of 0 or less means no limit. Otherwise the byte length is checked before the
        // inner validator: with limit 4, "ab中文" (6 bytes) is refused.
        if (m_limit > 0 && gbk::length(input) > m_limit)
            return Invalid;
        // With no inner validator, any text within the limit is Acceptable.
        return m_inner ? m_inner->validate(input, pos) : Acceptable;
    }

private:
    int m_limit;
    QValidator *m_inner;
};

class LineEditor : public CellEditor
{
public:
    LineEditor(QLineEdit *e, const EditorSetup &setup) : CellEditor(e), m_edit(e)
    {
        e->setFrame(false);
        QValidator *inner = nullptr;
        // Numeric types get a loose pattern instead of an input mask: an optional sign, digits and
        // commas, one decimal point and a trailing percent sign. Other types get a Qt input mask.
        if (!setup.editMask.isEmpty()) {
            if (mask::isNumeric(setup.type)) {
                inner =
                    new QRegularExpressionValidator(QRegularExpression(QStringLiteral("[-+]?[0-9,]*\\.?[0-9]*%?")), e);
            } else {
                m_mask = mask::qtInputMask(setup.editMask, setup.type);
                e->setInputMask(m_mask);
            }
        }
        // A line edit takes one validator, so the byte limit and the numeric pattern are combined
        // in one.
        if (setup.limit > 0 || inner)
            e->setValidator(new GbkLimitValidator(setup.limit, inner, e));
        // textEdited fires only for user edits, not for setText, so loading a value does not mark
        // the cell edited.
        QObject::connect(e, &QLineEdit::textEdited, this, [this] { markEdited(); });
    }
    QString text() const override
    {
        // With an input mask, the value is taken from the display text through mask::typedText.
        return m_mask.isEmpty() ? m_edit->text() : mask::typedText(m_edit->displayText(), m_mask);
    }
    void setText(const QString &t, bool modified) override
    {
        m_edit->setText(t);
        setModified(modified);
        // The cursor goes to 0 so that a long value shows from its start.
        m_edit->setCursorPosition(0);
    }
    // start is 1-based, and count is cut to what remains. Example: with 5 characters, start 4 and
    // count 10 give from 3, n 2, and return 2. A negative count selects nothing.
    int selectText(int start, int count) override
    {
        const int len = int(m_edit->text().size());
        if (start < 1)
            return -1;
        const int from = qMin(start - 1, len);
        const int n = qBound(0, count, len - from);
        m_edit->setSelection(from, n);
        return n;
    }
    QString selectedText() const override { return m_edit->selectedText(); }
    void deselect() override { m_edit->deselect(); }
    void setReadOnly(bool ro) override { m_edit->setReadOnly(ro); }

private:
    QLineEdit *m_edit;
    QString m_mask;
};

class TextEditor : public CellEditor
{
public:
    TextEditor(QPlainTextEdit *e, const EditorSetup &setup) : CellEditor(e), m_edit(e), m_limit(setup.limit)
    {
        e->setFrameShape(QFrame::NoFrame);
        // Tab moves the focus on instead of inserting a tab character.
        e->setTabChangesFocus(true);
        QObject::connect(e, &QPlainTextEdit::textChanged, this, [this] { onChanged(); });
    }
    QString text() const override { return m_edit->toPlainText(); }
    void setText(const QString &t, bool modified) override
    {
        // m_loading keeps onChanged from treating the load as a user edit. m_last is the baseline
        // that a refused change returns to.
        m_loading = true;
        m_edit->setPlainText(t);
        m_last = t;
        m_loading = false;
        setModified(modified);
    }
    int selectText(int start, int count) override
    {
        const int len = int(m_edit->toPlainText().size());
        if (start < 1)
            return -1;
        const int from = qMin(start - 1, len);
        const int n = qBound(0, count, len - from);
        QTextCursor c = m_edit->textCursor();
        c.setPosition(from);
        c.setPosition(from + n, QTextCursor::KeepAnchor);
        m_edit->setTextCursor(c);
        return n;
    }
    QString selectedText() const override { return m_edit->textCursor().selectedText(); }
    void deselect() override
    {
        QTextCursor c = m_edit->textCursor();
        c.clearSelection();
        m_edit->setTextCursor(c);
    }
    void setReadOnly(bool ro) override { m_edit->setReadOnly(ro); }
    bool insertLineBreak() override
    {
        if (m_edit->isReadOnly())
            return true; // taken, as the edit takes any other key
        // The break is inserted through the cursor, so textChanged runs onChanged and the byte
        // limit applies to it too.
        m_edit->textCursor().insertText(QStringLiteral("\n"));
        return true;
    }
    // Up is claimed while a line lies above the cursor, in an earlier block or as a wrapped line
    // of its own block. Down is claimed while a line lies below. Home and End are always claimed.
    bool wantsKey(int key) const override
    {
        const QTextCursor c = m_edit->textCursor();
        if (key == dwkeys::Up)
            return c.blockNumber() > 0 || c.block().layout()->lineForTextPosition(c.positionInBlock()).lineNumber() > 0;
        if (key == dwkeys::Down) {
            const QTextBlock b = c.block();
            const int line = b.layout()->lineForTextPosition(c.positionInBlock()).lineNumber();
            return b.next().isValid() || line < b.layout()->lineCount() - 1;
        }
        return key == dwkeys::Home || key == dwkeys::End;
    }
    // Entering this editor does not select its text.
    bool selectsOnEntry() const override { return false; }
    void showStart() override
    {
        QTextCursor c = m_edit->textCursor();
        c.setPosition(0);
        m_edit->setTextCursor(c);
        m_edit->ensureCursorVisible();
    }

private:
    void onChanged()
    {
        if (m_loading)
            return;
        const QString now = m_edit->toPlainText();
        if (m_limit > 0 && gbk::length(now) > m_limit) {
            // Over the limit: the change is refused, as in a single-line edit.
            const int pos = qMax(0, m_edit->textCursor().position() - int(now.size() - m_last.size()));
            // setPlainText raises textChanged again; m_loading makes that call return at once.
            m_loading = true;
            m_edit->setPlainText(m_last);
            QTextCursor c = m_edit->textCursor();
            c.setPosition(qMin(pos, int(m_last.size())));
            m_edit->setTextCursor(c);
            m_loading = false;
            return;
        }
        m_last = now;
        markEdited();
    }

    QPlainTextEdit *m_edit;
    int m_limit;
    // The last accepted text, restored when a change passes the limit.
    QString m_last;
    bool m_loading = false;
};

class ComboEditor : public CellEditor
{
public:
    ComboEditor(QComboBox *c, const EditorSetup &setup) : CellEditor(c), m_combo(c), m_values(setup.values)
    {
        // Only an editable combo has a line edit, so the limit, typed text and selectText all
        // depend on allowEdit.
        c->setEditable(setup.allowEdit);
        c->setFrame(false);
        for (const auto &v : m_values)
            c->addItem(v.first, v.second);
        // No entry is chosen until setText picks one.
        c->setCurrentIndex(-1);
        // activated fires only on a user choice, not on setCurrentIndex.
        QObject::connect(c, &QComboBox::activated, this, [this](int) { markEdited(); });
        if (c->lineEdit()) {
            if (setup.limit > 0)
                c->lineEdit()->setValidator(new GbkLimitValidator(setup.limit, nullptr, c));
            QObject::connect(c->lineEdit(), &QLineEdit::textEdited, this, [this] { markEdited(); });
        }
    }
    QString text() const override
    {
        // The data value of the chosen entry; typed text that names no entry
        // stands for itself.
        if (m_combo->isEditable()) {
            // Typed text is matched against display texts; the first match wins.
            const QString typed = m_combo->currentText();
            for (const auto &v : m_values)
                if (v.first == typed)
                    return v.second;
            return typed;
        }
        // A non-editable combo with no entry chosen yields a null string.
        const int i = m_combo->currentIndex();
        return i >= 0 ? m_combo->itemData(i).toString() : QString();
    }
    void setText(const QString &t, bool modified) override
    {
        // Data values are matched first, then display texts. For the entry ("Yes", "Y"), both "Y"
        // and "Yes" select it.
        int index = -1;
        for (int i = 0; i < m_values.size(); ++i)
            if (m_values.at(i).second == t) {
                index = i;
                break;
            }
        if (index < 0)
            for (int i = 0; i < m_values.size(); ++i)
                if (m_values.at(i).first == t) {
                    index = i;
                    break;
                }
        m_combo->setCurrentIndex(index);
        // An unmatched value shows as typed text only in an editable combo; otherwise nothing is
        // chosen.
        if (index < 0 && m_combo->isEditable())
            m_combo->setEditText(t);
        setModified(modified);
    }
    int selectText(int start, int count) override
    {
        if (!m_combo->lineEdit() || start < 1)
            return -1;
        const int len = int(m_combo->lineEdit()->text().size());
        const int from = qMin(start - 1, len);
        const int n = qBound(0, count, len - from);
        m_combo->lineEdit()->setSelection(from, n);
        return n;
    }
    QString selectedText() const override
    {
        return m_combo->lineEdit() ? m_combo->lineEdit()->selectedText() : QString();
    }
    void deselect() override
    {
        if (m_combo->lineEdit())
            m_combo->lineEdit()->deselect();
    }
    void setReadOnly(bool ro) override { m_combo->setEnabled(!ro); }

private:
    QComboBox *m_combo;
    // Pairs of display text and data value, in list order.
    QList<QPair<QString, QString>> m_values;
};

class CheckEditor : public CellEditor
{
public:
    CheckEditor(QCheckBox *b, const EditorSetup &setup)
        : CellEditor(b),
          m_box(b),
          m_on(setup.checkOn),
          m_off(setup.checkOff)
    {
        b->setText(setup.checkText);
        b->setAutoFillBackground(true);
        // clicked fires for user toggles only, so a click is marked and committed at once.
        QObject::connect(b, &QCheckBox::clicked, this, [this] {
            markEdited();
            emit committed();
        });
    }
    QString text() const override { return m_box->isChecked() ? m_on : m_off; }
    void setText(const QString &t, bool modified) override
    {
        // Any value other than the on value, including the off value or a null text, leaves the
        // box unchecked.
        m_box->setChecked(t == m_on);
        setModified(modified);
    }
    void setReadOnly(bool ro) override { m_box->setEnabled(!ro); }

private:
    QCheckBox *m_box;
    QString m_on, m_off;
};

class RadioEditor : public CellEditor
{
public:
    RadioEditor(QWidget *w, const EditorSetup &setup) : CellEditor(w), m_values(setup.values)
    {
        w->setAutoFillBackground(true);
        auto *grid = new QGridLayout(w);
        grid->setContentsMargins(2, 0, 2, 0);
        grid->setSpacing(2);
        m_group = new QButtonGroup(w);
        // Buttons fill rows left to right, cols per row. With 3 columns, entry 4 lands at row 1,
        // column 1. A column count below 1 counts as 1.
        const int cols = qMax(1, setup.radioColumns);
        for (int i = 0; i < m_values.size(); ++i) {
            auto *b = new QRadioButton(m_values.at(i).first, w);
            // Button ids are indices into m_values, which text() and setText use to map back to
            // data values.
            m_group->addButton(b, i);
            grid->addWidget(b, i / cols, i % cols);
        }
        QObject::connect(m_group, &QButtonGroup::idClicked, this, [this](int) {
            markEdited();
            emit committed();
        });
    }
    QString text() const override
    {
        const int id = m_group->checkedId();
        // No checked button (id -1) gives a null string.
        return id >= 0 && id < m_values.size() ? m_values.at(id).second : QString();
    }
    void setText(const QString &t, bool modified) override
    {
        // An exclusive group cannot uncheck its checked button, so exclusivity is off while all
        // buttons are cleared.
        m_group->setExclusive(false);
        for (QAbstractButton *b : m_group->buttons())
            b->setChecked(false);
        m_group->setExclusive(true);
        // A value that matches no entry leaves every button unchecked.
        for (int i = 0; i < m_values.size(); ++i)
            if (m_values.at(i).second == t) {
                m_group->button(i)->setChecked(true);
                break;
            }
        setModified(modified);
    }
    void setReadOnly(bool ro) override
    {
        for (QAbstractButton *b : m_group->buttons())
            b->setEnabled(!ro);
    }

private:
    QList<QPair<QString, QString>> m_values;
    QButtonGroup *m_group;
};

} // namespace

CellEditor *createCellEditor(const EditorSetup &setup, QWidget *parent)
{
    // The style is compared without regard to case; ddlb and dddw both get the combo editor.
    const QString style = setup.style.toLower();
    if (style == QLatin1String("checkbox"))
        return new CheckEditor(new QCheckBox(parent), setup);
    if (style == QLatin1String("radiobuttons"))
        return new RadioEditor(new QWidget(parent), setup);
    if (style == QLatin1String("ddlb") || style == QLatin1String("dddw"))
        return new ComboEditor(new QComboBox(parent), setup);
    // A multi-line column that has an edit mask still gets the single-line edit, where the mask is
    // applied.
    if (setup.multiLine && setup.editMask.isEmpty())
        return new TextEditor(new QPlainTextEdit(parent), setup);
    return new LineEditor(new QLineEdit(parent), setup);
}

} // namespace dw
