// The expression evaluator, driven by the cases in data/expressions.txt.

#include "support/fixture.h"

#include "platform/datawindow/expression.h"

#include <QDate>
#include <QFile>
#include <QTextStream>

namespace {

struct Case
{
    int line = 0;
    QString expression;
    QString expected;
};

void PrintTo(const Case &c, std::ostream *os)
{
    *os << c.expression.toStdString();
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
    int columnIndex(const QString &name) const override
    {
        return int(m_names.indexOf(name.toLower())) + 1;
    }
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
