#include "platform/datawindow/expression_p.h"

#include <QHash>
#include <algorithm>
#include <pthread.h>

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

namespace {

// The lowest address of the calling thread's stack, 0 when unknown; asked
// once per thread (for the main thread glibc reads the process's maps).
std::uintptr_t stackLimit()
{
    thread_local const std::uintptr_t limit = [] {
        pthread_attr_t attr;
        if (pthread_getattr_np(pthread_self(), &attr) != 0)
            return std::uintptr_t(0);
        void *low = nullptr;
        std::size_t size = 0;
        const bool known = pthread_attr_getstack(&attr, &low, &size) == 0;
        pthread_attr_destroy(&attr);
        return known ? reinterpret_cast<std::uintptr_t>(low) : std::uintptr_t(0);
    }();
    return limit;
}

} // namespace

detail::StackBudget::StackBudget() : m_entry(here()), m_room(Expression::kStackBudget)
{
    // The stack grows down to the limit.
    const std::uintptr_t low = stackLimit();
    if (low != 0 && low < m_entry) {
        const std::size_t left = m_entry - low;
        m_room = left > Expression::kStackRoom ? std::min(m_room, left - Expression::kStackRoom) : 0;
    }
}

Expression::Node::~Node()
{
    // Each node's kids are taken before it goes, so no destructor runs
    // inside another: a tree as deep as the parser allows would otherwise be
    // freed by a chain of frames per level.
    std::vector<std::shared_ptr<const Node>> pending = std::move(kids);
    while (!pending.empty()) {
        std::shared_ptr<const Node> n = std::move(pending.back());
        pending.pop_back();
        if (n.use_count() == 1) {
            // Made non-const by the parser; const only as shared.
            auto &below = const_cast<Node &>(*n).kids;
            for (auto &k : below)
                pending.push_back(std::move(k));
            below.clear();
        }
    }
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
