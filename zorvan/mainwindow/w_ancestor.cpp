/*
 * Records where a window's controls stand as fractions of its workspace, and splits such a record
 * again. Control supplies the controls, and controlKind names each one's runtime kind: it tests
 * the DataWindow class name first, then the kKinds table in order. ue_position turns each handled
 * control's numbers into four ratios joined by "/" and stores them in the control's "tag"
 * property, and wf_splittag cuts such a tag back into its parts. A workspace dimension of 0 makes
 * ratio raise the runtime's divide-by-zero error.
 */
#include "zorvan/mainwindow/w_ancestor.h"

#include "platform/core/runtime.h"
#include "platform/core/units.h"
#include "pubqeld/buttons/controls.h"
#include "pubqeld/buttons/picbtn.h"
#include "pubqeld/buttons/uo_win_base.h"

#include <QAbstractSlider>
#include <QCheckBox>
#include <QComboBox>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QListView>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QScrollBar>
#include <QTabWidget>
#include <QTextEdit>
#include <QTreeView>
#include <QVariant>
#include <cmath>

namespace {

// Our control classes and the runtime kind each stands for, most specific
// first (a QRadioButton is also a button, a QTreeView also a list view).
struct KindEntry
{
    bool (*matches)(const QWidget *);
    const char *kind;
};

template <class T>
bool is(const QWidget *w)
{
    return qobject_cast<const T *>(w) != nullptr;
}

bool isLine(const QWidget *w)
{
    return is<buttons::ButtonLine>(w);
}
bool isHScroll(const QWidget *w)
{
    auto *s = qobject_cast<const QScrollBar *>(w);
    return s && s->orientation() == Qt::Horizontal;
}
bool isVScroll(const QWidget *w)
{
    auto *s = qobject_cast<const QScrollBar *>(w);
    return s && s->orientation() == Qt::Vertical;
}
// A label showing a picture (or made to show one) is a picture control; any
// other label is static text.
bool isPicture(const QWidget *w)
{
    if (is<buttons::ButtonPicture>(w))
        return true;
    auto *l = qobject_cast<const QLabel *>(w);
    return l && (l->property("picture").toBool() || !l->pixmap().isNull());
}

// The first entry that matches wins, so the order decides the kind. A nested w_ancestor maps to an
// empty kind, which ue_position skips.
const KindEntry kKinds[] = {
    {isLine, "Line"},
    {is<PictureButton>, "UserObject"},
    {is<uo_win_base>, "UserObject"},
    {is<w_ancestor>, ""},
    {isPicture, "Picture"},
    {is<QLabel>, "StaticText"},
    {is<QRadioButton>, "RadioButton"},
    {is<QCheckBox>, "CheckBox"},
    {is<QPushButton>, "CommandButton"},
    {is<QGroupBox>, "GroupBox"},
    {is<QComboBox>, "DropDownListBox"},
    {is<QLineEdit>, "SingleLineEdit"},
    {is<QTextEdit>, "MultiLineEdit"},
    {is<QPlainTextEdit>, "MultiLineEdit"},
    {is<QTabWidget>, "Tab"},
    {is<QTreeView>, "TreeView"},
    {is<QListView>, "ListBox"},
    {isHScroll, "HScrollBar"},
    {isVScroll, "VScrollBar"},
};

// The DataWindow control is recognised by class name so that this layer does
// not pull in the engine's headers for one comparison.
bool isDataWindow(const QWidget *w)
{
    return w->inherits("dw::DataWindow");
}

// Rounds value/whole to three decimals: 250 of 1000 gives "0.250", trimmed to "0.25", and 1000 of
// 1000 gives "1.000", trimmed to "1".
QString ratio(int value, int whole)
{
    if (whole == 0)
        throw RuntimeError(RuntimeErrorCode::DivideByZero, QString(), QStringLiteral("w_ancestor"),
                           QStringLiteral("ue_position"));
    const double q = std::round(double(value) / double(whole) * 1000.0) / 1000.0;
    // Format 'f' with 3 decimals always contains a point, so the zero-trimming loop stops there
    // and never eats integer digits such as those of "10".
    QString s = QString::number(q, 'f', 3);
    // Trailing zeros carry nothing; "-0" reads as "0".
    while (s.endsWith(QLatin1Char('0')))
        s.chop(1);
    if (s.endsWith(QLatin1Char('.')))
        s.chop(1);
    if (s == QLatin1String("-0"))
        s = QStringLiteral("0");
    return s;
}

int unitX(int px)
{
    return units::pixelsToX(px);
}
int unitY(int px)
{
    return units::pixelsToY(px);
}

} // namespace

w_ancestor::w_ancestor(QWidget *parent, Qt::WindowFlags flags) : Window(parent, flags) {}

QList<QWidget *> w_ancestor::Control() const
{
    QList<QWidget *> list;
    for (QObject *o : children())
        if (auto *w = qobject_cast<QWidget *>(o); w && !windows::isProgramWindow(w))
            list << w;
    return list;
}

int w_ancestor::WorkSpaceWidth() const
{
    return unitX(width());
}

int w_ancestor::WorkSpaceHeight() const
{
    return unitY(height());
}

void w_ancestor::onOpen()
{
    ue_position();
}

QString w_ancestor::controlKind(const QWidget *control)
{
    if (!control)
        return {};
    // The DataWindow test runs before the table, so no table entry ever classifies a DataWindow.
    if (isDataWindow(control))
        return QStringLiteral("DataWindow");
    for (const KindEntry &e : kKinds)
        if (e.matches(control))
            return QString::fromLatin1(e.kind);
    return {};
}

void w_ancestor::ue_position()
{
    const int W = WorkSpaceWidth();
    const int H = WorkSpaceHeight();
    for (QWidget *c : Control()) {
        const QString kind = controlKind(c);
        if (kind.isEmpty())
            continue;
        int a, b, cc, d;
        // A line is recorded by its begin and end points, so its tag holds x1/y1/x2/y2 rather than
        // a position and size. Every other control gives x, y, width, height.
        if (auto *line = qobject_cast<buttons::ButtonLine *>(c)) {
            a = line->BeginX();
            b = line->BeginY();
            cc = line->EndX();
            d = line->EndY();
        } else if (auto *button = qobject_cast<PictureButton *>(c)) {
            a = button->X();
            b = button->Y();
            cc = button->Width();
            d = button->Height();
        } else if (auto *placed = dynamic_cast<buttons::UnitPlacement *>(c)) {
            // Controls placed in units keep their exact values.
            a = placed->X();
            b = placed->Y();
            cc = placed->Width();
            d = placed->Height();
        } else {
            // Plain widgets are measured in pixels and converted to units, so every ratio divides
            // units by the unit-based workspace.
            const QRect g = c->geometry();
            a = unitX(g.x());
            b = unitY(g.y());
            cc = unitX(g.width());
            d = unitY(g.height());
        }
        // All four first: a failing division leaves the tag as it was.
        const QString tag = ratio(a, W) + QLatin1Char('/') + ratio(b, H) + QLatin1Char('/') + ratio(cc, W)
                            + QLatin1Char('/') + ratio(d, H);
        c->setProperty("tag", tag);
    }
}

// An empty tag returns at once and leaves all four outputs as they were; any other tag sets all
// four. "0.1/0.2/0.3/0.4" fills all of them, "0.1/0.2/" yields "0.1" and "0.2" with width and
// height null, and "a/b/c/d/e" keeps only the first four pieces.
void w_ancestor::wf_splittag(const QString &tag, QString &x, QString &y, QString &width, QString &height)
{
    if (tag.isEmpty())
        return;
    QStringList pieces;
    QString rest = tag;
    qsizetype slash;
    while ((slash = rest.indexOf(QLatin1Char('/'))) >= 0) {
        pieces << rest.left(slash);
        rest = rest.mid(slash + 1);
    }
    // Only the space counts as blank, and only the last piece is tested.
    bool blank = true;
    for (QChar ch : rest)
        if (ch != QLatin1Char(' '))
            blank = false;
    if (!blank)
        pieces << rest;
    QString *out[] = {&x, &y, &width, &height};
    for (int i = 0; i < 4; ++i)
        *out[i] = i < pieces.size() ? pieces.at(i) : QString();
}
