#pragma once
// The DataWindow expression language, used by Find, Filter, Sort, Validation
// and computed values.
//
// Grammar (keywords and function names case-insensitive):
//   expr    := or
//   or      := and { "or" and }
//   and     := not { "and" not }
//   not     := "not" not | compare
//   compare := sum [ ("=" | "<>" | "!=" | "<" | ">" | "<=" | ">=") sum
//                  | ["not"] "in" "(" expr { "," expr } ")"
//                  | ["not"] "between" sum "and" sum
//                  | ["not"] "like" sum ]
//   sum     := product { ("+" | "-") product }
//   product := power { ("*" | "/") power }
//   power   := unary [ "^" power ]
//   unary   := ("-" | "+") unary | primary
//   primary := number | string | "true" | "false" | column | "#" digits
//            | name "(" [ args ] ")" | "(" expr ")"
//            | "case" "(" expr { "when" values "then" expr } [ "else" expr ] ")"
//   string  := '...' or "..." with the tilde escape: ~' ~" ~~ ~n ~t ~r
//
// Values follow the runtime: any operation with NULL is NULL, a condition that
// is NULL counts as false. Text "+" joins. Texts compare exactly for = and <>,
// in pinyin order for < and >. Text functions count GBK bytes (Len, Left,
// Right, Mid, Pos, Fill, Space, Replace).
//
// Functions: Abs, Case, Date, DateTime, Day, Fill, GetRow, GetText, If,
// Integer, IsDate, IsNull, IsNumber, Left, LeftTrim, Len, Long, Lower, Match,
// Mid, Month, Now, Number, Pos, Real, Replace, Right, RightTrim, Round,
// RowCount, Space, String, Time, Today, Trim, Truncate, Upper, Year; and every
// global function registered by name (registerGlobalFunction).

#include "platform/datawindow/types.h"

#include <QString>
#include <QVariant>
#include <QVariantList>
#include <cstddef>
#include <functional>
#include <memory>

namespace dw {

// What an expression may read while it is evaluated.
class ExpressionContext
{
public:
    virtual ~ExpressionContext() = default;
    // 1-based column number of a name, 0 when the name is no column.
    virtual int columnIndex(const QString &name) const = 0;
    virtual int columnCount() const = 0;
    virtual ColumnType columnType(int column) const = 0;
    // The value of a column in the row being evaluated.
    virtual QVariant value(int column) const = 0;
    // GetText(): the text being edited (Validation), else NULL.
    virtual QVariant editText() const { return QVariant(); }
    virtual int currentRow() const { return 0; }
    virtual int rowCount() const { return 0; }
    virtual int row() const { return 0; }
};

struct ExpressionError
{
    QString message;
    int position = 0; // 0-based offset in the text
};

class Expression
{
public:
    Expression();
    ~Expression();
    Expression(const Expression &);
    Expression &operator=(const Expression &);
    Expression(Expression &&) noexcept;
    Expression &operator=(Expression &&) noexcept;

    // Parses text; an invalid expression carries the error. Column names are
    // resolved when evaluated, so one parse serves every row.
    static Expression parse(const QString &text);

    bool isValid() const;
    QString errorText() const;

    // The value, or NULL. ok (when given) is false on an evaluation error
    // (unknown column or function, wrong argument types); the error text is then
    // in *errorText.
    QVariant evaluate(const ExpressionContext &ctx, bool *ok = nullptr, QString *errorText = nullptr) const;
    // The value as a condition: true only for a non-null true value.
    bool test(const ExpressionContext &ctx, bool *ok = nullptr) const;

    // The stack that parse and evaluate use at most below their caller, in
    // every build: a text or a tree deeper than fits in it is refused
    // ("expression nested too deeply"), never a stack overflow. On a thread
    // with less stack left they keep kStackRoom of it free (for what a
    // built-in function or the error takes at the deepest level) and refuse
    // sooner. What fits differs by build: about 500 levels of brackets in a
    // release build, 130 under AddressSanitizer.
    static constexpr std::size_t kStackBudget = 1024 * 1024;
    static constexpr std::size_t kStackRoom = 128 * 1024;

    struct Node; // the parsed tree (private to the evaluator)

private:
    std::shared_ptr<const Node> m_root;
    QString m_error;
};

// Global functions callable from expressions by name (case-insensitive), like
// the runtime's global functions: uf_removespace is registered by the shared
// library at start. Arguments arrive evaluated; NULLs are passed as NULL.
using GlobalFunction = std::function<QVariant(const QVariantList &args)>;
void registerGlobalFunction(const QString &name, GlobalFunction function);
void unregisterGlobalFunction(const QString &name);

// True when the value counts as true in a condition.
bool truthy(const QVariant &v);

} // namespace dw
