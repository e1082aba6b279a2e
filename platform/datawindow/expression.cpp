#include "platform/datawindow/expression_p.h"

#include <QHash>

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

const GlobalFunction *detail::globalFunction(const QString &lowerName)
{
    const auto it = globals().constFind(lowerName);
    return it == globals().constEnd() ? nullptr : &it.value();
}

// --- Conditions and the expression object ------------------------------------------------

bool truthy(const QVariant &v)
{
    if (isNull(v))
        return false;
    if (detail::isBool(v))
        return v.toBool();
    if (detail::isNumeric(v))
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
    QString err;
    int pos = 0;
    e.m_root = detail::parseTree(text, &err, &pos);
    if (!e.m_root)
        e.m_error = QStringLiteral("%1 at %2").arg(err).arg(pos);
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

QVariant Expression::evaluate(const ExpressionContext &ctx, bool *ok, QString *errorText) const
{
    if (!m_root) {
        if (ok)
            *ok = false;
        if (errorText)
            *errorText = m_error;
        return QVariant();
    }
    bool failed = false;
    QString error;
    const QVariant v = detail::evaluateTree(*m_root, ctx, &failed, &error);
    if (ok)
        *ok = !failed;
    if (errorText)
        *errorText = error;
    return v;
}

bool Expression::test(const ExpressionContext &ctx, bool *ok) const
{
    return truthy(evaluate(ctx, ok));
}

} // namespace dw
