#pragma once
// The generators' tests: a seeded work database of the kind with the year
// 2005, a project written row by row, the built print template opened as the
// print handler opens it, and the source of that template, which says which
// cells are value cells.

#include "support/dbfiles.h"
#include "support/fixture.h"
#include "support/seeded.h"

#include "platform/core/globals.h"
#include "platform/db/transaction.h"
#include "platform/registry/settings.h"
#include "platform/word/document.h"
#include "pubqeld/database/yeartables.h"
#include "pubqeld/services/nvo_word.h"
#include "tools/templater/templatesource.h"
#include "tools/templater/templatewriter.h"
#include "vellisk/generators/generators.h"

#include <QFile>
#include <QVariantMap>

#include <functional>
#include <memory>

// Failures show the texts, not their code units.
inline void PrintTo(const QString &s, std::ostream *os)
{
    *os << '"' << s.toStdString() << '"';
}

namespace gentest {

inline const QString kProject = QStringLiteral("P-0001");

inline QString templatePath(int kind)
{
    return QStringLiteral(TESSALY_BINARY_DIR "/installation/zorvan/FRM/BK%1.ORG").arg(kind);
}

inline templates::Source templateSource(int kind)
{
    templates::Source s;
    QString error;
    EXPECT_TRUE(
        templates::parseFile(QStringLiteral(TESSALY_SOURCE_DIR "/install/templates/BK%1.txt").arg(kind), &s, &error))
        << error.toStdString();
    return s;
}

// The text a source cell shows before anything is written into it.
inline QString sourceText(const templates::Cell &c)
{
    QStringList paras;
    for (const templates::Paragraph &p : c.paragraphs)
        paras << p.plainText();
    return paras.join(QLatin1Char('\n'));
}

class GeneratorTest : public TessalyTest
{
protected:
    void TearDown() override
    {
        word.reset();
        seeded::closeYear(work);
        TessalyTest::TearDown();
    }

    // A fresh copy of the seeded database of the kind, year 2005 made.
    void useKind(int k)
    {
        seeded::closeYear(work);
        kind = k;
        gs_year = QStringLiteral("2005");
        gs_awardtype = QString::number(k);
        ASSERT_NO_FATAL_FAILURE(seeded::openYear(*env, k, work));
    }

    void insert(const QString &table, QVariantMap row)
    {
        row.insert(QStringLiteral("XM_ID"), kProject);
        QStringList cols, marks;
        QVariantList values;
        for (auto it = row.begin(); it != row.end(); ++it) {
            cols << it.key();
            marks << QStringLiteral("?");
            values << it.value();
        }
        ASSERT_EQ(work->execute(QStringLiteral("INSERT INTO %1%2 (%3) VALUES (%4)")
                                    .arg(table, gs_year, cols.join(QLatin1Char(',')), marks.join(QLatin1Char(','))),
                                values),
                  0)
            << table.toStdString() << " " << work->SQLErrText.toStdString();
    }

    QString descr(const QString &table, const QString &code)
    {
        QList<QVariantList> rows;
        EXPECT_EQ(work->selectRows(QStringLiteral("SELECT ST_CHDESCR FROM %1%2 WHERE ST_CODE = ?").arg(table, gs_year),
                                   {code}, rows),
                  0)
            << table.toStdString() << " " << code.toStdString();
        return rows.value(0).value(0).toString().trimmed();
    }

    // The nomination document as the print handler prepares it: the template
    // copied, opened with the setting's password, the awards table pasted.
    void openDocument(bool filled = true)
    {
        docPath = env->installFolder() + QStringLiteral("/DAT/BK%1.DOC").arg(kind);
        QFile::remove(docPath);
        ASSERT_TRUE(QFile::copy(templateOverride.isEmpty() ? templatePath(kind) : templateOverride, docPath));
        QFile::setPermissions(docPath, QFileDevice::ReadOwner | QFileDevice::WriteOwner);
        word = std::make_unique<nvo_word>();
        ASSERT_TRUE(word->WDOpenDoc(docPath, settings::value(settings::TemplatePassword)))
            << word->session().lastError().toStdString();
        if (kind == 3 || kind == 4) {
            const QString source = filled ? QStringLiteral("award") : QStringLiteral("award_null");
            ASSERT_TRUE(word->WDCopyBK(source));
            ASSERT_TRUE(word->WDPaste2BK(QStringLiteral("award_all")));
        }
    }

    void generate()
    {
        switch (kind) {
        case 2:
            uf_gengjzrkxbook(kProject, word.get());
            break;
        case 3:
            uf_gengjjsfmbook(kProject, word.get());
            break;
        case 4:
            uf_gengjkjjbbook(kProject, word.get());
            break;
        }
    }

    // Removes the awards sources, saves and reads the document back.
    std::unique_ptr<word::Document> finish()
    {
        if (kind == 3 || kind == 4) {
            EXPECT_TRUE(word->WDInsText2BK(QStringLiteral("award"), QString()));
            EXPECT_TRUE(word->WDInsText2BK(QStringLiteral("award_null"), QString()));
        }
        EXPECT_TRUE(word->WDCloseDoc(true)) << word->session().lastError().toStdString();
        word.reset();
        return word::Document::open(docPath);
    }

    int kind = 0;
    QString templateOverride; // another template than the built one
    Transaction *work = nullptr;
    std::unique_ptr<nvo_word> word;
    QString docPath;
};

// Compares a table of the document with its source: the cells in expected
// hold those texts, every other value cell is empty, every label cell shows
// its label.
inline void expectTable(const word::Document &doc, int number, const templates::Table &source,
                        const QMap<int, QString> &expected, const char *what)
{
    SCOPED_TRACE(std::string(what) + " = table " + std::to_string(number));
    const auto cells = source.cursorCells();
    ASSERT_EQ(int(word::Document::cells(doc.table(number)).size()), int(cells.size()));
    for (int i = 1; i <= int(cells.size()); ++i) {
        const templates::Cell *c = cells.at(i - 1);
        const QString got = doc.cellText(number, i);
        if (expected.contains(i))
            EXPECT_EQ(got, expected.value(i)) << "cell " << i;
        else if (c->value)
            EXPECT_EQ(got, QString()) << "value cell " << i << " written";
        else
            EXPECT_EQ(got, sourceText(*c)) << "label cell " << i;
    }
    // Only value cells are written; a label cell may only gain a text at a
    // bookmark after its label.
    for (int i : expected.keys())
        EXPECT_TRUE(i <= int(cells.size())
                    && (cells.at(i - 1)->value || expected.value(i).contains(sourceText(*cells.at(i - 1)).trimmed())))
            << "cell " << i << " is no value cell";
}

} // namespace gentest
