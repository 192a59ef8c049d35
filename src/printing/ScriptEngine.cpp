#include "printing/ScriptEngine.h"

#include <QHash>
#include <QList>
#include <cmath>
#include <memory>
#include <stdexcept>
#include <vector>

namespace velmora {

namespace {

constexpr qint64 kMaxSteps = 1000000;
constexpr qsizetype kMaxOutput = 4 * 1024 * 1024;

struct ScriptError : std::runtime_error
{
    ScriptError(const QString& text, int line) : std::runtime_error("script"), message(text), line(line) {}
    QString message;
    int line;
};

enum class Tok { End, Newline, Number, String, Ident, Op };

struct Token
{
    Tok kind = Tok::End;
    QString text;
    double number = 0;
    int line = 1;
};

QList<Token> tokenize(const QString& src)
{
    QList<Token> out;
    int line = 1;
    qsizetype i = 0;
    const qsizetype n = src.size();
    auto push = [&](Tok k, QString text, double num = 0) {
        out.append(Token{k, std::move(text), num, line});
    };
    while (i < n) {
        const QChar c = src[i];
        if (c == QLatin1Char('\n')) {
            push(Tok::Newline, {});
            ++line;
            ++i;
        } else if (c.isSpace()) {
            ++i;
        } else if (c == QLatin1Char('/') && i + 1 < n && src[i + 1] == QLatin1Char('/')) {
            while (i < n && src[i] != QLatin1Char('\n'))
                ++i;
        } else if (c == QLatin1Char('"')) {
            const int startLine = line;
            QString s;
            ++i;
            for (;;) {
                if (i >= n) throw ScriptError(QStringLiteral("unterminated string"), startLine);
                const QChar d = src[i++];
                if (d == QLatin1Char('"')) break;
                if (d == QLatin1Char('\n')) ++line;
                if (d != QLatin1Char('\\')) {
                    s += d;
                    continue;
                }
                if (i >= n) throw ScriptError(QStringLiteral("unterminated string"), startLine);
                const QChar e = src[i++];
                switch (e.unicode()) {
                case 'n':
                    s += QLatin1Char('\n');
                    break;
                case 'r':
                    s += QLatin1Char('\r');
                    break;
                case 't':
                    s += QLatin1Char('\t');
                    break;
                case '\\':
                    s += QLatin1Char('\\');
                    break;
                case '"':
                    s += QLatin1Char('"');
                    break;
                default:
                    throw ScriptError(QStringLiteral("unknown escape \\") + e, line);
                }
            }
            out.append(Token{Tok::String, s, 0, startLine});
        } else if (c.isDigit() || (c == QLatin1Char('.') && i + 1 < n && src[i + 1].isDigit())) {
            qsizetype j = i;
            while (j < n && (src[j].isDigit() || src[j] == QLatin1Char('.')))
                ++j;
            bool ok = false;
            const double v = src.mid(i, j - i).toDouble(&ok);
            if (!ok) throw ScriptError(QStringLiteral("bad number ") + src.mid(i, j - i), line);
            push(Tok::Number, src.mid(i, j - i), v);
            i = j;
        } else if (c.isLetter() || c == QLatin1Char('_')) {
            qsizetype j = i;
            while (j < n && (src[j].isLetterOrNumber() || src[j] == QLatin1Char('_')))
                ++j;
            push(Tok::Ident, src.mid(i, j - i));
            i = j;
        } else {
            static const char* const twoChar[] = {"==", "!=", "<=", ">=", "&&", "||"};
            QString op(c);
            for (const char* t : twoChar) {
                if (i + 1 < n && src[i] == QLatin1Char(t[0]) && src[i + 1] == QLatin1Char(t[1]))
                    op = QString::fromLatin1(t);
            }
            if (op.size() == 1 && !QStringLiteral("+-*/%<>!=(){},;").contains(c))
                throw ScriptError(QStringLiteral("unexpected character ") + c, line);
            push(Tok::Op, op);
            i += op.size();
        }
    }
    push(Tok::End, {});
    return out;
}

struct Value
{
    bool isText = true;
    QString text;
    double number = 0;

    static Value ofText(QString s) { return Value{true, std::move(s), 0}; }
    static Value ofNumber(double d) { return Value{false, {}, d}; }
    QString asText() const
    {
        if (isText) return text;
        if (std::isfinite(number) && number == std::floor(number) && std::fabs(number) < 1e15)
            return QString::number(qint64(number));
        return QString::number(number, 'g', 15);
    }
    double asNumber() const
    {
        if (!isText) return number;
        bool ok = false;
        const double d = text.trimmed().toDouble(&ok);
        return ok ? d : 0;
    }
    bool truthy() const { return isText ? !text.isEmpty() : number != 0; }
};

struct Expr;
struct Stmt;
using ExprPtr = std::unique_ptr<Expr>;
using StmtPtr = std::unique_ptr<Stmt>;
using Block = std::vector<StmtPtr>;

struct Expr
{
    enum Kind { Literal, Var, Unary, Binary, Call } kind = Literal;
    Value value;
    QString name; // variable, operator or function
    std::vector<ExprPtr> args;
    int line = 1;
};

struct Stmt
{
    enum Kind { Puts, Assign, If, While } kind = Puts;
    QString name;
    std::vector<ExprPtr> args; // puts arguments, or the one value / condition
    Block body;
    Block elseBody;
    int line = 1;
};

class Parser
{
public:
    explicit Parser(QList<Token> tokens) : m_t(std::move(tokens)) {}

    Block program()
    {
        Block b = statements(false);
        if (peek().kind != Tok::End) fail(QStringLiteral("unexpected ") + peek().text);
        return b;
    }

private:
    const Token& peek() const { return m_t[m_pos]; }
    bool isOp(const char* op) const { return peek().kind == Tok::Op && peek().text == QLatin1String(op); }
    [[noreturn]] void fail(const QString& text) const { throw ScriptError(text, peek().line); }
    void expectOp(const char* op)
    {
        if (!isOp(op)) fail(QStringLiteral("expected ") + QLatin1String(op));
        ++m_pos;
    }
    void skipSeparators()
    {
        while (peek().kind == Tok::Newline || isOp(";"))
            ++m_pos;
    }

    Block statements(bool inBraces)
    {
        Block b;
        for (;;) {
            skipSeparators();
            if (peek().kind == Tok::End || (inBraces && isOp("}"))) return b;
            b.push_back(statement());
        }
    }

    Block braced()
    {
        while (peek().kind == Tok::Newline)
            ++m_pos;
        expectOp("{");
        Block b = statements(true);
        expectOp("}");
        return b;
    }

    StmtPtr statement()
    {
        auto s = std::make_unique<Stmt>();
        s->line = peek().line;
        if (peek().kind != Tok::Ident) fail(QStringLiteral("statement expected"));
        const QString word = peek().text;
        if (word == QLatin1String("puts")) {
            ++m_pos;
            s->kind = Stmt::Puts;
            expectOp("(");
            if (!isOp(")")) {
                s->args.push_back(expression());
                while (isOp(",")) {
                    ++m_pos;
                    s->args.push_back(expression());
                }
            }
            expectOp(")");
        } else if (word == QLatin1String("if") || word == QLatin1String("while")) {
            ++m_pos;
            s->kind = word == QLatin1String("if") ? Stmt::If : Stmt::While;
            expectOp("(");
            s->args.push_back(expression());
            expectOp(")");
            s->body = braced();
            if (s->kind == Stmt::If) {
                qsizetype save = m_pos;
                while (peek().kind == Tok::Newline)
                    ++m_pos;
                if (peek().kind == Tok::Ident && peek().text == QLatin1String("else")) {
                    ++m_pos;
                    if (peek().kind == Tok::Ident && peek().text == QLatin1String("if")) {
                        s->elseBody.push_back(statement());
                    } else {
                        s->elseBody = braced();
                    }
                } else {
                    m_pos = save;
                }
            }
        } else {
            ++m_pos;
            if (!isOp("=")) fail(QStringLiteral("unknown statement ") + word);
            ++m_pos;
            s->kind = Stmt::Assign;
            s->name = word;
            s->args.push_back(expression());
        }
        return s;
    }

    ExprPtr binary(int level)
    {
        static const QList<QStringList> levels = {
            {QStringLiteral("||")},
            {QStringLiteral("&&")},
            {QStringLiteral("=="), QStringLiteral("!=")},
            {QStringLiteral("<"), QStringLiteral(">"), QStringLiteral("<="), QStringLiteral(">=")},
            {QStringLiteral("+"), QStringLiteral("-")},
            {QStringLiteral("*"), QStringLiteral("/"), QStringLiteral("%")},
        };
        if (level == levels.size()) return unary();
        ExprPtr left = binary(level + 1);
        while (peek().kind == Tok::Op && levels[level].contains(peek().text)) {
            auto e = std::make_unique<Expr>();
            e->kind = Expr::Binary;
            e->name = peek().text;
            e->line = peek().line;
            ++m_pos;
            e->args.push_back(std::move(left));
            e->args.push_back(binary(level + 1));
            left = std::move(e);
        }
        return left;
    }

    ExprPtr expression() { return binary(0); }

    ExprPtr unary()
    {
        if (isOp("-") || isOp("!")) {
            auto e = std::make_unique<Expr>();
            e->kind = Expr::Unary;
            e->name = peek().text;
            e->line = peek().line;
            ++m_pos;
            e->args.push_back(unary());
            return e;
        }
        return primary();
    }

    ExprPtr primary()
    {
        auto e = std::make_unique<Expr>();
        const Token t = peek();
        e->line = t.line;
        if (t.kind == Tok::Number) {
            ++m_pos;
            e->value = Value::ofNumber(t.number);
        } else if (t.kind == Tok::String) {
            ++m_pos;
            e->value = Value::ofText(t.text);
        } else if (t.kind == Tok::Ident) {
            ++m_pos;
            e->name = t.text;
            if (isOp("(")) {
                ++m_pos;
                e->kind = Expr::Call;
                if (!isOp(")")) {
                    e->args.push_back(expression());
                    while (isOp(",")) {
                        ++m_pos;
                        e->args.push_back(expression());
                    }
                }
                expectOp(")");
            } else {
                e->kind = Expr::Var;
            }
        } else if (isOp("(")) {
            ++m_pos;
            e = expression();
            expectOp(")");
        } else {
            fail(QStringLiteral("value expected"));
        }
        return e;
    }

    QList<Token> m_t;
    qsizetype m_pos = 0;
};

class Interpreter
{
public:
    QString output;

    void run(const Block& b)
    {
        for (const StmtPtr& s : b)
            exec(*s);
    }

private:
    void step(int line)
    {
        if (++m_steps > kMaxSteps) throw ScriptError(QStringLiteral("the script runs too long"), line);
    }

    void exec(const Stmt& s)
    {
        step(s.line);
        switch (s.kind) {
        case Stmt::Puts:
            for (const ExprPtr& a : s.args)
                output += eval(*a).asText();
            if (output.size() > kMaxOutput)
                throw ScriptError(QStringLiteral("the script writes too much"), s.line);
            break;
        case Stmt::Assign:
            m_vars.insert(s.name, eval(*s.args[0]));
            break;
        case Stmt::If:
            if (eval(*s.args[0]).truthy())
                run(s.body);
            else
                run(s.elseBody);
            break;
        case Stmt::While:
            while (eval(*s.args[0]).truthy()) {
                step(s.line);
                run(s.body);
            }
            break;
        }
    }

    Value eval(const Expr& e)
    {
        switch (e.kind) {
        case Expr::Literal:
            return e.value;
        case Expr::Var: {
            const auto it = m_vars.constFind(e.name);
            if (it == m_vars.constEnd())
                throw ScriptError(QStringLiteral("unknown variable ") + e.name, e.line);
            return *it;
        }
        case Expr::Unary: {
            const Value v = eval(*e.args[0]);
            if (e.name == QLatin1String("!")) return Value::ofNumber(v.truthy() ? 0 : 1);
            return Value::ofNumber(-v.asNumber());
        }
        case Expr::Binary:
            return binary(e);
        case Expr::Call:
            return call(e);
        }
        return {};
    }

    Value binary(const Expr& e)
    {
        const QString& op = e.name;
        if (op == QLatin1String("&&"))
            return Value::ofNumber(eval(*e.args[0]).truthy() && eval(*e.args[1]).truthy());
        if (op == QLatin1String("||"))
            return Value::ofNumber(eval(*e.args[0]).truthy() || eval(*e.args[1]).truthy());
        const Value a = eval(*e.args[0]);
        const Value b = eval(*e.args[1]);
        const bool text = a.isText || b.isText;
        if (op == QLatin1String("+")) {
            if (text) return Value::ofText(a.asText() + b.asText());
            return Value::ofNumber(a.number + b.number);
        }
        if (op == QLatin1String("==") || op == QLatin1String("!=") || op == QLatin1String("<") ||
            op == QLatin1String(">") || op == QLatin1String("<=") || op == QLatin1String(">=")) {
            const int cmp = text ? QString::compare(a.asText(), b.asText())
                                 : (a.number < b.number ? -1 : (a.number > b.number ? 1 : 0));
            bool r = false;
            if (op == QLatin1String("=="))
                r = cmp == 0;
            else if (op == QLatin1String("!="))
                r = cmp != 0;
            else if (op == QLatin1String("<"))
                r = cmp < 0;
            else if (op == QLatin1String(">"))
                r = cmp > 0;
            else if (op == QLatin1String("<="))
                r = cmp <= 0;
            else
                r = cmp >= 0;
            return Value::ofNumber(r ? 1 : 0);
        }
        const double x = a.asNumber();
        const double y = b.asNumber();
        if (op == QLatin1String("-")) return Value::ofNumber(x - y);
        if (op == QLatin1String("*")) return Value::ofNumber(x * y);
        if (y == 0) throw ScriptError(QStringLiteral("division by zero"), e.line);
        if (op == QLatin1String("/")) return Value::ofNumber(x / y);
        return Value::ofNumber(std::fmod(x, y));
    }

    Value call(const Expr& e)
    {
        std::vector<Value> a;
        for (const ExprPtr& x : e.args)
            a.push_back(eval(*x));
        auto need = [&](size_t count) {
            if (a.size() != count)
                throw ScriptError(e.name + QStringLiteral(" takes ") + QString::number(count) +
                                      QStringLiteral(" values"),
                                  e.line);
        };
        const QString& f = e.name;
        if (f == QLatin1String("len")) {
            need(1);
            return Value::ofNumber(double(a[0].asText().size()));
        }
        if (f == QLatin1String("upper")) {
            need(1);
            return Value::ofText(a[0].asText().toUpper());
        }
        if (f == QLatin1String("lower")) {
            need(1);
            return Value::ofText(a[0].asText().toLower());
        }
        if (f == QLatin1String("trim")) {
            need(1);
            return Value::ofText(a[0].asText().trimmed());
        }
        if (f == QLatin1String("str")) {
            need(1);
            return Value::ofText(a[0].asText());
        }
        if (f == QLatin1String("num")) {
            need(1);
            return Value::ofNumber(a[0].asNumber());
        }
        if (f == QLatin1String("fmt")) {
            need(2);
            const int decimals = qBound(0, int(a[1].asNumber()), 10);
            return Value::ofText(QString::number(a[0].asNumber(), 'f', decimals));
        }
        throw ScriptError(QStringLiteral("unknown function ") + f, e.line);
    }

    QHash<QString, Value> m_vars;
    qint64 m_steps = 0;
};

} // namespace

ScriptResult RunTemplateScript(const QString& program)
{
    ScriptResult r;
    Interpreter in;
    try {
        Parser p(tokenize(program));
        const Block b = p.program();
        in.run(b);
        r.output = in.output;
    } catch (const ScriptError& e) {
        r.ok = false;
        r.output = in.output;
        r.error = QStringLiteral("line %1: %2").arg(e.line).arg(e.message);
    }
    return r;
}

QString ScriptStringLiteral(const QString& text)
{
    QString s = text;
    s.replace(QLatin1Char('\\'), QStringLiteral("\\\\"));
    s.replace(QLatin1Char('"'), QStringLiteral("\\\""));
    return QLatin1Char('"') + s + QLatin1Char('"');
}

} // namespace velmora
