// The fill-in guide window: the text of the current award kind, one row in
// dw_work and in the prompt strip, the ancestor's open not run.

#include "support/fixture.h"

#include "platform/core/globals.h"
#include "platform/core/units.h"
#include "platform/ui/window.h"
#include "pubqeld/codehelp/w_helptree_base.h"
#include "zorvan/startup/guidetexts.h"
#include "zorvan/startup/w_guide.h"

#include <QDir>
#include <QFile>
#include <QLabel>
#include <QPlainTextEdit>

namespace {

class GuideWindow : public TessalyTest
{
protected:
    void SetUp() override
    {
        TessalyTest::SetUp();
        const QString built = QStringLiteral(TESSALY_BINARY_DIR "/installation/pic/");
        for (const char *name : {"xmbook.bmp", "guide.bmp"})
            QFile::copy(built + QLatin1String(name), env->picFolder() + QLatin1Char('/') + QLatin1String(name));
    }
    void TearDown() override
    {
        if (w_guide *w = windows::var<w_guide>())
            delete w;
        TessalyTest::TearDown();
    }
};

TEST_F(GuideWindow, ShowsTheTextOfTheAwardKind)
{
    for (const char *kind : {"1", "2", "3", "4", "5"}) {
        gs_awardtype = QString::fromLatin1(kind);
        w_guide *w = windows::open<w_guide>();
        EXPECT_EQ(w->mle_help->toPlainText(), zorvan::guideText(gs_awardtype)) << kind;
        EXPECT_TRUE(w->mle_help->toPlainText().startsWith(QLatin1String("  \n"))) << kind;
        EXPECT_TRUE(w->mle_help->isReadOnly());
        EXPECT_EQ(w->mle_help->lineWrapMode(), QPlainTextEdit::NoWrap);
        EXPECT_EQ(w->dw_work->rowCount(), 1);
        EXPECT_EQ(w->dw_prompt->rowCount(), 1);
        EXPECT_FALSE(w->p_xmbook->pixmap().isNull());

        // The shot of kind 4's guide, when asked for.
        const QString shots = qEnvironmentVariable("TESSALY_SHOT_DIR");
        if (!shots.isEmpty() && gs_awardtype == QLatin1String("4")) {
            QDir().mkpath(shots);
            w->grab().save(shots + QStringLiteral("/guide4.png"));
        }
        delete w;
    }
}

// Its own open does not place it: it is made at the pages' place and size.
TEST_F(GuideWindow, LiesAtThePagesPlace)
{
    gs_awardtype = QStringLiteral("2");
    w_guide *w = windows::open<w_guide>();
    EXPECT_EQ(w->pos(), QPoint(units::xToPixels(w_datawindow_prompt::kX), units::yToPixels(w_datawindow_prompt::kY)));
    EXPECT_EQ(w->size(),
              QSize(units::xToPixels(w_datawindow_prompt::kWidth), units::yToPixels(w_datawindow_prompt::kHeight)));
}

TEST_F(GuideWindow, OtherKindsShowNoText)
{
    for (const QString &kind : {QStringLiteral("6"), QStringLiteral("#"), QString(QLatin1String("")), QString()}) {
        gs_awardtype = kind;
        w_guide *w = windows::open<w_guide>();
        EXPECT_TRUE(w->mle_help->toPlainText().isEmpty()) << qPrintable(kind);
        EXPECT_EQ(w->dw_work->rowCount(), 1);
        delete w;
    }
}

TEST_F(GuideWindow, OpeningAgainKeepsTheOneWindowAndSkipsTheAncestorsOpen)
{
    gs_awardtype = QStringLiteral("2");
    w_guide *a = windows::open<w_guide>();
    EXPECT_EQ(windows::open<w_guide>(), a);
    EXPECT_EQ(a->dw_work->rowCount(), 1); // the open event ran once
    // The ancestor's open would point idw_prompt at the strip and open the
    // code-help popup; the guide's own open replaces it.
    EXPECT_TRUE(a->idw_prompt.isNull());
    EXPECT_TRUE(windows::var<w_helptree_base>().isNull());
}

} // namespace
