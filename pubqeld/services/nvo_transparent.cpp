/*
 * Makes one colour of a control see-through by composing the control's grabbed image with what its
 * parent shows behind it, then hiding the control and laying a mouse-transparent picture over its
 * place. Entries are addressed 1-based: of_drawtransparent appends one and paints it, of_paint
 * makes the picture on first use and shows it again, and of_release frees the pixmap and picture
 * but keeps the entry, so later indexes stay the same.
 */
#include "pubqeld/services/nvo_transparent.h"

#include "platform/core/runtime.h"

#include <QImage>
#include <QPainter>

namespace {

// Shows a composition on the window; takes no mouse input, like painted pixels.
class CompositionPicture : public QWidget
{
public:
    CompositionPicture(QWidget *parent, const QPixmap &pm) : QWidget(parent), m_pm(pm)
    {
        setAttribute(Qt::WA_TransparentForMouseEvents);
        setObjectName(QStringLiteral("nvo_transparent_picture"));
    }

protected:
    void paintEvent(QPaintEvent *) override
    {
        QPainter p(this);
        p.drawPixmap(0, 0, m_pm);
    }

private:
    QPixmap m_pm;
};

} // namespace

nvo_transparent::nvo_transparent(QObject *parent) : QObject(parent) {}

nvo_transparent::~nvo_transparent()
{
    // Entries released earlier are skipped inside of_release, so releasing every index here does
    // nothing more to them.
    for (int i = 1; i <= m_entries.size(); ++i)
        of_release(i);
}

int nvo_transparent::of_drawtransparent(QWidget *adrg_control, qint64 al_color)
{
    requireObject(adrg_control, "nvo_transparent.of_drawtransparent");
    // A released entry stays in the list, so its control still counts as registered and gets 0.
    for (const stru_transparent &e : std::as_const(m_entries))
        if (e.control == adrg_control)
            return 0;
    QWidget *parent = adrg_control->parentWidget();
    if (!parent)
        return -1;

    const int w = adrg_control->width();
    const int h = adrg_control->height();
    const int x = adrg_control->x();
    const int y = adrg_control->y();

    // The control's own image must be grabbed before it is hidden; the grab of the parent after
    // hiding shows the parent without the control.
    const QImage image = adrg_control->grab().toImage().convertToFormat(QImage::Format_RGB32);
    adrg_control->hide();
    // What the window shows at the control's place once the control is hidden.
    const QImage background = parent->grab(QRect(x, y, w, h)).toImage().convertToFormat(QImage::Format_RGB32);

    // The low byte is red, then green, then blue: 65280 gives qRgb(0, 255, 0).
    const QRgb key = qRgb(int(al_color & 0xff), int((al_color >> 8) & 0xff), int((al_color >> 16) & 0xff));
    QImage result(w, h, QImage::Format_RGB32);
    for (int row = 0; row < h; ++row) {
        auto *out = reinterpret_cast<QRgb *>(result.scanLine(row));
        for (int col = 0; col < w; ++col) {
            // Where the grab is smaller than the control, the pixel counts as the key colour and
            // shows the background, or black where the background grab is short too.
            const QRgb px = (row < image.height() && col < image.width()) ? image.pixel(col, row) : key;
            // Only the RGB bits are compared, so alpha never keeps a pixel opaque.
            const bool see = (px & 0xffffff) == (key & 0xffffff);
            const QRgb bg =
                (row < background.height() && col < background.width()) ? background.pixel(col, row) : qRgb(0, 0, 0);
            out[col] = see ? bg : px;
        }
    }

    stru_transparent e;
    e.control = adrg_control;
    e.parent = parent;
    e.bitmap = QPixmap::fromImage(result);
    e.width = w;
    e.height = h;
    e.x = x;
    e.y = y;
    m_entries.append(e);
    of_paint(int(m_entries.size()));
    return 1;
}

int nvo_transparent::of_paint(int ai_index)
{
    requireIndex(ai_index, m_entries.size(), "nvo_transparent.of_paint");
    stru_transparent &e = m_entries[ai_index - 1];
    if (e.released || !e.parent)
        return 1;
    // The picture is made once per entry and reused; later calls only move, raise and repaint it.
    if (!e.shown)
        e.shown = new CompositionPicture(e.parent, e.bitmap);
    e.shown->setGeometry(e.x, e.y, e.width, e.height);
    e.shown->show();
    e.shown->raise();
    e.shown->update();
    return 1;
}

int nvo_transparent::of_release(int ai_index)
{
    requireIndex(ai_index, m_entries.size(), "nvo_transparent.of_release");
    stru_transparent &e = m_entries[ai_index - 1];
    if (e.released)
        return 1;
    e.released = true;
    e.bitmap = QPixmap();
    // The QPointer clears itself when the picture is deleted, and deleting a null picture does
    // nothing.
    delete e.shown.data();
    return 1;
}

void nvo_transparent::ue_paint()
{
    for (int i = 1; i <= m_entries.size(); ++i)
        of_paint(i);
}
