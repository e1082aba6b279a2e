// Build-time tool: writes the button pictures listed in a table (name, source
// icon, size, background, look) as 24-bit bitmaps into a folder.
//
//   tessaly_picmaker <table.csv> <icon theme folder> <output folder>
//   tessaly_picmaker --render <picture.svg> <picture.png>
//
// The second form draws a vector picture of the installation (the start-up and
// about pictures) at its own size, so that the program only reads a PNG.
//
// A source is an icon name of the theme, looked up among its full-colour icons
// of the given size, or "draw:<shape>" for the few pictures no icon fits.
// Bitmaps carry no transparency, so every icon is laid on the background of
// the button variant that shows it. Any missing icon or unknown value fails the
// build rather than leaving a button without its picture.

#include <QColor>
#include <QDir>
#include <QFile>
#include <QGuiApplication>
#include <QImage>
#include <QPainter>
#include <QPainterPath>
#include <QPolygonF>
#include <QSaveFile>
#include <QTextStream>
#include <QTransform>
#include <algorithm>
#include <cstdio>

namespace {

// The background colours of the two button variants that show pictures; they
// must equal the buttons' own background colours.
QColor background(const QString &key)
{
    if (key == QLatin1String("toolbar"))
        return QColor(240, 240, 240); // uo_picbtn
    if (key == QLatin1String("blue"))
        return QColor(166, 202, 240); // uo_bluepicbtn
    return {};
}

QImage iconFile(const QString &theme, const QString &name, int size)
{
    const QString sz = QStringLiteral("%1x%1").arg(size);
    for (const char *sub : {"legacy", "actions", "apps", "devices", "mimetypes", "places", "status"}) {
        const QString path = theme + QLatin1Char('/') + sz + QLatin1Char('/') + QLatin1String(sub) + QLatin1Char('/')
                             + name + QStringLiteral(".png");
        QImage img(path);
        if (!img.isNull())
            return img.convertToFormat(QImage::Format_ARGB32_Premultiplied);
    }
    return {};
}

// The icon at the size asked for; when the theme has no full-colour icon of
// that size, a larger one scaled down (whole multiples first, for sharpness).
QImage themeIcon(const QString &theme, const QString &name, int size)
{
    QImage img = iconFile(theme, name, size);
    if (!img.isNull())
        return img;
    for (int factor : {2, 3, 4}) {
        img = iconFile(theme, name, size * factor);
        if (!img.isNull())
            return img.scaled(size, size, Qt::KeepAspectRatio, Qt::SmoothTransformation);
    }
    for (int larger : {24, 32, 48, 64, 96, 256}) {
        if (larger <= size)
            continue;
        img = iconFile(theme, name, larger);
        if (!img.isNull())
            return img.scaled(size, size, Qt::KeepAspectRatio, Qt::SmoothTransformation);
    }
    return {};
}

// A small table (the summary table), a check box with and without its tick,
// and arrows (arrow-right, arrow-left, arrow-up, arrow-down).
QImage drawn(const QString &shape, int size)
{
    QImage img(size, size, QImage::Format_ARGB32_Premultiplied);
    img.fill(Qt::transparent);
    QPainter p(&img);
    p.setRenderHint(QPainter::Antialiasing);
    const qreal m = size / 8.0;
    const QRectF box(m, m, size - 2 * m, size - 2 * m);
    if (shape == QLatin1String("table")) {
        p.setPen(QPen(QColor(60, 90, 140), 1));
        p.setBrush(Qt::white);
        p.drawRect(box.adjusted(0.5, 0.5, -0.5, -0.5));
        p.fillRect(QRectF(box.left() + 1, box.top() + 1, box.width() - 2, box.height() / 4), QColor(110, 150, 210));
        for (int i = 1; i < 4; ++i) {
            const qreal y = box.top() + box.height() * i / 4.0;
            p.drawLine(QPointF(box.left(), y), QPointF(box.right(), y));
        }
        const qreal x = box.left() + box.width() / 3.0;
        p.drawLine(QPointF(x, box.top()), QPointF(x, box.bottom()));
        return img;
    }
    if (shape.startsWith(QLatin1String("arrow-"))) {
        // A solid arrow in a strong green with a dark rim: the theme's arrows
        // are pale grey and read as disabled, on the blue buttons above all.
        const QString dir = shape.mid(6);
        QPolygonF arrow; // pointing right, in a unit box
        arrow << QPointF(0.10, 0.38) << QPointF(0.52, 0.38) << QPointF(0.52, 0.14) << QPointF(0.92, 0.50)
              << QPointF(0.52, 0.86) << QPointF(0.52, 0.62) << QPointF(0.10, 0.62);
        QTransform t;
        t.translate(size / 2.0, size / 2.0);
        t.rotate(dir == QLatin1String("left")   ? 180
                 : dir == QLatin1String("down") ? 90
                 : dir == QLatin1String("up")   ? 270
                                                : 0);
        t.translate(-size / 2.0, -size / 2.0);
        t.scale(size, size);
        p.setPen(QPen(QColor(0, 80, 20), std::max(1.0, size / 16.0), Qt::SolidLine, Qt::SquareCap, Qt::MiterJoin));
        p.setBrush(QColor(30, 160, 50));
        p.drawPolygon(t.map(arrow));
        return img;
    }
    if (shape == QLatin1String("checked") || shape == QLatin1String("unchecked")) {
        p.setPen(QPen(QColor(70, 70, 70), 1));
        p.setBrush(Qt::white);
        p.drawRoundedRect(box.adjusted(0.5, 0.5, -0.5, -0.5), 1.5, 1.5);
        if (shape == QLatin1String("checked")) {
            QPainterPath tick;
            tick.moveTo(box.left() + box.width() * 0.2, box.top() + box.height() * 0.55);
            tick.lineTo(box.left() + box.width() * 0.42, box.top() + box.height() * 0.78);
            tick.lineTo(box.left() + box.width() * 0.82, box.top() + box.height() * 0.25);
            p.setPen(QPen(QColor(20, 120, 40), size / 8.0, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
            p.setBrush(Qt::NoBrush);
            p.drawPath(tick);
        }
        return img;
    }
    return {};
}

// The disabled look: grey, and half way faded into the background.
QImage grayed(const QImage &icon)
{
    QImage out = icon.convertToFormat(QImage::Format_ARGB32);
    for (int y = 0; y < out.height(); ++y) {
        auto *line = reinterpret_cast<QRgb *>(out.scanLine(y));
        for (int x = 0; x < out.width(); ++x) {
            const QRgb c = line[x];
            const int g = qGray(c);
            line[x] = qRgba(g, g, g, qAlpha(c) / 2);
        }
    }
    return out;
}

bool fail(const QString &text)
{
    std::fprintf(stderr, "tessaly_picmaker: %s\n", qPrintable(text));
    return false;
}

bool makePicture(const QStringList &f, const QString &theme, const QDir &out)
{
    const QString name = f.value(0), source = f.value(1), look = f.value(4);
    bool ok = false;
    const int size = f.value(2).toInt(&ok);
    const QColor bg = background(f.value(3));
    if (f.size() != 5 || !ok || size <= 0 || !bg.isValid() || name.contains(QLatin1Char('/')))
        return fail(QStringLiteral("bad row: %1").arg(f.join(QLatin1Char(','))));

    QImage icon =
        source.startsWith(QLatin1String("draw:")) ? drawn(source.mid(5), size) : themeIcon(theme, source, size);
    if (icon.isNull())
        return fail(QStringLiteral("%1: no picture for \"%2\" at %3 pixels").arg(name, source).arg(size));
    if (look == QLatin1String("gray"))
        icon = grayed(icon);
    else if (look != QLatin1String("normal"))
        return fail(QStringLiteral("%1: unknown look \"%2\"").arg(name, look));

    QImage bmp(size, size, QImage::Format_RGB32);
    bmp.fill(bg);
    {
        QPainter p(&bmp);
        p.drawImage(QPoint((size - icon.width()) / 2, (size - icon.height()) / 2), icon);
    }
    QSaveFile file(out.filePath(name));
    if (!file.open(QIODevice::WriteOnly) || !bmp.save(&file, "BMP") || !file.commit())
        return fail(QStringLiteral("%1: cannot write %2").arg(name, file.fileName()));
    return true;
}

int render(const QString &from, const QString &to)
{
    QImage img(from);
    if (img.isNull()) {
        fail(QStringLiteral("cannot read %1 (is the SVG image plugin installed?)").arg(from));
        return 1;
    }
    QSaveFile file(to);
    if (!file.open(QIODevice::WriteOnly) || !img.save(&file, "PNG") || !file.commit()) {
        fail(QStringLiteral("cannot write %1").arg(to));
        return 1;
    }
    return 0;
}

} // namespace

int main(int argc, char **argv)
{
    QGuiApplication::setAttribute(Qt::AA_Use96Dpi);
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);
    const QStringList args = app.arguments();
    if (args.size() == 4 && args[1] == QLatin1String("--render"))
        return render(args[2], args[3]);
    if (args.size() != 4) {
        std::fprintf(stderr, "usage: tessaly_picmaker <table.csv> <icon theme folder> <output folder>\n");
        return 2;
    }
    QFile table(args[1]);
    if (!table.open(QIODevice::ReadOnly | QIODevice::Text)) {
        fail(QStringLiteral("cannot read %1").arg(args[1]));
        return 1;
    }
    const QString theme = args[2];
    QDir out(args[3]);
    if (!out.mkpath(QStringLiteral("."))) {
        fail(QStringLiteral("cannot create %1").arg(args[3]));
        return 1;
    }

    QTextStream in(&table);
    int written = 0;
    bool allOk = true;
    while (!in.atEnd()) {
        const QString line = in.readLine().trimmed();
        if (line.isEmpty() || line.startsWith(QLatin1Char('#')))
            continue;
        QStringList fields = line.split(QLatin1Char(','));
        for (QString &s : fields)
            s = s.trimmed();
        if (makePicture(fields, theme, out))
            ++written;
        else
            allOk = false;
    }
    if (!allOk)
        return 1;
    std::printf("tessaly_picmaker: %d pictures in %s\n", written, qPrintable(out.absolutePath()));
    return 0;
}
