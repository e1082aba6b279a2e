#pragma once
// Section pages on a copy of the seeded work database of one award kind, with
// the year's tables created, gtr_work connected and a section tree to read
// the current project from (tree.h). Pages are opened by class name, as the
// section tree opens them.

#include "zorvan/mainfixture.h"
#include "zorvan/sections/tree.h"

#include "pubqeld/dataentry/uo_datawindow_base.h"
#include "zorvan/sections/register.h"

#include <QApplication>
#include <QPointer>
#include <QTest>

namespace sectiontest {

class SectionTest : public zorvantest::KindYearTest
{
protected:
    void TearDown() override
    {
        for (const QPointer<Window> &w : m_pages)
            delete w.data();
        m_pages.clear();
        tree.reset();
        KindYearTest::TearDown();
    }

    // The work database of kind, the year's tables, gtr_work, the tree.
    void start(int kind, const QString &year = QStringLiteral("2005"))
    {
        // The stand-in's tree is made before the award kind is known, so that
        // it builds no chapters and opens no pages: the tests open them.
        gs_awardtype.clear();
        tree = std::make_unique<TreeStandIn>();
        gs_guid = QStringLiteral("{6F9619FF-8B86-D011-B42D-00C04FC964FF}");
        ASSERT_NO_FATAL_FAILURE(openKind(kind, year));
        sections::registerPages();
    }

    // Runs a statement on the year's tables ("%Y" stands for the year), uncommitted.
    void sql(const QString &statement, const QVariantList &params = {})
    {
        QString s = statement;
        s.replace(QStringLiteral("%Y"), gs_year);
        ASSERT_EQ(work->execute(s, params), 0) << s.toStdString() << ": " << work->SQLErrText.toStdString();
    }
    QVariant value(const QString &statement, const QVariantList &params = {})
    {
        QString s = statement;
        s.replace(QStringLiteral("%Y"), gs_year);
        QVariantList row;
        DynamicStagingArea c;
        if (c.prepare(s, work) != 0 || c.open(params) != 0 || c.fetch(row) != 0 || row.isEmpty())
            return {};
        c.close();
        return row.first();
    }
    qint64 count(const QString &table, const QString &id)
    {
        return value(QStringLiteral("SELECT COUNT(*) FROM %1%Y WHERE XM_ID = ?").arg(table), {id}).toLongLong();
    }
    // Opens a page by its class name, as the section tree does.
    template <class W>
    W *open(const char *className)
    {
        Window *w = windows::openByName(QString::fromLatin1(className));
        m_pages.append(w);
        auto *page = qobject_cast<W *>(w);
        EXPECT_NE(page, nullptr) << className;
        return page;
    }

    std::unique_ptr<TreeStandIn> tree;

private:
    QList<QPointer<Window>> m_pages;
};

// A page's case under one of its award kinds: named "w_brief_kind2", printed
// "w_brief, kind 2". Page has the page's class name as `page` and its kinds
// as `kinds`.
template <class Page>
struct PageKind
{
    Page page;
    int kind;
};

template <class Page>
void PrintTo(const PageKind<Page> &c, std::ostream *os)
{
    *os << c.page.page << ", kind " << c.kind;
}

// Every page under each of its kinds.
template <class Page, std::size_t N>
std::vector<PageKind<Page>> pageKinds(const Page (&pages)[N])
{
    std::vector<PageKind<Page>> out;
    for (const Page &p : pages)
        for (int k : p.kinds)
            out.push_back({p, k});
    return out;
}

struct PageKindName
{
    template <class Page>
    std::string operator()(const ::testing::TestParamInfo<PageKind<Page>> &info) const
    {
        return std::string(info.param.page.page) + "_kind" + std::to_string(info.param.kind);
    }
};

} // namespace sectiontest
