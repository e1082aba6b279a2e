#include "platform/datawindow/control/dwcontrol_p.h"

#include "platform/core/units.h"

#include <QPaintEvent>
#include <QPainter>
#include <QScrollBar>
#include <QStyle>
#include <QStyleOptionButton>
#include <QtMath>
#include <utility>

namespace dw {

using namespace detail;

// --- Layout ---------------------------------------------------------------------------------

void DataWindow::invalidateLayout()
{
    d->layoutValid = false;
    rowsResetKeepingLayout();
}

void DataWindow::rowsResetKeepingLayout()
{
    // As when the layout is read again.
    if (d->layoutValid)
        keepColumnInTabOrder();
    updateScrollBars();
    rebuildEditor();
    viewport()->update();
}

const DataWindow::Layout &DataWindow::layout() const
{
    if (d->layoutValid)
        return d->layout;
    Layout l;
    const DataStore *s = d->store;
    l.grid = s->definition().presentation == Presentation::Grid;
    const QStringList names =
        s->describe(QStringLiteral("datawindow.objects")).split(QLatin1Char('\t'), Qt::SkipEmptyParts);
    int headerBottom = 0, detailBottom = 0;
    for (const QString &name : names) {
        Item it;
        it.name = name;
        it.type = s->describe(name + QStringLiteral(".type")).trimmed().toLower();
        if (it.type == QLatin1String("column"))
            it.column = s->columnIndex(name);
        auto unitsX = [&](const char *p) {
            return units::xToPixels(leadingInt(s->property(name, QLatin1String(p)), 0));
        };
        auto unitsY = [&](const char *p) {
            return units::yToPixels(leadingInt(s->property(name, QLatin1String(p)), 0));
        };
        if (it.type == QLatin1String("line")) {
            it.line = QLine(unitsX("x1"), unitsY("y1"), unitsX("x2"), unitsY("y2"));
            it.rect = QRect(it.line.p1(), it.line.p2()).normalized().adjusted(0, 0, 1, 1);
        } else {
            it.rect = QRect(unitsX("x"), unitsY("y"), unitsX("width"), unitsY("height"));
        }
        const auto read = [&](const char *property) { return s->property(name, QLatin1String(property)); };
        it.visible = read("visible");
        it.background = read("background.color");
        it.color = read("color");
        it.penColor = read("pen.color");
        it.alignment = read("alignment").trimmed();
        it.text = read("text");
        it.expression = read("expression");
        QString band = s->property(name, QStringLiteral("band")).trimmed().toLower();
        if (band.isEmpty())
            band = QStringLiteral("detail");
        l.width = qMax(l.width, it.rect.right() + 1);
        if (band == QLatin1String("header")) {
            headerBottom = qMax(headerBottom, it.rect.bottom() + 1);
            l.header.append(it);
        } else if (band == QLatin1String("detail")) {
            detailBottom = qMax(detailBottom, it.rect.bottom() + 1);
            l.detail.append(it);
        }
    }
    const auto bandHeight = [&](const char *path, int fallback) {
        const QString v = s->describe(QLatin1String(path));
        const int u = leadingInt(v, -1);
        return u >= 0 && v != QLatin1String("!") && v != QLatin1String("?") ? units::yToPixels(u) : fallback;
    };
    // The fixed objects of the detail band: in order, each that changes from
    // row to row (or is not known) claims its place; a fixed one lying where
    // an earlier changing one claimed is drawn after it, as it stands, not in
    // the layer below everything.
    if (!l.grid) {
        QList<QRect> changing;
        for (Item &it : l.detail) {
            const bool fixedKind = it.type == QLatin1String("text") || it.type == QLatin1String("line")
                                   || it.type == QLatin1String("rectangle");
            const QLatin1String perRow("~t");
            it.fixed = fixedKind && !it.visible.contains(perRow) && !it.background.contains(perRow)
                       && !it.color.contains(perRow) && !it.penColor.contains(perRow);
            const QRect place = it.rect.adjusted(-1, -1, 1, 1);
            for (const QRect &r : std::as_const(changing))
                if (it.fixed && r.intersects(place))
                    it.fixed = false;
            if (!it.fixed)
                changing << place;
            l.detailLayer = l.detailLayer || (it.fixed && it.type == QLatin1String("text"));
        }
    }
    l.headerHeight = bandHeight("datawindow.header.height", headerBottom > 0 ? headerBottom + 2 : 0);
    l.detailHeight = qMax(1, bandHeight("datawindow.detail.height", detailBottom + 2));
    l.width += 2;
    d->layout = l;
    d->detailLayer = QPixmap();
    d->layoutValid = true;
    d->layoutRevision = s->definitionRevision();
    keepColumnInTabOrder();
    return d->layout;
}

void DataWindow::keepColumnInTabOrder() const
{
    // A column out of the tab order cannot stay current (a Modify may have
    // taken it out, a code edit made it current): the first column in tab
    // order is, or none (0).
    const DataStore *s = d->store;
    if (d->column <= 0 || d->column > s->columnCount() || s->column(d->column).tabSequence() <= 0)
        d->column = firstFocusableColumn();
}

void DataWindow::updateScrollBars()
{
    const Layout &l = layout();
    const int total = l.headerHeight + rowCount() * l.detailHeight;
    const QSize vp = viewport()->size();
    verticalScrollBar()->setRange(0, qMax(0, total - vp.height()));
    verticalScrollBar()->setPageStep(qMax(1, vp.height() - l.headerHeight));
    verticalScrollBar()->setSingleStep(l.grid ? l.detailHeight : 16);
    horizontalScrollBar()->setRange(0, qMax(0, l.width - vp.width()));
    horizontalScrollBar()->setPageStep(vp.width());
}

int DataWindow::rowTop(int row) const
{
    const Layout &l = layout();
    return l.headerHeight + (row - 1) * l.detailHeight - verticalScrollBar()->value();
}

int DataWindow::rowAt(int y) const
{
    const Layout &l = layout();
    if (y < l.headerHeight)
        return 0;
    const int row = (y - l.headerHeight + verticalScrollBar()->value()) / l.detailHeight + 1;
    return row >= 1 && row <= rowCount() ? row : 0;
}

QRect DataWindow::cellRect(int row, int column) const
{
    if (row <= 0)
        row = qMax(1, getRow());
    for (const Item &it : layout().detail)
        if (it.column == column && column > 0)
            return it.rect.translated(-horizontalScrollBar()->value(), rowTop(row));
    return {};
}

QRect DataWindow::objectRect(int row, const QString &name) const
{
    if (row <= 0)
        row = qMax(1, getRow());
    for (const Item &it : layout().detail)
        if (it.name == name)
            return it.rect.translated(-horizontalScrollBar()->value(), rowTop(row));
    return {};
}

QString DataWindow::objectAt(const QPoint &pos, int *row) const
{
    const Layout &l = layout();
    const int hx = horizontalScrollBar()->value();
    if (row)
        *row = 0;
    if (pos.y() < l.headerHeight) {
        for (int i = int(l.header.size()) - 1; i >= 0; --i)
            if (l.header.at(i).rect.translated(-hx, 0).contains(pos))
                return l.header.at(i).name;
        return {};
    }
    const int r = rowAt(pos.y());
    if (r <= 0)
        return {};
    if (row)
        *row = r;
    const QPoint inBand(pos.x() + hx, pos.y() - rowTop(r) + 0);
    // Columns lie above texts where they overlap.
    for (int pass = 0; pass < 2; ++pass)
        for (int i = int(l.detail.size()) - 1; i >= 0; --i) {
            const Item &it = l.detail.at(i);
            if ((pass == 0) != (it.column > 0))
                continue;
            if (it.rect.contains(inBand) && leadingInt(rowValue(d->store, it.visible, r), 1) != 0)
                return it.name;
        }
    return {};
}

// --- Scrolling ----------------------------------------------------------------------

void DataWindow::ensureRowVisible(int row)
{
    if (row < 1)
        return;
    // A hidden control has not had its size yet (a page never shown has
    // none, and its band fits the body only once it has), nor the right
    // scroll range: the row is brought into sight again when it shows. The
    // place reckoned now put a year's second project 100 px and more down
    // its page, a blank band above it.
    d->rowToShow = isVisible() ? 0 : row;
    const Layout &l = layout();
    QScrollBar *v = verticalScrollBar();
    const int top = l.headerHeight + (row - 1) * l.detailHeight; // content position
    const int visible = viewport()->height();
    if (top - v->value() < l.headerHeight)
        v->setValue(top - l.headerHeight);
    else if (top + l.detailHeight - v->value() > visible)
        v->setValue(qMin(top - l.headerHeight, top + l.detailHeight - visible));
    placeEditorAndOverlays();
}

int DataWindow::firstRowOnPage() const
{
    const Layout &l = layout();
    return rowCount() > 0 ? verticalScrollBar()->value() / l.detailHeight + 1 : 0;
}

int DataWindow::scrollToRow(int row)
{
    ensureConstructed();
    if (rowCount() == 0)
        return -1;
    row = qBound(1, row, rowCount());
    if (!moveTo(row, getColumn()))
        return -1;
    ensureRowVisible(row);
    return firstRowOnPage();
}

int DataWindow::scrollNextRow()
{
    if (getRow() >= rowCount())
        return firstRowOnPage();
    return scrollToRow(getRow() + 1);
}

int DataWindow::scrollPriorRow()
{
    if (getRow() <= 1)
        return firstRowOnPage();
    return scrollToRow(getRow() - 1);
}

void DataWindow::scrollContentsBy(int, int)
{
    placeEditorAndOverlays();
    viewport()->update();
}

void DataWindow::resizeEvent(QResizeEvent *e)
{
    QAbstractScrollArea::resizeEvent(e);
    updateScrollBars();
    placeEditorAndOverlays();
}

void DataWindow::hideEvent(QHideEvent *e)
{
    // A hidden page keeps no picture of its band.
    d->detailLayer = QPixmap();
    QAbstractScrollArea::hideEvent(e);
}

void DataWindow::showEvent(QShowEvent *e)
{
    ensureConstructed();
    QAbstractScrollArea::showEvent(e);
    updateScrollBars();
    if (const int row = std::exchange(d->rowToShow, 0); row > 0 && row <= rowCount())
        ensureRowVisible(row);
    ensureEditor();
    // A page shown again shows a long text from its start, wherever the
    // typing left it.
    if (d->editor && !d->editor->widget()->hasFocus())
        d->editor->showStart();
    placeEditorAndOverlays();
}

// --- Painting ---------------------------------------------------------------------------

QString DataWindow::displayText(int row, int column) const
{
    const ColumnInfo ci = d->store->column(column);
    if (ci.editStyle() == QLatin1String("dddw")) {
        // The display value of the child's row that holds the code.
        const QString v = d->store->getItemString(row, column);
        if (DataStore *child = const_cast<DataStore *>(d->store)->getChild(ci.name())) {
            const int dc = child->columnIndex(ci.dddwDisplayColumn());
            const int vc = child->columnIndex(ci.dddwDataColumn());
            for (int i = 1; dc > 0 && vc > 0 && i <= child->rowCount(); ++i)
                if (child->getItemString(i, vc) == v)
                    return child->getItemString(i, dc);
        }
        return v;
    }
    return d->store->displayText(row, column);
}

const QStaticText &DataWindow::labelText(const QString &text, const QFont &font) const
{
    // Labels changed at run time (Modify) come as new texts; a page has a few
    // dozen labels, so a table that keeps growing is cleared.
    if (d->labelTexts.size() > 1000)
        d->labelTexts.clear();
    auto it = d->labelTexts.find(text);
    if (it == d->labelTexts.end() || it->font != font) {
        // Laid out in the font it is drawn in before its size is asked for
        // (a right-aligned label is placed by its width).
        QStaticText st(text);
        st.setTextFormat(Qt::PlainText);
        st.prepare(QTransform(), font);
        it = d->labelTexts.insert(text, {font, st});
    }
    return it->text;
}

void DataWindow::paintEvent(QPaintEvent *e)
{
    QPainter view(viewport());
    // Everything an object draws lies inside its rectangle (texts are clipped
    // to it): objects outside the area to paint (a long free-form page's lower
    // part) are not laid out at all.
    const QRect paintArea = e->rect();
    const Layout &l = layout();
    const DataStore *s = d->store;
    const QString dwColor = s->property(QStringLiteral("datawindow"), QStringLiteral("color"));
    const QColor ground = dwColor.isEmpty() ? palette().color(QPalette::Base) : toColor(colorValue(dwColor));
    const int hx = horizontalScrollBar()->value();
    const QColor gridColor(192, 192, 192);

    auto paintItem = [&](QPainter &p, const Item &it, const QPoint &origin, int row, const QRect &area) {
        const QRect r = it.rect.translated(origin);
        if (!r.intersects(area) || leadingInt(rowValue(s, it.visible, row), 1) == 0)
            return;
        if (it.type == QLatin1String("line")) {
            const QString pen = rowValue(s, it.penColor, row);
            p.setPen(pen.isEmpty() ? QColor(Qt::black) : toColor(colorValue(pen)));
            p.drawLine(it.line.translated(origin));
            return;
        }
        const QString bg = rowValue(s, it.background, row);
        if (!bg.isEmpty())
            p.fillRect(r, toColor(colorValue(bg)));
        if (it.type == QLatin1String("rectangle")) {
            p.setPen(QColor(Qt::black));
            p.drawRect(r.adjusted(0, 0, -1, -1));
            return;
        }
        const QString fg = rowValue(s, it.color, row);
        p.setPen(fg.isEmpty() ? palette().color(QPalette::Text) : toColor(colorValue(fg)));
        QString text;
        Qt::Alignment align = Qt::AlignVCenter;
        if (it.type == QLatin1String("column")) {
            if (row < 1 || it.column <= 0)
                return;
            if (d->editor && row == d->editorRow && it.column == d->editorColumn)
                return; // the editor lies over it
            const ColumnInfo ci = s->column(it.column);
            const QString editStyle = ci.editStyle().toLower();
            if (editStyle == QLatin1String("checkbox")) {
                QStyleOptionButton opt;
                opt.rect = QRect(r.left() + 2, r.top(), 16, r.height());
                opt.state =
                    QStyle::State_Enabled
                    | (s->getItemString(row, it.column) == ci.checkBoxOn() ? QStyle::State_On : QStyle::State_Off);
                opt.palette = palette();
                style()->drawPrimitive(QStyle::PE_IndicatorCheckBox, &opt, &p, this);
                p.drawText(r.adjusted(22, 0, 0, 0), Qt::AlignVCenter | Qt::AlignLeft, ci.checkBoxText());
                return;
            }
            text = displayText(row, it.column);
            const bool number =
                ci.type() == ColumnType::Long || ci.type() == ColumnType::Number || ci.type() == ColumnType::Decimal;
            align |= number ? Qt::AlignRight : Qt::AlignLeft;
        } else if (it.type == QLatin1String("text")) {
            text = it.text;
            align |= l.grid && r.top() < l.headerHeight ? Qt::AlignHCenter : Qt::AlignLeft;
        } else if (it.type == QLatin1String("compute")) {
            if (row < 1)
                return;
            text = s->evaluate(it.expression, row).toString();
            align |= Qt::AlignLeft;
        } else {
            return;
        }
        const QString &a = it.alignment;
        if (a == QLatin1String("0"))
            align = Qt::AlignVCenter | Qt::AlignLeft;
        else if (a == QLatin1String("1"))
            align = Qt::AlignVCenter | Qt::AlignRight;
        else if (a == QLatin1String("2"))
            align = Qt::AlignVCenter | Qt::AlignHCenter;
        const QRect tr = r.adjusted(2, 0, -2, 0);
        if (r.height() > 2 * p.fontMetrics().height())
            p.drawText(tr, (align & ~Qt::AlignVCenter) | Qt::AlignTop | Qt::TextWordWrap, text);
        else {
            // One line, clipped to the cell as the runtime draws it. Drawing at
            // a point shapes the text once; a rectangle layout would shape it
            // again to place it. A label keeps its shaped text from one paint
            // to the next.
            const QFontMetrics fm = p.fontMetrics();
            const QStaticText *label = it.type == QLatin1String("text") ? &labelText(text, p.font()) : nullptr;
            int x = tr.left();
            if (align & (Qt::AlignRight | Qt::AlignHCenter)) {
                const int w = label ? qCeil(label->size().width()) : fm.horizontalAdvance(text);
                x = (align & Qt::AlignRight) ? tr.right() + 1 - w : tr.left() + (tr.width() - w) / 2;
            }
            const int top = tr.top() + (tr.height() - fm.height()) / 2;
            p.save();
            p.setClipRect(tr, Qt::IntersectClip);
            if (label)
                p.drawStaticText(QPoint(x, top), *label);
            else
                p.drawText(QPoint(x, top + fm.ascent()), text);
            p.restore();
        }
    };

    // The detail band's fixed layer, drawn again only when what it shows
    // changes: the layout (read again, it drops the layer), the width shown
    // and where it starts, the colours and the font. A band too large to keep
    // is drawn object by object.
    const QSize shown = viewport()->size();
    const qreal ratio = viewport()->devicePixelRatio();
    const bool layered = l.detailLayer && detail::bandLayers() && qint64(shown.width()) * l.detailHeight <= 2'500'000;
    if (layered) {
        const Private::LayerKey key{shown.width(), hx, palette().cacheKey(), ground.rgba(), ratio, view.font()};
        if (d->detailLayer.isNull() || key != d->detailLayerKey) {
            d->detailLayer = QPixmap(QSize(shown.width(), l.detailHeight) * ratio);
            d->detailLayer.setDevicePixelRatio(ratio);
            d->detailLayer.fill(ground);
            QPainter lp(&d->detailLayer);
            lp.setFont(view.font());
            lp.setRenderHints(view.renderHints());
            const QRect band(0, 0, shown.width(), l.detailHeight);
            for (const Item &it : l.detail)
                if (it.fixed)
                    paintItem(lp, it, QPoint(-hx, 0), 1, band);
            d->detailLayerKey = key;
        }
    } else {
        d->detailLayer = QPixmap();
    }

    // Detail band, once per row.
    const int n = rowCount();
    const int first = qMax(1, (verticalScrollBar()->value()) / l.detailHeight + 1);
    QRegion bare(viewport()->rect()); // what no band's layer covers
    QList<int> tops;
    for (int row = first; row <= n; ++row) {
        const int top = rowTop(row);
        if (top >= viewport()->height())
            break;
        tops << top;
        if (layered)
            bare -= QRect(0, top, shown.width(), l.detailHeight)
                        .intersected(QRect(0, l.headerHeight, shown.width(), shown.height() - l.headerHeight));
    }
    for (const QRect &r : bare)
        view.fillRect(r, ground);
    view.save();
    view.setClipRect(QRect(0, l.headerHeight, viewport()->width(), viewport()->height() - l.headerHeight));
    for (int i = 0; i < tops.size(); ++i) {
        const int row = first + i, top = tops.at(i);
        const QPoint origin(-hx, top);
        if (layered && paintArea.intersects(QRect(0, top, shown.width(), l.detailHeight)))
            view.drawPixmap(QPoint(0, top), d->detailLayer);
        for (const Item &it : l.detail)
            if (!layered || !it.fixed)
                paintItem(view, it, origin, row, paintArea);
        if (l.grid) {
            view.setPen(gridColor);
            view.drawLine(-hx, top + l.detailHeight - 1, l.width - hx, top + l.detailHeight - 1);
            for (const Item &it : l.detail)
                if (it.column > 0)
                    view.drawLine(it.rect.right() - hx + 1, top, it.rect.right() - hx + 1, top + l.detailHeight - 1);
        }
    }
    view.restore();

    // Header band, fixed above the rows.
    if (l.headerHeight > 0) {
        const QRect band(0, 0, viewport()->width(), l.headerHeight);
        if (l.grid)
            view.fillRect(band, palette().color(QPalette::Button));
        for (const Item &it : l.header)
            paintItem(view, it, QPoint(-hx, 0), 0, paintArea);
        if (l.grid) {
            view.setPen(gridColor);
            view.drawLine(0, l.headerHeight - 1, l.width - hx, l.headerHeight - 1);
            for (const Item &it : l.detail)
                if (it.column > 0)
                    view.drawLine(it.rect.right() - hx + 1, 0, it.rect.right() - hx + 1, l.headerHeight - 1);
        }
    }
}

} // namespace dw
