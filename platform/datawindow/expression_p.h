#pragma once
// The parts of the expression language: the parsed tree, the parser
// (expressionparser.cpp), the evaluator (expressionevaluator.cpp) and the
// built-in functions as a table of name -> implementation
// (expressionfunctions.cpp). Nothing outside the engine uses this header.

#include "platform/datawindow/expression.h"

#include <QString>
#include <QVariant>
#include <QVariantList>
#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

namespace dw {

struct Expression::Node
{
    enum Kind { Literal, Column, ColumnNumber, Unary, Binary, Call, Case, In, Between, Like, And, Or, Not };
    Kind kind = Literal;
    QVariant value;      // Literal
    QString name;        // Column, Call (lower case), operator
    int number = 0;      // ColumnNumber
    bool negate = false; // In, Between, Like
    int depth = 1;       // levels of the tree below and with this node
    std::vector<std::shared_ptr<const Node>> kids;
    // Frees the tree below without recursion (expression.cpp).
    ~Node();
    // Case: kids[0] subject, then per branch: a "when" node (Binary "when"
    // with its values as kids: a value or a Binary "to" range) and the result;
    // a trailing odd node is the else.
};

namespace detail {

using NodeP = std::shared_ptr<const Expression::Node>;

// Expression::kStackBudget held: the parser and the evaluator recurse once or
// more per level of the text or the tree, and a level's frames differ by
// build (a sanitizer's are several times a release build's). Each measures
// at every level what it has used since its entry, rather than counting
// levels, and ends with "expression nested too deeply" past the budget, or
// sooner where the thread's stack has less left (expression.cpp).
class StackBudget
{
public:
    StackBudget();
    bool spent() const
    {
        const std::uintptr_t now = here();
        return (m_entry > now ? m_entry - now : now - m_entry) > m_room;
    }

    // The frame's address, not a local's: a sanitizer may keep locals
    // elsewhere (AddressSanitizer's fake stack).
    [[gnu::noinline]] static std::uintptr_t here()
    {
        return reinterpret_cast<std::uintptr_t>(__builtin_frame_address(0));
    }

private:
    std::uintptr_t m_entry;
    std::size_t m_room;
};

inline QString nestedTooDeeply()
{
    return QStringLiteral("expression nested too deeply");
}

// Parses text into a tree; null with *error (and *errorPos, 0-based) set when
// the text is no valid expression.
NodeP parseTree(const QString &text, QString *error, int *errorPos);

// Evaluates a tree on a row; *error is set (and the result null) when the
// evaluation fails.
QVariant evaluateTree(const Expression::Node &root, const ExpressionContext &ctx, bool *failed, QString *error);

// The global function registered under a lower-case name, or null.
const GlobalFunction *globalFunction(const QString &lowerName);

// Values as the language sees them.
bool isNumeric(const QVariant &v);
bool isText(const QVariant &v);
bool isBool(const QVariant &v);
bool isDateLike(const QVariant &v);
QString toText(const QVariant &v);

// The evaluated arguments of a built-in function and what its implementation
// may do with them; a failure ends the evaluation with its message.
class FunctionArgs
{
public:
    FunctionArgs(const QString &functionName, const QVariantList &arguments,
                 std::function<void(const QString &)> onFailure)
        : name(functionName),
          args(arguments),
          m_fail(std::move(onFailure))
    {}

    const QString &name;
    const QVariantList &args;

    // The number of arguments lies in lo..hi; else a failure.
    bool count(qsizetype lo, qsizetype hi);
    bool anyNull() const;
    QString text(int i) const;
    // A number, or a text read as one (*ok false when it is none).
    double number(int i, bool *ok) const;
    bool needNumber(int i, double &out);
    // A count, position or date part: the number's whole part, which must be
    // a 32-bit integer (casting a larger one is undefined).
    bool needInt(int i, int &out);
    // A text length the engine can hold (runtime error 16 beyond it).
    bool withinLimit(qint64 bytes);
    QVariant fail(const QString &message);

private:
    std::function<void(const QString &)> m_fail;
};

using BuiltinFunction = QVariant (*)(FunctionArgs &);
// The built-in function of a lower-case name, or null.
BuiltinFunction builtinFunction(const QString &lowerName);

} // namespace detail

} // namespace dw
