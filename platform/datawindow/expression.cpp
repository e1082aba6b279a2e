#include "platform/datawindow/expression.h"
#include "platform/core/text.h"

#include "platform/core/collation.h"
#include "platform/core/gbk.h"
#include "platform/core/runtime.h"
#include "platform/db/hardening.h"
#include "platform/datawindow/format.h"

#include <QDate>
#include <QDateTime>
#include <QHash>
#include <QRegularExpression>
#include <QTime>
#include <algorithm>
#include <climits>
#include <cmath>
#include <vector>

namespace dw {

// --- Global functions -----------------------------------------------------------

namespace {
QHash<QString, GlobalFunction> &globals()
{
    static QHash<QString, GlobalFunction> g;
    return g;
}
} // namespace

void registerGlobalFunction(const QString &name, GlobalFunction function)
{
    globals().insert(name.toLower(), std::move(function));
}

void unregisterGlobalFunction(const QString &name)
{
    globals().remove(name.toLower());
}

bool hasGlobalFunction(const QString &name)
{
    return globals().contains(name.toLower());
}

// --- Tree -----------------------------------------------------------------------------

struct Expression::Node
{
    enum Kind { Literal, Column, ColumnNumber, Unary, Binary, Call, Case, In, Between, Like, And, Or, Not };
    Kind kind = Literal;
    QVariant value;                 // Literal
    QString name;                   // Column, Call (lower case), operator
    int number = 0;                 // ColumnNumber
    bool negate = false;            // In, Between, Like
    int depth = 1;                  // levels of the tree below and with this node
    std::vector<std::shared_ptr<const Node>> kids;
    // Case: kids[0] subject, then per branch: a "when" node (Binary "when"
    // with its values as kids: a value or a Binary "to" range) and the result;
    // a trailing odd node is the else.
};

using NodeP = std::shared_ptr<const Expression::Node>;

namespace {

// The deepest expression tree, and the deepest nesting of brackets and prefix
// operators, the parser accepts: the parser and the evaluator recurse once per
// level, and a hostile text must give a parse error, not a stack overflow.
constexpr int kMaxTreeDepth = 2000;
constexpr int kMaxNesting = 500;

// The longest text, in GBK bytes, a function may build: the longest value
// the database takes.
constexpr qint64 kMaxTextBytes = db::kMaxValueLength;

// --- Tokens -------------------------------------------------------------------------

struct Token
{
    enum Type { End, Number, String, Ident, Op, ColNum } type = End;
    QString text;
    double number = 0;
    int pos = 0;
};

class Lexer
{
public:
    explicit Lexer(const QString &s) : m_s(s) {}

    bool run(std::vector<Token> &out, QString &error, int &errorPos)
    {
        qsizetype i = 0;
        const qsizetype n = m_s.size();
        while (i < n) {
            const QChar c = m_s.at(i);
            if (c.isSpace()) {
                ++i;
                continue;
            }
            Token t;
            t.pos = int(i);
            if (c.isDigit() || (c == u'.' && i + 1 < n && m_s.at(i + 1).isDigit())) {
                qsizetype j = i;
                while (j < n && m_s.at(j).isDigit())
                    ++j;
                if (j < n && m_s.at(j) == u'.') {
                    ++j;
                    while (j < n && m_s.at(j).isDigit())
                        ++j;
                }
                if (j < n && (m_s.at(j) == u'e' || m_s.at(j) == u'E')) {
                    qsizetype k = j + 1;
                    if (k < n && (m_s.at(k) == u'+' || m_s.at(k) == u'-'))
                        ++k;
                    if (k < n && m_s.at(k).isDigit()) {
                        while (k < n && m_s.at(k).isDigit())
                            ++k;
                        j = k;
                    }
                }
                t.type = Token::Number;
                t.text = m_s.mid(i, j - i);
                t.number = t.text.toDouble();
                i = j;
            } else if (c == u'\'' || c == u'"') {
                QString v;
                qsizetype j = i + 1;
                bool closed = false;
                while (j < n) {
                    const QChar d = m_s.at(j);
                    if (d == u'~' && j + 1 < n) {
                        const QChar e = m_s.at(j + 1);
                        v += e == u'n' ? QChar(u'\n') : e == u't' ? QChar(u'\t') : e == u'r' ? QChar(u'\r') : e;
                        j += 2;
                        continue;
                    }
                    if (d == c) {
                        closed = true;
                        ++j;
                        break;
                    }
                    v += d;
                    ++j;
                }
                if (!closed) {
                    error = QStringLiteral("unterminated string");
                    errorPos = int(i);
                    return false;
                }
                t.type = Token::String;
                t.text = v;
                i = j;
            } else if (c.isLetter() || c == u'_') {
                qsizetype j = i;
                while (j < n && (m_s.at(j).isLetterOrNumber() || m_s.at(j) == u'_' || m_s.at(j) == u'$'))
                    ++j;
                t.type = Token::Ident;
                t.text = m_s.mid(i, j - i);
                i = j;
            } else if (c == u'#') {
                qsizetype j = i + 1;
                while (j < n && m_s.at(j).isDigit())
                    ++j;
                if (j == i + 1) {
                    error = QStringLiteral("column number expected after #");
                    errorPos = int(i);
                    return false;
                }
                t.type = Token::ColNum;
                t.number = m_s.mid(i + 1, j - i - 1).toInt();
                i = j;
            } else {
                static const char *two[] = {"<>", "<=", ">=", "!="};
                QString op;
                for (const char *o : two) {
                    if (m_s.mid(i, 2) == QLatin1String(o)) {
                        op = QLatin1String(o);
                        break;
                    }
                }
                if (op.isEmpty()) {
                    if (QStringLiteral("+-*/^=<>(),").contains(c))
                        op = c;
                    else {
                        error = QStringLiteral("unexpected character '%1'").arg(c);
                        errorPos = int(i);
                        return false;
                    }
                }
                t.type = Token::Op;
                t.text = op;
                i += op.size();
            }
            out.push_back(t);
        }
        Token end;
        end.pos = int(n);
        out.push_back(end);
        return true;
    }

private:
    const QString &m_s;
};

// --- Parser ----------------------------------------------------------------------------

class Parser
{
public:
    explicit Parser(std::vector<Token> tokens) : m_t(std::move(tokens)) {}

    NodeP parseAll()
    {
        NodeP n = orExpr();
        if (n && peek().type != Token::End)
            fail(QStringLiteral("unexpected '%1'").arg(peek().text));
        return m_error.isEmpty() ? n : nullptr;
    }
    QString error() const { return m_error; }
    int errorPos() const { return m_errorPos; }

private:
    std::vector<Token> m_t;
    size_t m_i = 0;
    QString m_error;
    int m_errorPos = 0;
    int m_nesting = 0;

    // One level of recursion while it lives; false past the limit.
    struct Nest
    {
        explicit Nest(Parser &p) : parser(p) { ok = ++parser.m_nesting <= kMaxNesting; }
        ~Nest() { --parser.m_nesting; }
        Parser &parser;
        bool ok;
    };
    NodeP tooDeep() { return fail(QStringLiteral("expression nested too deeply")); }

    const Token &peek() const { return m_t[m_i]; }
    const Token &next() { return m_t[m_i < m_t.size() - 1 ? m_i++ : m_i]; }
    bool isKeyword(const char *kw) const
    {
        return peek().type == Token::Ident && peek().text.compare(QLatin1String(kw), Qt::CaseInsensitive) == 0;
    }
    bool isKeywordAt(size_t k, const char *kw) const
    {
        return k < m_t.size() && m_t[k].type == Token::Ident
            && m_t[k].text.compare(QLatin1String(kw), Qt::CaseInsensitive) == 0;
    }
    bool isOp(const char *op) const { return peek().type == Token::Op && peek().text == QLatin1String(op); }
    NodeP fail(const QString &msg)
    {
        if (m_error.isEmpty()) {
            m_error = msg;
            m_errorPos = peek().pos;
        }
        return nullptr;
    }
    bool expectOp(const char *op)
    {
        if (!isOp(op)) {
            fail(QStringLiteral("'%1' expected").arg(QLatin1String(op)));
            return false;
        }
        next();
        return true;
    }
    NodeP make(Expression::Node::Kind k, QString name, std::vector<NodeP> kids)
    {
        auto n = std::make_shared<Expression::Node>();
        n->kind = k;
        n->name = std::move(name);
        for (const NodeP &kid : kids)
            n->depth = std::max(n->depth, kid->depth + 1);
        n->kids = std::move(kids);
        // Long chains (a + a + ... ) deepen the tree without nesting.
        if (n->depth > kMaxTreeDepth)
            return tooDeep();
        return n;
    }

    NodeP orExpr()
    {
        const Nest nest(*this);
        if (!nest.ok)
            return tooDeep();
        NodeP l = andExpr();
        while (l && isKeyword("or")) {
            next();
            NodeP r = andExpr();
            if (!r)
                return nullptr;
            l = make(Expression::Node::Or, {}, {l, r});
        }
        return l;
    }
    NodeP andExpr()
    {
        NodeP l = notExpr();
        while (l && isKeyword("and")) {
            next();
            NodeP r = notExpr();
            if (!r)
                return nullptr;
            l = make(Expression::Node::And, {}, {l, r});
        }
        return l;
    }
    NodeP notExpr()
    {
        if (isKeyword("not")) {
            next();
            const Nest nest(*this);
            if (!nest.ok)
                return tooDeep();
            NodeP n = notExpr();
            return n ? make(Expression::Node::Not, {}, {n}) : nullptr;
        }
        return compare();
    }
    NodeP compare()
    {
        NodeP l = sum();
        if (!l)
            return nullptr;
        if (peek().type == Token::Op) {
            const QString op = peek().text;
            if (op == u"=" || op == u"<>" || op == u"!=" || op == u"<" || op == u">" || op == u"<=" || op == u">=") {
                next();
                NodeP r = sum();
                if (!r)
                    return nullptr;
                return make(Expression::Node::Binary, op == u"!=" ? QStringLiteral("<>") : op, {l, r});
            }
            return l;
        }
        bool negate = false;
        if (isKeyword("not") && (isKeywordAt(m_i + 1, "in") || isKeywordAt(m_i + 1, "between") || isKeywordAt(m_i + 1, "like"))) {
            next();
            negate = true;
        }
        if (isKeyword("in")) {
            next();
            if (!expectOp("("))
                return nullptr;
            std::vector<NodeP> kids{l};
            for (;;) {
                NodeP v = orExpr();
                if (!v)
                    return nullptr;
                kids.push_back(v);
                if (isOp(",")) {
                    next();
                    continue;
                }
                break;
            }
            if (!expectOp(")"))
                return nullptr;
            auto n = std::const_pointer_cast<Expression::Node>(make(Expression::Node::In, {}, kids));
            if (!n)
                return nullptr;
            n->negate = negate;
            return n;
        }
        if (isKeyword("between")) {
            next();
            NodeP lo = sum();
            if (!lo)
                return nullptr;
            if (!isKeyword("and"))
                return fail(QStringLiteral("'and' expected"));
            next();
            NodeP hi = sum();
            if (!hi)
                return nullptr;
            auto n = std::const_pointer_cast<Expression::Node>(make(Expression::Node::Between, {}, {l, lo, hi}));
            if (!n)
                return nullptr;
            n->negate = negate;
            return n;
        }
        if (isKeyword("like")) {
            next();
            NodeP p = sum();
            if (!p)
                return nullptr;
            auto n = std::const_pointer_cast<Expression::Node>(make(Expression::Node::Like, {}, {l, p}));
            if (!n)
                return nullptr;
            n->negate = negate;
            return n;
        }
        if (negate)
            return fail(QStringLiteral("'in', 'between' or 'like' expected"));
        return l;
    }
    NodeP sum()
    {
        NodeP l = product();
        while (l && (isOp("+") || isOp("-"))) {
            const QString op = next().text;
            NodeP r = product();
            if (!r)
                return nullptr;
            l = make(Expression::Node::Binary, op, {l, r});
        }
        return l;
    }
    NodeP product()
    {
        NodeP l = power();
        while (l && (isOp("*") || isOp("/"))) {
            const QString op = next().text;
            NodeP r = power();
            if (!r)
                return nullptr;
            l = make(Expression::Node::Binary, op, {l, r});
        }
        return l;
    }
    NodeP power()
    {
        NodeP l = unary();
        if (l && isOp("^")) {
            next();
            const Nest nest(*this);
            if (!nest.ok)
                return tooDeep();
            NodeP r = power();
            if (!r)
                return nullptr;
            return make(Expression::Node::Binary, QStringLiteral("^"), {l, r});
        }
        return l;
    }
    NodeP unary()
    {
        if (isOp("-") || isOp("+")) {
            const QString op = next().text;
            const Nest nest(*this);
            if (!nest.ok)
                return tooDeep();
            NodeP n = unary();
            return n ? make(Expression::Node::Unary, op, {n}) : nullptr;
        }
        return primary();
    }
    NodeP literal(QVariant v)
    {
        auto n = std::make_shared<Expression::Node>();
        n->kind = Expression::Node::Literal;
        n->value = std::move(v);
        return n;
    }
    NodeP primary()
    {
        const Token t = peek();
        switch (t.type) {
        case Token::Number:
            next();
            return literal(t.number);
        case Token::String:
            next();
            return literal(t.text);
        case Token::ColNum: {
            next();
            auto n = std::make_shared<Expression::Node>();
            n->kind = Expression::Node::ColumnNumber;
            n->number = int(t.number);
            return n;
        }
        case Token::Op:
            if (t.text == u"(") {
                next();
                NodeP n = orExpr();
                if (!n || !expectOp(")"))
                    return nullptr;
                return n;
            }
            return fail(QStringLiteral("unexpected '%1'").arg(t.text));
        case Token::End:
            return fail(QStringLiteral("unexpected end of expression"));
        case Token::Ident:
            break;
        }
        next();
        const QString lower = t.text.toLower();
        if (lower == u"true" || lower == u"false")
            return literal(lower == u"true");
        if (lower == u"case" && isOp("("))
            return caseExpr();
        if (isOp("(")) {
            next();
            std::vector<NodeP> args;
            if (!isOp(")")) {
                for (;;) {
                    NodeP a = orExpr();
                    if (!a)
                        return nullptr;
                    args.push_back(a);
                    if (isOp(",")) {
                        next();
                        continue;
                    }
                    break;
                }
            }
            if (!expectOp(")"))
                return nullptr;
            return make(Expression::Node::Call, lower, std::move(args));
        }
        static const QStringList reserved = {QStringLiteral("and"), QStringLiteral("or"), QStringLiteral("not"),
                                             QStringLiteral("when"), QStringLiteral("then"), QStringLiteral("else")};
        if (reserved.contains(lower)) {
            m_i--;
            return fail(QStringLiteral("unexpected '%1'").arg(t.text));
        }
        return make(Expression::Node::Column, t.text, {});
    }
    NodeP caseExpr()
    {
        next(); // (
        NodeP subject = orExpr();
        if (!subject)
            return nullptr;
        std::vector<NodeP> kids{subject};
        bool any = false;
        while (isKeyword("when")) {
            next();
            std::vector<NodeP> values;
            for (;;) {
                NodeP v = sum();
                if (!v)
                    return nullptr;
                if (isKeyword("to")) {
                    next();
                    NodeP hi = sum();
                    if (!hi)
                        return nullptr;
                    v = make(Expression::Node::Binary, QStringLiteral("to"), {v, hi});
                    if (!v)
                        return nullptr;
                }
                values.push_back(v);
                if (isOp(",")) {
                    next();
                    continue;
                }
                break;
            }
            if (!isKeyword("then"))
                return fail(QStringLiteral("'then' expected"));
            next();
            NodeP result = orExpr();
            if (!result)
                return nullptr;
            NodeP when = make(Expression::Node::Binary, QStringLiteral("when"), std::move(values));
            if (!when)
                return nullptr;
            kids.push_back(when);
            kids.push_back(result);
            any = true;
        }
        if (!any)
            return fail(QStringLiteral("'when' expected"));
        if (isKeyword("else")) {
            next();
            NodeP e = orExpr();
            if (!e)
                return nullptr;
            kids.push_back(e);
        }
        if (!expectOp(")"))
            return nullptr;
        return make(Expression::Node::Case, {}, std::move(kids));
    }
};

// --- Evaluation ------------------------------------------------------------------------

bool isNumeric(const QVariant &v)
{
    switch (v.metaType().id()) {
    case QMetaType::Double: case QMetaType::Float: case QMetaType::Int: case QMetaType::UInt:
    case QMetaType::LongLong: case QMetaType::ULongLong: case QMetaType::Long: case QMetaType::ULong:
    case QMetaType::Short: case QMetaType::UShort:
        return true;
    default:
        return false;
    }
}
bool isText(const QVariant &v) { return v.metaType().id() == QMetaType::QString; }
bool isBool(const QVariant &v) { return v.metaType().id() == QMetaType::Bool; }
bool isDateLike(const QVariant &v)
{
    const int id = v.metaType().id();
    return id == QMetaType::QDate || id == QMetaType::QDateTime || id == QMetaType::QTime;
}


QString numberText(double d)
{
    return format::plainText(d, ColumnType::Number);
}

QString toText(const QVariant &v)
{
    if (isNumeric(v))
        return numberText(v.toDouble());
    if (v.metaType().id() == QMetaType::QDate)
        return v.toDate().toString(QStringLiteral("yyyy-MM-dd"));
    if (v.metaType().id() == QMetaType::QDateTime)
        return v.toDateTime().toString(QStringLiteral("yyyy-MM-dd HH:mm:ss"));
    if (isBool(v))
        return v.toBool() ? QStringLiteral("true") : QStringLiteral("false");
    return v.toString();
}

class Evaluator
{
public:
    Evaluator(const ExpressionContext &ctx) : m_ctx(ctx) {}
    bool failed = false;
    QString error;

    QVariant fail(const QString &msg)
    {
        if (!failed) {
            failed = true;
            error = msg;
        }
        return QVariant();
    }

    QVariant eval(const Expression::Node &n)
    {
        if (failed)
            return QVariant();
        using K = Expression::Node;
        switch (n.kind) {
        case K::Literal:
            return n.value;
        case K::Column: {
            const int c = m_ctx.columnIndex(n.name);
            if (c <= 0)
                return fail(QStringLiteral("unknown column '%1'").arg(n.name));
            return normalise(m_ctx.value(c));
        }
        case K::ColumnNumber:
            if (n.number < 1 || n.number > m_ctx.columnCount())
                return fail(QStringLiteral("column #%1 does not exist").arg(n.number));
            return normalise(m_ctx.value(n.number));
        case K::Not: {
            const QVariant v = eval(*n.kids[0]);
            return isNull(v) ? QVariant() : QVariant(!truthy(v));
        }
        case K::And: {
            const QVariant l = eval(*n.kids[0]);
            if (!isNull(l) && !truthy(l))
                return false;
            const QVariant r = eval(*n.kids[1]);
            if (!isNull(r) && !truthy(r))
                return false;
            if (isNull(l) || isNull(r))
                return QVariant();
            return true;
        }
        case K::Or: {
            const QVariant l = eval(*n.kids[0]);
            if (truthy(l))
                return true;
            const QVariant r = eval(*n.kids[1]);
            if (truthy(r))
                return true;
            if (isNull(l) || isNull(r))
                return QVariant();
            return false;
        }
        case K::Unary: {
            const QVariant v = eval(*n.kids[0]);
            if (isNull(v))
                return QVariant();
            if (!isNumeric(v))
                return fail(QStringLiteral("number expected"));
            return n.name == u"-" ? -v.toDouble() : v.toDouble();
        }
        case K::Binary:
            return binary(n);
        case K::Call:
            return call(n);
        case K::Case:
            return caseOf(n);
        case K::In: {
            const QVariant s = eval(*n.kids[0]);
            if (isNull(s))
                return QVariant();
            for (size_t k = 1; k < n.kids.size(); ++k) {
                const QVariant v = eval(*n.kids[k]);
                if (!isNull(v) && compare(s, v) == 0)
                    return !n.negate;
            }
            return n.negate;
        }
        case K::Between: {
            const QVariant s = eval(*n.kids[0]);
            const QVariant lo = eval(*n.kids[1]);
            const QVariant hi = eval(*n.kids[2]);
            if (isNull(s) || isNull(lo) || isNull(hi))
                return QVariant();
            const bool in = compare(s, lo) >= 0 && compare(s, hi) <= 0;
            return in != n.negate;
        }
        case K::Like: {
            const QVariant s = eval(*n.kids[0]);
            const QVariant p = eval(*n.kids[1]);
            if (isNull(s) || isNull(p))
                return QVariant();
            QString re;
            for (const QChar c : toText(p)) {
                if (c == u'%')
                    re += QStringLiteral(".*");
                else if (c == u'_')
                    re += u'.';
                else
                    re += QRegularExpression::escape(QString(c));
            }
            const QRegularExpression rx(QRegularExpression::anchoredPattern(re),
                                        QRegularExpression::DotMatchesEverythingOption);
            return rx.match(toText(s)).hasMatch() != n.negate;
        }
        }
        return QVariant();
    }

private:
    const ExpressionContext &m_ctx;

    static QVariant normalise(const QVariant &v)
    {
        if (isNull(v))
            return QVariant();
        if (isNumeric(v))
            return v.toDouble();
        return v;
    }

    // <0, 0, >0; both non-null.
    int compare(const QVariant &a, const QVariant &b)
    {
        if ((isNumeric(a) || isBool(a)) && (isNumeric(b) || isBool(b))) {
            const double x = a.toDouble(), y = b.toDouble();
            return x < y ? -1 : x > y ? 1 : 0;
        }
        if (isDateLike(a) || isDateLike(b)) {
            const QVariant &d = isDateLike(a) ? a : b;
            const int id = d.metaType().id();
            auto asType = [&](const QVariant &v) {
                bool ok = true;
                const ColumnType t = id == QMetaType::QDate ? ColumnType::Date
                    : id == QMetaType::QTime                ? ColumnType::Time
                                                            : ColumnType::DateTime;
                QVariant c = coerce(v, t, &ok);
                return c;
            };
            const QVariant x = asType(a), y = asType(b);
            if (!isNull(x) && !isNull(y)) {
                if (id == QMetaType::QDate)
                    return x.toDate() < y.toDate() ? -1 : x.toDate() > y.toDate() ? 1 : 0;
                if (id == QMetaType::QTime)
                    return x.toTime() < y.toTime() ? -1 : x.toTime() > y.toTime() ? 1 : 0;
                return x.toDateTime() < y.toDateTime() ? -1 : x.toDateTime() > y.toDateTime() ? 1 : 0;
            }
        }
        if (isNumeric(a) != isNumeric(b)) {
            // A number beside a text: compare as numbers when the text is one.
            bool ok = false;
            const double t = (isNumeric(a) ? b : a).toString().trimmed().toDouble(&ok);
            if (ok) {
                const double x = isNumeric(a) ? a.toDouble() : t;
                const double y = isNumeric(a) ? t : b.toDouble();
                return x < y ? -1 : x > y ? 1 : 0;
            }
        }
        const QString x = toText(a), y = toText(b);
        if (x == y)
            return 0;
        const int c = pinyin::compare(x, y);
        return c != 0 ? c : QString::compare(x, y);
    }

    QVariant binary(const Expression::Node &n)
    {
        const QString &op = n.name;
        const QVariant l = eval(*n.kids[0]);
        const QVariant r = eval(*n.kids[1]);
        if (failed)
            return QVariant();
        if (isNull(l) || isNull(r))
            return QVariant();
        if (op == u"=")
            return compare(l, r) == 0;
        if (op == u"<>")
            return compare(l, r) != 0;
        if (op == u"<")
            return compare(l, r) < 0;
        if (op == u">")
            return compare(l, r) > 0;
        if (op == u"<=")
            return compare(l, r) <= 0;
        if (op == u">=")
            return compare(l, r) >= 0;
        if (op == u"+" && (isText(l) || isText(r))) {
            if (!(isText(l) && isText(r)))
                return fail(QStringLiteral("text and number cannot be joined"));
            return l.toString() + r.toString();
        }
        if (!isNumeric(l) || !isNumeric(r))
            return fail(QStringLiteral("numbers expected for '%1'").arg(op));
        const double x = l.toDouble(), y = r.toDouble();
        if (op == u"+")
            return x + y;
        if (op == u"-")
            return x - y;
        if (op == u"*")
            return x * y;
        if (op == u"/")
            return y == 0 ? QVariant() : QVariant(x / y);
        if (op == u"^")
            return std::pow(x, y);
        return fail(QStringLiteral("unknown operator '%1'").arg(op));
    }

    QVariant caseOf(const Expression::Node &n)
    {
        const QVariant s = eval(*n.kids[0]);
        size_t k = 1;
        for (; k + 1 < n.kids.size(); k += 2) {
            const Expression::Node &when = *n.kids[k];
            for (const NodeP &v : when.kids) {
                if (v->kind == Expression::Node::Binary && v->name == u"to") {
                    const QVariant lo = eval(*v->kids[0]), hi = eval(*v->kids[1]);
                    if (!isNull(s) && !isNull(lo) && !isNull(hi) && compare(s, lo) >= 0 && compare(s, hi) <= 0)
                        return eval(*n.kids[k + 1]);
                } else {
                    const QVariant x = eval(*v);
                    if (!isNull(s) && !isNull(x) && compare(s, x) == 0)
                        return eval(*n.kids[k + 1]);
                }
            }
        }
        if (k < n.kids.size())
            return eval(*n.kids[k]);
        return QVariant();
    }

    QVariant call(const Expression::Node &n)
    {
        const QString &f = n.name;
        const size_t argc = n.kids.size();
        // Functions that look at their arguments lazily or not at all.
        if (f == u"if") {
            if (argc != 3)
                return fail(QStringLiteral("If takes 3 arguments"));
            return truthy(eval(*n.kids[0])) ? eval(*n.kids[1]) : eval(*n.kids[2]);
        }
        if (f == u"gettext" && argc == 0)
            return m_ctx.editText();
        if (f == u"getrow" && argc == 0)
            return double(m_ctx.row());
        if (f == u"currentrow" && argc == 0)
            return double(m_ctx.currentRow());
        if (f == u"rowcount" && argc == 0)
            return double(m_ctx.rowCount());
        if (f == u"today" && argc == 0)
            return QDate::currentDate();
        if (f == u"now" && argc == 0)
            return QTime::currentTime();

        QVariantList a;
        a.reserve(int(argc));
        for (const NodeP &k : n.kids)
            a.append(eval(*k));
        if (failed)
            return QVariant();
        if (f == u"isnull") {
            if (argc != 1)
                return fail(QStringLiteral("IsNull takes 1 argument"));
            return isNull(a[0]);
        }
        if (auto g = globals().constFind(f); g != globals().constEnd()) {
            const GlobalFunction fn = g.value();
            return normalise(fn(a));
        }
        return builtin(f, a);
    }

    bool args(const QVariantList &a, qsizetype lo, qsizetype hi, const QString &f)
    {
        if (a.size() < lo || a.size() > hi) {
            fail(QStringLiteral("wrong number of arguments for %1").arg(f));
            return false;
        }
        return true;
    }

    QVariant builtin(const QString &f, const QVariantList &a)
    {
        auto anyNull = [&]() {
            for (const QVariant &v : a)
                if (isNull(v))
                    return true;
            return false;
        };
        auto text = [&](int i) { return toText(a[i]); };
        auto num = [&](int i, bool *ok) -> double {
            if (isNumeric(a[i]) || isBool(a[i])) {
                *ok = true;
                return a[i].toDouble();
            }
            return a[i].toString().trimmed().toDouble(ok);
        };
        auto needNumber = [&](int i, double &out) {
            bool ok = false;
            out = num(i, &ok);
            if (!ok)
                fail(QStringLiteral("number expected in %1").arg(f));
            return ok;
        };
        // A count, position or date part: the number's whole part, which
        // must be a 32-bit integer (casting a larger one is undefined).
        auto needInt = [&](int i, int &out) {
            double d;
            if (!needNumber(i, d))
                return false;
            d = std::trunc(d);
            if (!(d >= double(INT_MIN) && d <= double(INT_MAX))) {
                fail(QStringLiteral("number out of range in %1").arg(f));
                return false;
            }
            out = int(d);
            return true;
        };
        // A text length the engine can hold.
        auto withinLimit = [&](qint64 bytes) {
            if (bytes <= kMaxTextBytes)
                return true;
            fail(QStringLiteral("string length exceeded in %1 (runtime error %2)")
                     .arg(f)
                     .arg(int(RuntimeErrorCode::StringLengthExceeded)));
            return false;
        };

        if (f == u"upper" || f == u"lower" || f == u"trim" || f == u"lefttrim" || f == u"righttrim" || f == u"len") {
            if (!args(a, 1, 1, f))
                return QVariant();
            if (anyNull())
                return QVariant();
            const QString s = text(0);
            if (f == u"upper")
                return s.toUpper();
            if (f == u"lower")
                return s.toLower();
            if (f == u"trim")
                return text::trimBlanks(s, true, true);
            if (f == u"lefttrim")
                return text::trimBlanks(s, true, false);
            if (f == u"righttrim")
                return text::trimBlanks(s, false, true);
            return double(gbk::length(s));
        }
        if (f == u"left" || f == u"right") {
            if (!args(a, 2, 2, f) || anyNull())
                return QVariant();
            int n;
            if (!needInt(1, n))
                return QVariant();
            return f == u"left" ? gbk::left(text(0), n) : gbk::right(text(0), n);
        }
        if (f == u"mid") {
            if (!args(a, 2, 3, f) || anyNull())
                return QVariant();
            int s, c = -1;
            if (!needInt(1, s) || (a.size() == 3 && !needInt(2, c)))
                return QVariant();
            if (a.size() == 3 && c <= 0)
                return QString(QLatin1String(""));
            return gbk::mid(text(0), s, a.size() == 3 ? c : -1);
        }
        if (f == u"pos") {
            if (!args(a, 2, 3, f) || anyNull())
                return QVariant();
            int s = 1;
            if (a.size() == 3 && !needInt(2, s))
                return QVariant();
            return double(gbk::pos(text(0), text(1), s));
        }
        if (f == u"fill") {
            if (!args(a, 2, 2, f) || anyNull())
                return QVariant();
            int n;
            if (!needInt(1, n) || !withinLimit(n))
                return QVariant();
            const QString s = text(0);
            if (s.isEmpty() || n <= 0)
                return QString(QLatin1String(""));
            // Enough copies at once (measuring a growing text each time was
            // quadratic), then cut on a character boundary.
            const qint64 unit = std::max(1, gbk::length(s));
            return gbk::left(s.repeated((n + unit - 1) / unit), n);
        }
        if (f == u"space") {
            if (!args(a, 1, 1, f) || anyNull())
                return QVariant();
            int n;
            if (!needInt(0, n) || !withinLimit(n))
                return QVariant();
            return QString(qMax(0, n), u' ');
        }
        if (f == u"replace") {
            if (!args(a, 4, 4, f) || anyNull())
                return QVariant();
            int s, c;
            if (!needInt(1, s) || !needInt(2, c))
                return QVariant();
            const QString t = text(0);
            const auto clamp = [](qint64 v) { return int(std::clamp<qint64>(v, INT_MIN, INT_MAX)); };
            const QString head = gbk::left(t, clamp(qint64(s) - 1));
            const QString tail = gbk::mid(t, clamp(qint64(s) + c));
            if (!withinLimit(qint64(gbk::length(head)) + gbk::length(text(3)) + gbk::length(tail)))
                return QVariant();
            return head + text(3) + tail;
        }
        if (f == u"isnumber") {
            if (!args(a, 1, 1, f))
                return QVariant();
            if (isNull(a[0]))
                return false;
            if (isNumeric(a[0]))
                return true;
            bool ok = false;
            a[0].toString().trimmed().toDouble(&ok);
            return ok;
        }
        if (f == u"isdate") {
            if (!args(a, 1, 1, f))
                return QVariant();
            if (isNull(a[0]))
                return false;
            bool ok = false;
            return !isNull(coerce(a[0], ColumnType::Date, &ok)) && ok;
        }
        if (f == u"number" || f == u"real" || f == u"integer" || f == u"long") {
            if (!args(a, 1, 1, f) || anyNull())
                return QVariant();
            bool ok = false;
            double d = num(0, &ok);
            if (!ok)
                d = 0;   // as the runtime: a text that is no number gives 0
            if (f == u"integer" || f == u"long")
                d = std::trunc(d);
            return d;
        }
        if (f == u"abs") {
            if (!args(a, 1, 1, f) || anyNull())
                return QVariant();
            double d;
            return needNumber(0, d) ? QVariant(std::fabs(d)) : QVariant();
        }
        if (f == u"round" || f == u"truncate") {
            if (!args(a, 2, 2, f) || anyNull())
                return QVariant();
            double d, p;
            if (!needNumber(0, d) || !needNumber(1, p))
                return QVariant();
            const double m = std::pow(10.0, p);
            return f == u"round" ? std::round(d * m) / m : std::trunc(d * m) / m;
        }
        if (f == u"match") {
            if (!args(a, 2, 2, f) || anyNull())
                return QVariant();
            const QRegularExpression rx(text(1));
            if (!rx.isValid())
                return fail(QStringLiteral("invalid pattern in Match"));
            return rx.match(text(0)).hasMatch();
        }
        if (f == u"string") {
            if (!args(a, 1, 2, f) || anyNull())
                return QVariant();
            if (a.size() == 1)
                return toText(a[0]);
            const int id = a[0].metaType().id();
            const ColumnType t = isNumeric(a[0])           ? ColumnType::Number
                : id == QMetaType::QDate                     ? ColumnType::Date
                : id == QMetaType::QDateTime                 ? ColumnType::DateTime
                : id == QMetaType::QTime                     ? ColumnType::Time
                                                             : ColumnType::String;
            return format::toText(a[0], t, text(1));
        }
        if (f == u"date" || f == u"datetime" || f == u"time") {
            if (anyNull())
                return QVariant();
            if (f == u"date" && a.size() == 3) {
                int y, m, d;
                if (!needInt(0, y) || !needInt(1, m) || !needInt(2, d))
                    return QVariant();
                const QDate r{y, m, d};
                return r.isValid() ? QVariant(r) : QVariant();
            }
            if (f == u"datetime" && a.size() == 2)
                return QDateTime(coerce(a[0], ColumnType::Date).toDate(), coerce(a[1], ColumnType::Time).toTime());
            if (!args(a, 1, 1, f))
                return QVariant();
            const ColumnType t = f == u"date" ? ColumnType::Date : f == u"time" ? ColumnType::Time : ColumnType::DateTime;
            return coerce(a[0], t);
        }
        if (f == u"year" || f == u"month" || f == u"day") {
            if (!args(a, 1, 1, f) || anyNull())
                return QVariant();
            const QDate d = coerce(a[0], ColumnType::Date).toDate();
            if (!d.isValid())
                return QVariant();
            return double(f == u"year" ? d.year() : f == u"month" ? d.month() : d.day());
        }
        return fail(QStringLiteral("unknown function '%1'").arg(f));
    }
};

} // namespace

bool truthy(const QVariant &v)
{
    if (isNull(v))
        return false;
    if (isBool(v))
        return v.toBool();
    if (isNumeric(v))
        return v.toDouble() != 0;
    return false;
}

Expression::Expression() = default;
Expression::~Expression() = default;
Expression::Expression(const Expression &) = default;
Expression &Expression::operator=(const Expression &) = default;
Expression::Expression(Expression &&) noexcept = default;
Expression &Expression::operator=(Expression &&) noexcept = default;

Expression Expression::parse(const QString &text)
{
    Expression e;
    e.m_text = text;
    std::vector<Token> tokens;
    QString err;
    int pos = 0;
    if (!Lexer(text).run(tokens, err, pos)) {
        e.m_error = QStringLiteral("%1 at %2").arg(err).arg(pos);
        return e;
    }
    Parser p(std::move(tokens));
    e.m_root = p.parseAll();
    if (!e.m_root)
        e.m_error = QStringLiteral("%1 at %2").arg(p.error()).arg(p.errorPos());
    return e;
}

bool Expression::isValid() const
{
    return m_root != nullptr;
}

QString Expression::errorText() const
{
    return m_error;
}

const QString &Expression::text() const
{
    return m_text;
}

QVariant Expression::evaluate(const ExpressionContext &ctx, bool *ok, QString *errorText) const
{
    if (!m_root) {
        if (ok)
            *ok = false;
        if (errorText)
            *errorText = m_error;
        return QVariant();
    }
    Evaluator ev(ctx);
    QVariant v = ev.eval(*m_root);
    if (ok)
        *ok = !ev.failed;
    if (errorText)
        *errorText = ev.error;
    return ev.failed ? QVariant() : v;
}

bool Expression::test(const ExpressionContext &ctx, bool *ok) const
{
    return truthy(evaluate(ctx, ok));
}

} // namespace dw
