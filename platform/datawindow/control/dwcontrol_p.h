#pragma once
// What the parts of the data-window control share and nothing else sees: the
// drawn objects of the bands, the control's private state, and small readers
// of the store's properties. dwcontrol.cpp holds construction, the store's
// operations and the default events; dwlayout.cpp the layout, scrolling and
// painting; dwediting.cpp the current cell, its editor and AcceptText;
// dwinput.cpp the keys, the mouse and the focus.

#include "platform/datawindow/control/dwcelleditor.h"
#include "platform/datawindow/control/dwcontrol.h"
#include "platform/ui/keys.h"

#include <QFont>
#include <QHash>
#include <QLine>
#include <QList>
#include <QPair>
#include <QPixmap>
#include <QPointer>
#include <QRect>
#include <QStaticText>
#include <QString>

namespace dw {

// One drawn object of a band: a column, a text, a computed field, a line or a
// rectangle, at its place in pixels from the band's top left corner.
struct DataWindow::Item
{
    QString name;
    QString type;   // column, text, compute, line, rectangle, ...
    int column = 0; // for columns
    QRect rect;
    QLine line; // for lines
    // What draws it, as the definition states it (a value, or a value, "~t"
    // and an expression for each row: rowValue), read with the layout, which
    // is read again when a property changes.
    QString visible, background, color, penColor, alignment, text, expression;
    // Drawn the same on every row (a text, line or rectangle without a per-row
    // expression) with nothing that changes from row to row drawn before it
    // where it lies: the band's fixed layer holds it.
    bool fixed = false;
};

struct DataWindow::Layout
{
    QList<Item> header;
    QList<Item> detail;
    int headerHeight = 0;
    int detailHeight = 1;
    int width = 0;
    bool grid = false;
    // The detail band's fixed objects are drawn once into a picture of the
    // band, which each row's band then starts from (a free-form page's labels
    // stay while the page moves from project to project).
    bool detailLayer = false;
};

struct DataWindow::Private
{
    DataStore *store = nullptr;
    Layout layout;
    bool layoutValid = false;
    quint64 layoutRevision = 0; // the store's definition the layout was read from
    int column = 0;             // current column, 0 when none
    // A row brought into sight while the control was hidden: its size and
    // its band's height were not those it shows with yet.
    int rowToShow = 0;
    QPointer<CellEditor> editor;
    int editorRow = 0;
    int editorColumn = 0;
    // How the editor was made: one made the same way is kept from row to row.
    EditorSetup editorSetup;
    QString editorBackground, editorColor;
    QList<QPair<QPointer<QWidget>, QString>> overlays;
    // The labels' texts laid out once in the font they are drawn in: a page's
    // labels stay as they are while its values change from row to row and
    // project to project.
    struct LabelText
    {
        QFont font;
        QStaticText text;
    };
    QHash<QString, LabelText> labelTexts;
    // The detail band's fixed objects as last drawn, and what they were drawn
    // for; the layer goes when the layout is read again or the control hides.
    struct LayerKey
    {
        int width = 0, scrolled = 0;
        qint64 palette = 0;
        QRgb ground = 0;
        qreal ratio = 0;
        QFont font;
        bool operator==(const LayerKey &) const = default;
    };
    QPixmap detailLayer;
    LayerKey detailLayerKey;
    bool constructed = false;
    bool constructing = false;
    bool inAccept = false;
    bool rebuilding = false;
    bool forceEditor = false; // ensureEditor: build it though the control is hidden
    bool hasFocus = false;
    bool movingRow = false;     // moveTo raises the row and item events itself
    bool rowNotInSight = false; // moveTo has made a row current, not yet scrolled to it
    bool keepFocus = false;     // followColumn: the focus stays where it is
    bool parked = false;        // a click on a cell without a cursor: keys go to no cell
    // A selection asked for while the editor did not hold the keys, made
    // when they come (count -1: none).
    int pendingStart = 0, pendingCount = -1;
    // The text last refused with a box, and the user's input count then: the
    // same text is not refused with a box again until the user acts.
    QString refusedText;
    quint64 refusedAt = 0;
    bool refused = false;
};

namespace detail {

// The bands' fixed layers on (the default) or off: drawn object by object, a
// page is the picture its layers must give.
void setBandLayers(bool on);
bool bandLayers();

// A property that may carry a per-row expression after "~t" ("0~tif(...)").
QString rowProperty(const DataStore *store, const QString &object, const char *property, int row);
// The same for a property's text already read.
QString rowValue(const DataStore *store, const QString &raw, int row);
// The whole number a text starts with, or fallback.
int leadingInt(const QString &s, int fallback);
// Whether w is self or lies inside it.
bool contains(const QWidget *self, const QWidget *w);
// How many key and mouse presses the program has received so far.
inline quint64 userInputs()
{
    return ui::keys::userInputs();
}

} // namespace detail

} // namespace dw
