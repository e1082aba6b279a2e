// The expression evaluator, driven by the cases in data/expressions.txt.

#include "support/fixture.h"

#include "platform/datawindow/expression.h"

#include <QDate>
#include <QFile>
#include <QTextStream>
#include <QThread>

#include <sys/resource.h>

namespace {

struct Case
{
    int line = 0;
    QString expression;
    QString expected;
};

void PrintTo(const Case &c, std::ostream *os)
{
    *os << (c.expression + QStringLiteral(" => ") + c.expected).toStdString();
}

std::vector<Case> loadCases()
{
    std::vector<Case> out;
    QFile f(QStringLiteral(TESSALY_SOURCE_DIR "/tests/platform/datawindow/data/expressions.txt"));
    if (!f.open(QIODevice::ReadOnly))
        return out;
    int n = 0;
    for (const QString &raw : QString::fromUtf8(f.readAll()).split(u'\n')) {
        ++n;
        const QString line = raw.trimmed();
        // Comments start with "# "; "#3" is a column reference.
        if (line.isEmpty() || line == u"#" || line.startsWith(QStringLiteral("# ")))
            continue;
        const qsizetype arrow = line.lastIndexOf(QStringLiteral(" => "));
        if (arrow < 0)
            continue;
        out.push_back({n, line.left(arrow).trimmed(), line.mid(arrow + 4).trimmed()});
    }
    return out;
}

// One row of a table: the columns the cases read.
class Row : public dw::ExpressionContext
{
public:
    Row()
    {
        add("name", dw::ColumnType::String, QStringLiteral("Zhang San"));
        add("pad", dw::ColumnType::String, QStringLiteral("  ab  "));
        add("age", dw::ColumnType::Long, QVariant::fromValue<qint64>(42));
        add("fee", dw::ColumnType::Number, 12.5);
        add("born", dw::ColumnType::Date, QDate(2004, 3, 1));
        add("nothing", dw::ColumnType::String, QVariant());
        add("cn", dw::ColumnType::String, QStringLiteral("中文ab"));
        add("code", dw::ColumnType::String, QStringLiteral("O'Brien"));
    }
    int columnIndex(const QString &name) const override { return int(m_names.indexOf(name.toLower())) + 1; }
    int columnCount() const override { return int(m_names.size()); }
    dw::ColumnType columnType(int c) const override { return m_types.at(c - 1); }
    QVariant value(int c) const override { return m_values.at(c - 1); }
    QVariant editText() const override { return QStringLiteral("2004.03"); }

private:
    void add(const char *n, dw::ColumnType t, const QVariant &v)
    {
        m_names.append(QString::fromLatin1(n));
        m_types.append(t);
        m_values.append(v);
    }
    QStringList m_names;
    QList<dw::ColumnType> m_types;
    QVariantList m_values;
};

QString describe(const QVariant &v)
{
    if (dw::isNull(v))
        return QStringLiteral("null");
    switch (v.metaType().id()) {
    case QMetaType::Bool:
        return v.toBool() ? QStringLiteral("true") : QStringLiteral("false");
    case QMetaType::QString:
        return u'\'' + v.toString() + u'\'';
    case QMetaType::QDate:
        return QStringLiteral("date ") + v.toDate().toString(Qt::ISODate);
    default:
        return QString::number(v.toDouble(), 'g', 12);
    }
}

class ExpressionCases : public TessalyTest, public ::testing::WithParamInterface<Case>
{
protected:
    void SetUp() override
    {
        TessalyTest::SetUp();
        dw::registerGlobalFunction(QStringLiteral("uf_removespace"), [](const QVariantList &a) -> QVariant {
            if (a.isEmpty() || dw::isNull(a.at(0)))
                return QVariant();
            QString s = a.at(0).toString();
            s.remove(u' ');
            s.remove(QChar(0x3000));
            return s;
        });
    }
    void TearDown() override
    {
        dw::unregisterGlobalFunction(QStringLiteral("uf_removespace"));
        TessalyTest::TearDown();
    }
};

} // namespace

TEST_P(ExpressionCases, GivesTheExpectedValue)
{
    const Case &c = GetParam();
    SCOPED_TRACE(QStringLiteral("line %1: %2").arg(c.line).arg(c.expression).toStdString());
    const dw::Expression e = dw::Expression::parse(c.expression);
    if (c.expected == u"invalid") {
        EXPECT_FALSE(e.isValid());
        EXPECT_FALSE(e.errorText().isEmpty());
        return;
    }
    ASSERT_TRUE(e.isValid()) << e.errorText().toStdString();
    bool ok = false;
    QString why;
    const QVariant v = e.evaluate(Row(), &ok, &why);
    if (c.expected == u"error") {
        EXPECT_FALSE(ok) << describe(v).toStdString();
        return;
    }
    ASSERT_TRUE(ok) << why.toStdString();
    QString expected = c.expected;
    bool isNumber = false;
    const double d = expected.toDouble(&isNumber);
    if (isNumber)
        expected = QString::number(d, 'g', 12);
    EXPECT_EQ(describe(v).toStdString(), expected.toStdString());
}

INSTANTIATE_TEST_SUITE_P(DataFile, ExpressionCases, ::testing::ValuesIn(loadCases()),
                         [](const ::testing::TestParamInfo<Case> &info) {
                             return "line" + std::to_string(info.param.line);
                         });

// Each level of brackets or prefix operators is one level of recursion in the
// parser and the evaluator: deep texts are parse errors, ordinary depths (that
// many brackets, a chain of that many terms) parse and evaluate.
static void expectDeepNestingRefused(int brackets, int terms)
{
    // 5,000 levels overflowed the stack.
    const int n = 5000;
    const QString texts[] = {
        QString(n, u'(') + QStringLiteral("1") + QString(n, u')'),
        QString(n, u'-') + QStringLiteral("1"),
        QStringLiteral("not ").repeated(n) + QStringLiteral("true"),
        QStringLiteral("2^").repeated(n) + QStringLiteral("1"),
        // a flat chain deepens the tree just as well
        QStringLiteral("1+").repeated(100000) + QStringLiteral("1"),
        QStringLiteral("upper(").repeated(n) + QStringLiteral("'a'") + QString(n, u')'),
    };
    for (const QString &t : texts) {
        const dw::Expression e = dw::Expression::parse(t);
        EXPECT_FALSE(e.isValid()) << t.left(20).toStdString();
        EXPECT_TRUE(e.errorText().contains(QStringLiteral("nested too deeply"))) << e.errorText().toStdString();
    }
    // Ordinary depths stay valid.
    const dw::Expression fine =
        dw::Expression::parse(QString(brackets, u'(') + QStringLiteral("1") + QString(brackets, u')'));
    ASSERT_TRUE(fine.isValid()) << fine.errorText().toStdString();
    bool ok = false;
    EXPECT_EQ(fine.evaluate(Row(), &ok).toDouble(), 1.0);
    EXPECT_TRUE(ok);
    const dw::Expression chain = dw::Expression::parse(QStringLiteral("1+").repeated(terms - 1) + QStringLiteral("1"));
    ASSERT_TRUE(chain.isValid()) << chain.errorText().toStdString();
    EXPECT_EQ(chain.evaluate(Row(), &ok).toDouble(), double(terms));
    EXPECT_TRUE(ok);
}

TEST(ExpressionLimits, DeepNestingIsAParseErrorNotACrash)
{
    expectDeepNestingRefused(100, 1001);
}

// The limit holds by the stack the engine measures it has used and has left,
// not by a count of levels that fitted a release build's frames on the main
// thread: a sanitizer's larger frames overflowed the main thread's 8 MiB, a
// release build's a thread of 256 KiB. There the same texts are refused, and
// what fits evaluates.
TEST(ExpressionLimits, DeepNestingHoldsOnASmallStack)
{
    std::unique_ptr<QThread> thread(QThread::create([] { expectDeepNestingRefused(10, 101); }));
    thread->setStackSize(256 * 1024);
    thread->start();
    ASSERT_TRUE(thread->wait(QDeadlineTimer(300000)));
}

TEST(ExpressionLimits, FillGrowsLinearly)
{
    // Fill measured its growing text on every step: 300,000 bytes took
    // about 20 s, this count would have run into the test's time-out.
    const dw::Expression e = dw::Expression::parse(QStringLiteral("len(fill('ab', 3000000))"));
    ASSERT_TRUE(e.isValid());
    bool ok = false;
    EXPECT_EQ(e.evaluate(Row(), &ok).toDouble(), 3000000.0);
    EXPECT_TRUE(ok);
    const dw::Expression cut = dw::Expression::parse(QStringLiteral("right(fill('a中', 7), 3)"));
    EXPECT_EQ(cut.evaluate(Row(), &ok).toString(), QStringLiteral("中a"));
}

// A capped text is made once, at its final size, and measured where it lies:
// under an address-space budget of three times the longest Fill's own size
// (256 MiB of GBK bytes, 512 MiB of UTF-16) it still evaluates. Listing the
// copies character by character took 7.3 GiB.
[[noreturn]] static void evaluateLongestTextsUnderBudget()
{
    QFile status(QStringLiteral("/proc/self/status"));
    qint64 used = 0;
    if (status.open(QIODevice::ReadOnly))
        for (const QByteArray &line : status.readAll().split('\n'))
            if (line.startsWith("VmSize:"))
                used = line.mid(7).trimmed().split(' ').value(0).toLongLong() * 1024;
    const rlim_t budget = rlim_t(used) + 3 * rlim_t(512) * 1024 * 1024;
    const rlimit limit{budget, budget};
    if (used <= 0 || setrlimit(RLIMIT_AS, &limit) != 0)
        std::_Exit(2);
    bool all = true;
    for (const char *text : {"len(fill('ab', 268435455))", "len(fill('kkM-tk+', 44444888+0))",
                             "len(fill('中', 268435455))", "len(space(268435455))"}) {
        bool ok = false;
        const QVariant v = dw::Expression::parse(QString::fromUtf8(text)).evaluate(Row(), &ok);
        all = all && ok && v.toDouble() >= 44444888;
    }
    std::_Exit(all ? 0 : 1);
}

TEST(ExpressionLimitsDeathTest, TheLongestTextsFitInAFewTimesTheirSize)
{
    EXPECT_EXIT(evaluateLongestTextsUnderBudget(), ::testing::ExitedWithCode(0), "");
}
