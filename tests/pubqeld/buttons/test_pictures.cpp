// The button pictures that the build makes: every name the holders pass exists
// in the installation's pic folder as a bitmap laid on the background of the
// variant that shows it, and a button finds it through "..\pic\" from the
// working folder.

#include "support/fixture.h"

#include "pubqeld/buttons/picbtn.h"

#include <QDir>
#include <QFile>
#include <QImage>
#include <QImageReader>

namespace {

const QString builtPics = QStringLiteral(TESSALY_BINARY_DIR "/installation/pic");

struct Use
{
    const char *name;
    qint64 background;
};

// The pictures the program's buttons name, with the variant that shows them.
const Use uses[] = {
    // main toolbar and the code-help button (uo_picbtn)
    {"nhelp.bmp", 0},
    {"about.bmp", 0},
    {"xmgather_l.bmp", 0},
    {"xmgather_g.bmp", 0},
    {"xmscatter_l.bmp", 0},
    {"xmscatter_g.bmp", 0},
    {"printer16_l.bmp", 0},
    {"printer16_g.bmp", 0},
    {"edit16_l.bmp", 0},
    {"edit16_g.bmp", 0},
    {"add16_l.bmp", 0},
    {"add16_g.bmp", 0},
    {"ndeletexm_l.bmp", 0},
    {"ndeletexm_g.bmp", 0},
    {"report16_l.bmp", 0},
    {"report16_g.bmp", 0},
    {"save16_l.bmp", 0},
    {"save16_g.bmp", 0},
    {"next16_l.bmp", 0},
    {"next16_g.bmp", 0},
    {"prior16_l.bmp", 0},
    {"prior16_g.bmp", 0},
    {"properity16_l.bmp", 0},
    {"properity16_g.bmp", 0},
    // page turner, finishers' page, export and import windows (uo_bluepicbtn)
    {"nnextpage_l.bmp", 1},
    {"npriorpage_l.bmp", 1},
    {"naddpsun_l.bmp", 1},
    {"ndroppsun_l.bmp", 1},
    {"nsavepsun_l.bmp", 1},
    {"checkall.bmp", 1},
    {"checknone.bmp", 1},
    {"browse.bmp", 1},
};

class PicturesTest : public TessalyTest
{};

} // namespace

TEST_F(PicturesTest, EveryNamedPictureIsThereOnItsButtonsBackground)
{
    const qint64 backs[] = {uo_picbtn().vars().il_backcolor, uo_bluepicbtn().vars().il_backcolor};
    for (const Use &u : uses) {
        SCOPED_TRACE(u.name);
        QImageReader reader(builtPics + QLatin1Char('/') + QLatin1String(u.name));
        EXPECT_EQ(reader.format(), QByteArray("bmp"));
        const QImage img = reader.read();
        ASSERT_FALSE(img.isNull());
        EXPECT_GE(img.width(), 16);
        EXPECT_EQ(img.width(), img.height());
        // The corners show the button's background, and the icon is not empty.
        const QColor bg = buttons::toColor(backs[u.background]);
        EXPECT_EQ(img.pixelColor(0, 0), bg);
        EXPECT_EQ(img.pixelColor(img.width() - 1, img.height() - 1), bg);
        int other = 0;
        for (int y = 0; y < img.height(); ++y)
            for (int x = 0; x < img.width(); ++x)
                other += img.pixelColor(x, y) != bg;
        EXPECT_GT(other, img.width() * img.height() / 8);
    }
    // The disabled pictures look different from the normal ones.
    EXPECT_NE(QImage(builtPics + QStringLiteral("/save16_l.bmp")), QImage(builtPics + QStringLiteral("/save16_g.bmp")));
}

TEST_F(PicturesTest, TurningArrowsReadAsEnabled)
{
    // Strong colour in the enabled pictures (the theme's pale grey arrows
    // looked disabled), none in the disabled ones.
    const auto strongPixels = [](const QString &name) {
        const QImage img(builtPics + QLatin1Char('/') + name);
        int n = 0;
        for (int y = 0; y < img.height(); ++y)
            for (int x = 0; x < img.width(); ++x) {
                const QColor c = img.pixelColor(x, y);
                n += c.hsvSaturation() >= 120 && c.value() <= 200;
            }
        return img.isNull() ? -1 : n;
    };
    for (const char *name : {"next16_l.bmp", "prior16_l.bmp", "nnextpage_l.bmp", "npriorpage_l.bmp"}) {
        const QImage img(builtPics + QLatin1Char('/') + QLatin1String(name));
        EXPECT_GT(strongPixels(QLatin1String(name)), img.width() * img.height() / 8) << name;
    }
    for (const char *name : {"next16_g.bmp", "prior16_g.bmp"})
        EXPECT_EQ(strongPixels(QLatin1String(name)), 0) << name;
}

TEST_F(PicturesTest, ButtonsFindThePicturesBesideTheWorkingFolder)
{
    for (const char *name : {"save16_l.bmp", "save16_g.bmp"})
        ASSERT_TRUE(QFile::copy(builtPics + QLatin1Char('/') + QLatin1String(name),
                                env->picFolder() + QLatin1Char('/') + QLatin1String(name)));
    uo_picbtn b;
    b.of_setbutton4(QStringLiteral("..\\pic\\save16_l.bmp"), QStringLiteral("..\\pic\\save16_l.bmp"),
                    QStringLiteral("..\\pic\\save16_g.bmp"), QStringLiteral("保存项目"));
    EXPECT_FALSE(b.p_btnpic->pixmap().isNull());
    const QImage normal = b.p_btnpic->pixmap().toImage();
    b.of_enable(false);
    EXPECT_FALSE(b.p_btnpic->pixmap().isNull());
    EXPECT_NE(b.p_btnpic->pixmap().toImage(), normal);
    // A name without a file shows nothing, and is kept all the same.
    b.of_setbutton4(QStringLiteral("..\\pic\\missing.bmp"), QString(QLatin1String("")), QString(QLatin1String("")),
                    QStringLiteral("x"));
    EXPECT_EQ(b.p_btnpic->PictureName(), QStringLiteral("..\\pic\\missing.bmp"));
    EXPECT_TRUE(b.p_btnpic->pixmap().isNull());
}
