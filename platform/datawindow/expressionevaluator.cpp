/*
 * Evaluates a parsed expression tree against one row of an ExpressionContext, and defines how the
 * language classifies values and turns them into text. evaluateTree makes a fresh Evaluator for
 * each call; its eval checks the failure flag and the stack budget, then sends each node kind to a
 * routine of its own, which calls eval again for the node's kids. The Evaluator holds a failed
 * flag and the first error message, shared by all routines, and a StackBudget measured from where
 * it was built. NULL passes through operators, integer values are widened to double, and compare
 * orders mixed numbers, booleans, dates and texts.
 */
#include "platform/datawindow/expression_p.h"

#include "platform/core/collation.h"
#include "platform/datawindow/format.h"

#include <QDate>
#include <QDateTime>
#include <QRegularExpression>
#include <QTime>
#include <cmath>

namespace dw::detail {

// --- Values ------------------------------------------------------------------------------

bool isNumeric(const QVariant &v)
{
    switch (v.metaType().id()) {
    case QMetaType::Double:
    case QMetaType::Float:
    case QMetaType::Int:
    case QMetaType::UInt:
    case QMetaType::LongLong:
    case QMetaType::ULongLong:
    case QMetaType::Long:
    case QMetaType::ULong:
    case QMetaType::Short:
    case QMetaType::UShort:
        return true;
    default:
        return false;
    }
}
bool isText(const QVariant &v)
{
    return v.metaType().id() == QMetaType::QString;
}
bool isBool(const QVariant &v)
{
    return v.metaType().id() == QMetaType::Bool;
}
// Date, DateTime and Time all count, and compare switches to date ordering when either side is one
// of them.
bool isDateLike(const QVariant &v)
{
    const int id = v.metaType().id();
    return id == QMetaType::QDate || id == QMetaType::QDateTime || id == QMetaType::QTime;
}

namespace {

// Number text is delegated to format::plainText as for a Number column.
QString numberText(double d)
{
    return format::plainText(d, ColumnType::Number);
}

} // namespace

// Order matters: numbers first, then Date as "yyyy-MM-dd", DateTime as "yyyy-MM-dd HH:mm:ss",
// booleans as "true"/"false"; anything else, QTime included, goes through QVariant::toString.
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

// --- Evaluation ----------------------------------------------------------------------------

namespace {

// One Evaluator serves a single evaluation; its StackBudget takes its entry point when it is built
// inside evaluateTree.
class Evaluator
{
public:
    Evaluator(const ExpressionContext &ctx) : m_ctx(ctx) {}
    bool failed = false;
    QString error;

    // Only the first message is kept; later failures still return NULL but leave error untouched,
    // so the caller sees the original cause.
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
        // Once failed is set, every further eval returns NULL at once, so the rest of the tree is
        // skipped without more errors.
        if (failed)
            return QVariant();
        // A tree the parser accepted can still be deeper than a level's
        // frames here allow within the budget.
        if (m_stack.spent())
            return fail(nestedTooDeeply());
        using K = Expression::Node;
        // Each kind in a routine of its own: the recursion's frames then
        // hold only that kind's values, not every kind's (a sanitizer keeps a
        // slot with guards for each).
        switch (n.kind) {
        case K::Literal:
            return n.value;
        case K::Column:
        case K::ColumnNumber:
            return column(n);
        case K::Not:
            return notOf(n);
        case K::And:
            return andOf(n);
        case K::Or:
            return orOf(n);
        case K::Unary:
            return unary(n);
        case K::Binary:
            return binary(n);
        case K::Call:
            return call(n);
        case K::Case:
            return caseOf(n);
        case K::In:
            return in(n);
        case K::Between:
            return between(n);
        case K::Like:
            return like(n);
        }
        // Only reached for a kind outside the switch; it yields NULL without failing.
        return QVariant();
    }

private:
    const ExpressionContext &m_ctx;
    const StackBudget m_stack;

    // NULL stays NULL, integers become double so arithmetic and compare meet a single numeric
    // type; texts, dates and booleans pass unchanged. Applied to column values and global function
    // results.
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
            // When both sides are date-like, the left one's type decides.
            const QVariant &d = isDateLike(a) ? a : b;
            const int id = d.metaType().id();
            auto asType = [&](const QVariant &v) {
                bool ok = true;
                const ColumnType t = id == QMetaType::QDate   ? ColumnType::Date
                                     : id == QMetaType::QTime ? ColumnType::Time
                                                              : ColumnType::DateTime;
                QVariant c = coerce(v, t, &ok);
                return c;
            };
            const QVariant x = asType(a), y = asType(b);
            // If either side does not coerce to the date type, comparison falls through to the
            // text rules below.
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
            // The text is trimmed before parsing, so 10 against " 9 " reads 9 and returns 1.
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

    // #n must lie in 1..columnCount; a name is looked up on every evaluation, and an index of 0 or
    // less fails as an unknown column.
    [[gnu::noinline]] QVariant column(const Expression::Node &n)
    {
        if (n.kind == Expression::Node::ColumnNumber) {
            if (n.number < 1 || n.number > m_ctx.columnCount())
                return fail(QStringLiteral("column #%1 does not exist").arg(n.number));
            return normalise(m_ctx.value(n.number));
        }
        const int c = m_ctx.columnIndex(n.name);
        if (c <= 0)
            return fail(QStringLiteral("unknown column '%1'").arg(n.name));
        return normalise(m_ctx.value(c));
    }
    [[gnu::noinline]] QVariant notOf(const Expression::Node &n)
    {
        const QVariant v = eval(*n.kids[0]);
        return isNull(v) ? QVariant() : QVariant(!truthy(v));
    }
    // A false side decides even when the other is NULL: NULL and false gives false, NULL and true
    // gives NULL. The right side is evaluated only when the left is not false.
    [[gnu::noinline]] QVariant andOf(const Expression::Node &n)
    {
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
    // A true side decides; a non-null value that is not true (a text, say) counts as false, so
    // NULL or false gives NULL.
    [[gnu::noinline]] QVariant orOf(const Expression::Node &n)
    {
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
    [[gnu::noinline]] QVariant unary(const Expression::Node &n)
    {
        const QVariant v = eval(*n.kids[0]);
        if (isNull(v))
            return QVariant();
        if (!isNumeric(v))
            return fail(QStringLiteral("number expected"));
        // Unary "+" only converts the value to double.
        return n.name == u"-" ? -v.toDouble() : v.toDouble();
    }
    // A NULL subject gives NULL; NULL list items never match, and items are evaluated only up to
    // the first match. With no match the result is n.negate, so "not in" then yields true.
    [[gnu::noinline]] QVariant in(const Expression::Node &n)
    {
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
    // All three operands are evaluated before the NULL test; both bounds are inclusive, so 5
    // between 1 and 5 is true.
    [[gnu::noinline]] QVariant between(const Expression::Node &n)
    {
        const QVariant s = eval(*n.kids[0]);
        const QVariant lo = eval(*n.kids[1]);
        const QVariant hi = eval(*n.kids[2]);
        if (isNull(s) || isNull(lo) || isNull(hi))
            return QVariant();
        const bool in = compare(s, lo) >= 0 && compare(s, hi) <= 0;
        return in != n.negate;
    }
    [[gnu::noinline]] QVariant like(const Expression::Node &n)
    {
        const QVariant s = eval(*n.kids[0]);
        const QVariant p = eval(*n.kids[1]);
        if (isNull(s) || isNull(p))
            return QVariant();
        return matchesLike(s, p) != n.negate;
    }
    // The text against a pattern of % and _, from the deepest level's frame.
    [[gnu::noinline]] static bool matchesLike(const QVariant &s, const QVariant &p)
    {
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
        return rx.match(toText(s)).hasMatch();
    }

    // Both operands are evaluated before the failure check, so an error in either ends the
    // operation.
    [[gnu::noinline]] QVariant binary(const Expression::Node &n)
    {
        const QVariant l = eval(*n.kids[0]);
        const QVariant r = eval(*n.kids[1]);
        if (failed)
            return QVariant();
        return apply(n.name, l, r);
    }
    // An operator on its evaluated operands.
    [[gnu::noinline]] QVariant apply(const QString &op, const QVariant &l, const QVariant &r)
    {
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

    // kids[0] is the subject, then pairs of a "when" node and its result; the loop stops while a
    // pair still fits, so with four kids k reaches 3 and kids[3] is the else. A NULL subject
    // matches no branch but still takes the else, and "to" ranges are inclusive.
    [[gnu::noinline]] QVariant caseOf(const Expression::Node &n)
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

    // If evaluates its condition and only the chosen branch. The zero-argument forms are answered
    // from the context or the clock without evaluating anything; other argument counts fall
    // through to callWith.
    [[gnu::noinline]] QVariant call(const Expression::Node &n)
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
        return callWith(f, a);
    }
    // A function on its evaluated arguments.
    [[gnu::noinline]] QVariant callWith(const QString &f, const QVariantList &a)
    {
        const qsizetype argc = a.size();
        if (f == u"isnull") {
            if (argc != 1)
                return fail(QStringLiteral("IsNull takes 1 argument"));
            return isNull(a[0]);
        }
        if (const GlobalFunction *g = globalFunction(f)) {
            const GlobalFunction fn = *g;
            return normalise(fn(a));
        }
        if (const BuiltinFunction fn = builtinFunction(f)) {
            // A built-in's failure goes through fail, so its message becomes the evaluation's
            // error.
            FunctionArgs args(f, a, [this](const QString &message) { fail(message); });
            return fn(args);
        }
        return fail(QStringLiteral("unknown function '%1'").arg(f));
    }
};

} // namespace

// The result is forced to NULL whenever evaluation failed, so a partly computed value never
// reaches the caller.
QVariant evaluateTree(const Expression::Node &root, const ExpressionContext &ctx, bool *failed, QString *error)
{
    Evaluator ev(ctx);
    QVariant v = ev.eval(root);
    *failed = ev.failed;
    *error = ev.error;
    return ev.failed ? QVariant() : v;
}

} // namespace dw::detail
