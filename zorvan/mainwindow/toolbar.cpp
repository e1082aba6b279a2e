/*
 * Describes the main toolbar's picture buttons in one table of looks, built by three helpers that
 * differ in which picture serves which state, and applies a look to a PictureButton found by name.
 * ToolbarPicture is a QLabel that paints one of several fixed shapes itself. It relays mouse moves
 * to the shared tooltip when it has a tip, and it emits clicked on a left-button release inside
 * it.
 */
#include "zorvan/mainwindow/toolbar.h"

#include "platform/core/runtime.h"
#include "pubqeld/services/nvo_tooltip.h"

#include <QMouseEvent>
#include <QPainter>

namespace toolbar {

namespace {
QString pic(const char *file)
{
    // Picture paths are relative: they point to the pic folder one level above the working
    // directory.
    return QStringLiteral("..\\pic\\") + QLatin1String(file);
}

// Three patterns: one picture for all states (help, about); "_l" normal and
// over with "_g" disabled; the toggles "_l" normal with "_g" over and disabled.
ButtonLook same(const char *name, const char *file, const QString &caption, const QString &tip)
{
    return {name, pic(file), pic(file), pic(file), caption, tip, false};
}
ButtonLook lit(const char *name, const char *stem, const QString &caption, const QString &tip)
{
    const QByteArray l = QByteArray(stem) + "_l.bmp", g = QByteArray(stem) + "_g.bmp";
    return {name, pic(l.constData()), pic(l.constData()), pic(g.constData()), caption, tip, false};
}
ButtonLook toggled(const char *name, const char *stem, const QString &caption, const QString &tip)
{
    const QByteArray l = QByteArray(stem) + "_l.bmp", g = QByteArray(stem) + "_g.bmp";
    // Toggles show the _g picture on mouse over as well, and are flagged so that setUp makes them
    // toggle buttons.
    return {name, pic(l.constData()), pic(g.constData()), pic(g.constData()), caption, tip, true};
}
} // namespace

const QList<ButtonLook> &buttons()
{
    // Built once, on the first call, and shared by every later call.
    static const QList<ButtonLook> table = {
        same("uo_help", "nhelp.bmp", QStringLiteral("帮助"), QStringLiteral("帮助")),
        toggled("uo_gather", "xmgather", QStringLiteral("导入推荐书"), QStringLiteral("导入电子版推荐书")),
        same("uo_about", "about.bmp", QStringLiteral("关于"), QStringLiteral("关于本系统")),
        toggled("uo_scatter", "xmscatter", QStringLiteral("导出推荐书"), QStringLiteral("导出电子版推荐书")),
        lit("uo_printer", "printer16", QStringLiteral("打印推荐书"), QStringLiteral("打印当前项目推荐书")),
        lit("uo_edit", "edit16", QStringLiteral("修改项目"), QStringLiteral("修改项目内容")),
        lit("uo_add", "add16", QStringLiteral("新增项目"), QStringLiteral("新增加一个项目")),
        lit("uo_delete", "ndeletexm", QStringLiteral("删除项目"), QStringLiteral("删除当前项目数据")),
        lit("uo_report", "report16", QStringLiteral("打印汇总表"), QStringLiteral("打印推荐项目汇总表")),
        lit("uo_save", "save16", QStringLiteral("保存项目"), QStringLiteral("保存项目数据")),
        lit("uo_next", "next16", QStringLiteral("下一项目"), QStringLiteral("下一个项目")),
        lit("uo_prior", "prior16", QStringLiteral("上一项目"), QStringLiteral("上一个项目")),
    };
    return table;
}

const ButtonLook &look(const QString &name)
{
    // A linear search by object name; a name not in the table is the runtime's null-object error,
    // the same as a missing control.
    for (const ButtonLook &l : buttons())
        if (name == QLatin1String(l.name))
            return l;
    throw RuntimeError(RuntimeErrorCode::NullObjectReference, QString(), name);
}

void setUp(PictureButton *button, const ButtonLook &look)
{
    button->setObjectName(QLatin1String(look.name));
    if (look.toggle)
        button->of_settogglebutton4(look.normal, look.over, look.disabled, look.caption);
    else
        button->of_setbutton4(look.normal, look.over, look.disabled, look.caption);
    gnv_tooltip.of_addtool(button, look.tip, 0);
    // Each mouse move is relayed to the shared tooltip, so the tip added just above can show.
    QObject::connect(button, &PictureButton::mouseMoved, button,
                     [button](quint32, int, int) { gnv_tooltip.of_relaymsg(button); });
}

} // namespace toolbar

ToolbarPicture::ToolbarPicture(QWidget *parent, const QString &name, Shape shape, const QString &tip)
    : QLabel(parent),
      m_shape(shape),
      m_relay(!tip.isEmpty())
{
    setObjectName(name);
    // A picture control, whatever it draws.
    setProperty("picture", true);
    // With a tip, mouse tracking is turned on so that moves arrive without a pressed button, and
    // the tip is registered with the shared tooltip.
    if (m_relay) {
        setMouseTracking(true);
        gnv_tooltip.of_addtool(this, tip, 0);
    }
}

void ToolbarPicture::paintEvent(QPaintEvent *)
{
    QPainter p(this);
    const QRect r = rect();
    switch (m_shape) {
    case Shape::Separator:
        p.setPen(QColor(128, 128, 128));
        // Draws two one-pixel lines at the middle, grey and then white one pixel to its right,
        // leaving two pixels clear above and below.
        p.drawLine(r.width() / 2, 2, r.width() / 2, r.height() - 3);
        p.setPen(Qt::white);
        p.drawLine(r.width() / 2 + 1, 2, r.width() / 2 + 1, r.height() - 3);
        break;
    case Shape::Background: {
        // A vertical gradient from top to bottom, finished by a darker line on the last pixel row.
        QLinearGradient g(0, 0, 0, r.height());
        g.setColorAt(0, QColor(236, 242, 250));
        g.setColorAt(1, QColor(200, 214, 234));
        p.fillRect(r, g);
        p.setPen(QColor(150, 166, 190));
        p.drawLine(0, r.height() - 1, r.width(), r.height() - 1);
        break;
    }
    case Shape::Frame:
        p.fillRect(r, QColor(212, 224, 240));
        break;
    case Shape::Emblem: {
        p.setRenderHint(QPainter::Antialiasing);
        p.setPen(Qt::NoPen);
        p.setBrush(QColor(40, 90, 160));
        // The circle keeps a 3-pixel margin. In a 30 by 40 label d is 24, and the character's
        // pixel size is 12; it never goes below 8.
        const int d = qMin(r.width(), r.height()) - 6;
        p.drawEllipse(QRect(3, 3, d, d));
        p.setPen(Qt::white);
        QFont f = font();
        f.setBold(true);
        f.setPixelSize(qMax(8, d / 2));
        p.setFont(f);
        p.drawText(QRect(3, 3, d, d), Qt::AlignCenter, QStringLiteral("奖"));
        break;
    }
    case Shape::Close:
    case Shape::Minimise: {
        p.setRenderHint(QPainter::Antialiasing);
        p.setPen(QPen(QColor(60, 60, 60), 2));
        // Both glyphs are drawn 5 pixels inside the edges: Close draws a cross, Minimise a line
        // along the bottom.
        const QRect b = r.adjusted(5, 5, -5, -5);
        if (m_shape == Shape::Close) {
            p.drawLine(b.topLeft(), b.bottomRight());
            p.drawLine(b.topRight(), b.bottomLeft());
        } else {
            p.drawLine(b.left(), b.bottom(), b.right(), b.bottom());
        }
        break;
    }
    }
}

void ToolbarPicture::mouseMoveEvent(QMouseEvent *event)
{
    QLabel::mouseMoveEvent(event);
    if (m_relay) {
        message.WordParm = 0;
        // Packs the position with y in the high part and x in the low 16 bits of LongParm before
        // the relay. At x 10 and y 3 this gives 3 times 65536 plus 10, which is 196618.
        message.LongParm = (qint64(event->position().y()) << 16) | (qint64(event->position().x()) & 0xFFFF);
        gnv_tooltip.of_relaymsg(this);
    }
}

void ToolbarPicture::mouseReleaseEvent(QMouseEvent *event)
{
    QLabel::mouseReleaseEvent(event);
    // Only a left-button release inside the picture counts as a click, so moving off it before
    // letting go cancels the click.
    if (event->button() == Qt::LeftButton && rect().contains(event->position().toPoint()))
        Q_EMIT clicked();
}
