// Word packages from outside that must be refused before they can do harm:
// unsafe part names, an empty file, and millions of tiny elements in a few
// kilobytes of zip.

#include "platform/word/docxbuilder.h"
#include "support/fixture.h"

#include "platform/word/package.h"
#include "platform/word/session.h"

#include <QFile>

using namespace docx;

namespace {

class PackageSafety : public TessalyTest
{
protected:
    QString path(const QString &name) const { return env->root() + QLatin1Char('/') + name; }

    QString make(const QString &name, const Builder &b) const
    {
        const QString p = path(name);
        EXPECT_TRUE(b.write(p));
        return p;
    }

    // A form with the insertion bookmark, opened in s.
    void openForm()
    {
        Builder form;
        form.body = QStringLiteral("<w:p>") + bmStart(1, QStringLiteral("NR")) + bmEnd(1) + QStringLiteral("</w:p>");
        ASSERT_TRUE(s.WDOpenDoc(make(QStringLiteral("form.docx"), form), QString()));
    }

    word::Session s;
};

} // namespace

TEST_F(PackageSafety, UnsafePartNamesAreRefusedAndNeverWrittenBack)
{
    const char *names[] = {
        "../evil.xml", // climbs out of the package
        "word/../../evil.xml",
        "/etc/evil.xml",  // absolute
        "word\\evil.xml", // backslash: a folder separator elsewhere
        "C:/evil.xml",    // a drive
        "word/./evil.xml",     "word//evil.xml",
        "word/evil\x01.xml", // control character (patched in: the builder refuses it)
    };
    for (const char *name : names) {
        SCOPED_TRACE(name);
        Builder b;
        b.body = p(QStringLiteral("正文"));
        const QByteArray raw(name);
        const QByteArray placeholder = QByteArray(raw).replace('\x01', 'Z');
        b.parts << Part{QString::fromUtf8(placeholder), QByteArrayLiteral("<x/>"), QString()};
        const QString file = make(QStringLiteral("bad.docx"), b);
        if (placeholder != raw) {
            QFile z(file);
            ASSERT_TRUE(z.open(QIODevice::ReadWrite));
            QByteArray bytes = z.readAll();
            bytes.replace(placeholder, raw);
            z.seek(0);
            z.write(bytes);
        }
        EXPECT_FALSE(s.WDOpenDoc(file, QString()));
        EXPECT_TRUE(s.lastError().contains(QStringLiteral("不安全的部件名称"))) << qPrintable(s.lastError());
        openForm();
        EXPECT_FALSE(s.WDInsFile2BK(QStringLiteral("NR"), file));
        EXPECT_FALSE(s.document()->modified());
    }
    // Ordinary names, folders of their own included, still pass.
    Builder good;
    good.body = p(QStringLiteral("正文"));
    good.parts << Part{QStringLiteral("customXml/item1.xml"), QByteArrayLiteral("<x/>"), QString()}
               << Part{QStringLiteral("word/media/图片 1.png"), png(), QString()};
    EXPECT_TRUE(s.WDOpenDoc(make(QStringLiteral("good.docx"), good), QString())) << qPrintable(s.lastError());
}

TEST_F(PackageSafety, AnEmptyFileIsRefusedNotConverted)
{
    openForm();
    const QString empty = path(QStringLiteral("NR0001.WRD"));
    QFile f(empty);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.close();
    EXPECT_FALSE(s.WDInsFile2BK(QStringLiteral("NR"), empty));
    EXPECT_TRUE(s.lastError().contains(QStringLiteral("空文件"))) << qPrintable(s.lastError());
    EXPECT_TRUE(s.lastError().contains(QStringLiteral("NR0001.WRD")));
    EXPECT_FALSE(s.document()->modified());
}

TEST_F(PackageSafety, MillionsOfTinyElementsAreRefusedBeforeParsing)
{
    // About 6 MB of empty paragraphs: a few kilobytes zipped, within the byte
    // budgets, and gigabytes once parsed and copied into the form.
    Builder b;
    b.body = QStringLiteral("<w:p/>").repeated(1100000);
    const QString file = make(QStringLiteral("paragraphs.docx"), b);
    EXPECT_LT(QFileInfo(file).size(), 200 * 1024);
    openForm();
    EXPECT_FALSE(s.WDInsFile2BK(QStringLiteral("NR"), file));
    EXPECT_TRUE(s.lastError().contains(QStringLiteral("元素过多"))) << qPrintable(s.lastError());
    EXPECT_FALSE(s.document()->modified());

    // A long but ordinary document passes.
    Builder text;
    text.body = p(QStringLiteral("项目的详细内容。")).repeated(20000);
    EXPECT_TRUE(s.WDInsFile2BK(QStringLiteral("NR"), make(QStringLiteral("long.docx"), text)))
        << qPrintable(s.lastError());
}
