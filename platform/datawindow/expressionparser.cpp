/*
 * Turns the text of an expression into a tree of Expression::Node. Lexer first splits the whole
 * text into tokens and closes the list with an End token; it stops at the first unexpected
 * character, unterminated string or '#' without digits. Parser then descends recursively over that
 * token vector, one routine per precedence level, from or down through and, not, comparisons and
 * the predicates in, between and like, then sums, products, powers and signs, to literals,
 * brackets, calls, columns and case. Only the first error and its token position are kept. Nest
 * caps the recursion through brackets and prefix operators, and make caps the depth of the
 * finished tree. parseTree runs both stages and copies out the error.
 */
#include "platform/datawindow/expression_p.h"

#include <QStringList>

namespace dw::detail {

namespace {

// The deepest expression tree, and the deepest nesting of brackets and prefix
// operators, the parser accepts: the parser and the evaluator recurse once per
// level, and a hostile text must give a parse error, not a stack overflow.
// The stack budget (expression_p.h) holds besides, whatever the frames' size.
constexpr int kMaxTreeDepth = 2000;
// Nest enforces this limit, counting the levels that are open at the same time.
constexpr int kMaxNesting = 500;

// --- Tokens -------------------------------------------------------------------------

struct Token
{
    // For an Op, text holds the operator; for an Ident, its spelling; for a String, the content
    // with escapes already resolved. For a ColNum, number holds the column number, and pos is the
    // character offset used for error positions.
    enum Type { End, Number, String, Ident, Op, ColNum } type = End;
    QString text;
    double number = 0;
    int pos = 0;
};

class Lexer
{
public:
    // Only a reference to the text is kept, so the Lexer must not outlive the string it is given.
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
            // A number may also start with a point followed by a digit, such as ".5".
            if (c.isDigit() || (c == u'.' && i + 1 < n && m_s.at(i + 1).isDigit())) {
                qsizetype j = i;
                while (j < n && m_s.at(j).isDigit())
                    ++j;
                if (j < n && m_s.at(j) == u'.') {
                    ++j;
                    while (j < n && m_s.at(j).isDigit())
                        ++j;
                }
                // The exponent is taken only when digits follow it. "2e" therefore lexes as the
                // Number "2" followed by the Ident "e".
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
                    // A tilde escapes the next character: ~n, ~t and ~r give control characters,
                    // and any other character after a tilde is kept as it is, so ~' and ~~ give a
                    // quote and a tilde.
                    if (d == u'~' && j + 1 < n) {
                        const QChar e = m_s.at(j + 1);
                        v += e == u'n' ? QChar(u'\n') : e == u't' ? QChar(u'\t') : e == u'r' ? QChar(u'\r') : e;
                        j += 2;
                        continue;
                    }
                    // A string closes only on the same kind of quote that opened it, so the other
                    // kind inside it is plain text.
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
                // After the first character, an identifier may also hold digits, '_' and '$'.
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
                // The two-character operators are tried first, so "<=" is not lexed as '<'
                // followed by '='.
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
        // The End token sits just past the last character. Errors at the end point there, and peek
        // always has a token to read.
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
            unexpected(peek().text);
        return m_error.isEmpty() ? n : nullptr;
    }
    QString error() const { return m_error; }
    int errorPos() const { return m_errorPos; }

private:
    std::vector<Token> m_t;
    // m_i is the index of the current token.
    size_t m_i = 0;
    // Only the first error is kept; see fail.
    QString m_error;
    int m_errorPos = 0;
    int m_nesting = 0;
    const StackBudget m_stack;

    // One level of recursion while it lives; false past the limit or the
    // stack budget.
    struct Nest
    {
        // The count is raised even when the check fails, and the destructor always lowers it, so
        // the count stays balanced on every return path.
        explicit Nest(Parser &p) : parser(p) { ok = ++parser.m_nesting <= kMaxNesting && !parser.m_stack.spent(); }
        ~Nest() { --parser.m_nesting; }
        Parser &parser;
        bool ok;
    };
    NodeP tooDeep() { return fail(nestedTooDeeply()); }

    const Token &peek() const { return m_t[m_i]; }
    // next returns the current token and advances, but never past the final End token, so peek
    // stays valid after an error.
    const Token &next() { return m_t[m_i < m_t.size() - 1 ? m_i++ : m_i]; }
    bool isKeyword(const char *kw) const
    {
        // Keywords are matched without regard to case.
        return peek().type == Token::Ident && peek().text.compare(QLatin1String(kw), Qt::CaseInsensitive) == 0;
    }
    bool isKeywordAt(size_t k, const char *kw) const
    {
        // This looks ahead past the current token, with a bounds check.
        return k < m_t.size() && m_t[k].type == Token::Ident
               && m_t[k].text.compare(QLatin1String(kw), Qt::CaseInsensitive) == 0;
    }
    bool isOp(const char *op) const { return peek().type == Token::Op && peek().text == QLatin1String(op); }
    NodeP fail(const QString &msg)
    {
        // The first error wins, so failures met while the recursion unwinds do not overwrite its
        // message or position.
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
    // A node's depth is one more than that of its deepest child. Past kMaxTreeDepth, make returns
    // null and records the error, so every caller must check the result.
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

    // Nest is taken here and in not, power and unary only, because each bracket, argument, list
    // item and case part re-enters the grammar through orExpr.
    NodeP orExpr()
    {
        const Nest nest(*this);
        if (!nest.ok)
            return tooDeep();
        NodeP l = andExpr();
        // Or is left-associative: "a or b or c" becomes Or(Or(a, b), c).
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
        // Only one comparison operator is consumed. In "1 < 2 < 3", the second '<' is left over
        // and ends as an unexpected '<' error.
        if (peek().type == Token::Op) {
            const QString &op = peek().text;
            if (op == u"=" || op == u"<>" || op == u"!=" || op == u"<" || op == u">" || op == u"<=" || op == u">=")
                return comparison(std::move(l));
            return l;
        }
        // When the next token is not an operator, it may be one of the predicate keywords.
        return predicate(std::move(l));
    }
    // The rest of a comparison once its left side is read: each in a routine
    // of its own, so that the frames of the recursion through brackets stay
    // small.
    [[gnu::noinline]] NodeP comparison(NodeP l)
    {
        const QString op = next().text;
        NodeP r = sum();
        if (!r)
            return nullptr;
        // "!=" is stored as "<>", so the tree has one spelling for inequality.
        return make(Expression::Node::Binary, op == u"!=" ? QStringLiteral("<>") : op, {l, r});
    }
    [[gnu::noinline]] NodeP predicate(NodeP l)
    {
        bool negate = false;
        // "not" is taken as negation only when in, between or like follows it. Otherwise it is
        // left in place for the callers to deal with.
        if (isKeyword("not")
            && (isKeywordAt(m_i + 1, "in") || isKeywordAt(m_i + 1, "between") || isKeywordAt(m_i + 1, "like"))) {
            next();
            negate = true;
        }
        if (isKeyword("in")) {
            next();
            if (!expectOp("("))
                return nullptr;
            // The tested value is the first child, and each list item, parsed as a full
            // expression, follows it.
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
            // The cast gives write access to the node make has just built, so that negate can be
            // set on it.
            auto n = std::const_pointer_cast<Expression::Node>(make(Expression::Node::In, {}, kids));
            if (!n)
                return nullptr;
            n->negate = negate;
            return n;
        }
        if (isKeyword("between")) {
            next();
            // The bounds are parsed as sums, not full expressions, so the 'and' between them is
            // not read as a logical and.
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
        // Sums and products are left-associative: 1 - 2 - 3 is (1 - 2) - 3.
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
        // Power recurses on its right side, so it is right-associative: 2^3^2 is 2^9 = 512. Signs
        // are read below power, so -2^2 is (-2)^2 = 4.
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
            // Repeated signs such as "--5" nest one level each, under the Nest guard.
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
        // Holding a reference is possible because m_t is never changed after construction.
        const Token &t = peek(); // the tokens stay where they are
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
            // Brackets build no node of their own; they only re-enter the grammar at its top.
            if (t.text == u"(") {
                next();
                NodeP n = orExpr();
                if (!n || !expectOp(")"))
                    return nullptr;
                return n;
            }
            return unexpected(t.text);
        case Token::End:
            return fail(QStringLiteral("unexpected end of expression"));
        case Token::Ident:
            break;
        }
        return identifier(t);
    }
    [[gnu::noinline]] NodeP unexpected(const QString &text)
    {
        return fail(QStringLiteral("unexpected '%1'").arg(text));
    }
    // A name: a literal, a case, a call or a column.
    [[gnu::noinline]] NodeP identifier(const Token &t)
    {
        next();
        const QString lower = t.text.toLower();
        // true and false are boolean literals in any case, and they are checked before calls, so
        // "true(1)" fails at the '('.
        if (lower == u"true" || lower == u"false")
            return literal(lower == u"true");
        // case starts a case expression only when '(' follows; otherwise it is an ordinary name.
        if (lower == u"case" && isOp("("))
            return caseExpr();
        // A call may have an empty argument list, and each argument is a full expression.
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
            // The call keeps the lower-cased name, which is the form builtinFunction looks up.
            return make(Expression::Node::Call, lower, std::move(args));
        }
        // Reserved words cannot stand as column names. Stepping back makes the error point at the
        // word itself.
        static const QStringList reserved = {QStringLiteral("and"),  QStringLiteral("or"),   QStringLiteral("not"),
                                             QStringLiteral("when"), QStringLiteral("then"), QStringLiteral("else")};
        if (reserved.contains(lower)) {
            m_i--;
            return unexpected(t.text);
        }
        // A column keeps its name as spelled.
        return make(Expression::Node::Column, t.text, {});
    }
    NodeP caseExpr()
    {
        // identifier has already checked that this token is '('.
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
                // The values are parsed as sums, so 'to', ',' and 'then' end them. "1 to 5"
                // becomes a Binary node named "to".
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
            // The "when" node holds all the values of one branch as its children, which may be
            // more than two.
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
            // The kids are the subject, then a when node and a result for each branch, then an
            // optional else. An even count therefore means an else is present: case(x when 1 to 5,
            // 9 then 'a' else 'b') has four kids.
            kids.push_back(e);
        }
        if (!expectOp(")"))
            return nullptr;
        return make(Expression::Node::Case, {}, std::move(kids));
    }
};

} // namespace

// error and errorPos must not be null. They are written only when lexing or parsing fails, and
// then the result is null.
NodeP parseTree(const QString &text, QString *error, int *errorPos)
{
    std::vector<Token> tokens;
    if (!Lexer(text).run(tokens, *error, *errorPos))
        return nullptr;
    Parser p(std::move(tokens));
    NodeP root = p.parseAll();
    if (!root) {
        *error = p.error();
        *errorPos = p.errorPos();
    }
    return root;
}

} // namespace dw::detail
