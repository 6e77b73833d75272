#include "model/tools/equation/EquationProgram.h"

#include <cctype>
#include <charconv>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <limits>

namespace velmora::model::EquationGen
{

namespace
{
constexpr double nan = std::numeric_limits<double>::quiet_NaN();

bool isDigit (char c) noexcept { return std::isdigit ((unsigned char) c) != 0; }
bool isLetter (char c) noexcept { return std::isalpha ((unsigned char) c) != 0; }
bool isSpace (char c) noexcept { return std::isspace ((unsigned char) c) != 0; }
bool isWordCharacter (char c) noexcept { return isLetter (c) || isDigit (c) || c == '_'; }
char lower (char c) noexcept { return (char) std::tolower ((unsigned char) c); }

std::string lowercase (std::string text)
{
    for (auto& c : text)
        c = lower (c);

    return text;
}

bool isIdentifierText (const std::string& text)
{
    if (text.empty() || ! isLetter (text.front()))
        return false;

    for (const char c : text)
        if (! isWordCharacter (c))
            return false;

    return true;
}

/** The words that end implicit multiplication. */
constexpr const char* stopWords[] = { "mod", "if", "else", "otherwise", "and", "or", "not" };

/** Lowers the nesting count again when the level it guards ends. */
struct NestingScope
{
    explicit NestingScope (std::int32_t& n) noexcept
        : nesting (n)
    {
    }
    ~NestingScope() { --nesting; }
    NestingScope (const NestingScope&) = delete;
    NestingScope& operator= (const NestingScope&) = delete;

    std::int32_t& nesting;
};
} // namespace

//==============================================================================
const std::vector<BuiltinFunction>& builtinFunctions()
{
    static const std::vector<BuiltinFunction> table {
        { "sin", 0, 1 },    { "cos", 1, 1 },    { "tan", 2, 1 },    { "asin", 3, 1 },  { "acos", 4, 1 },
        { "atan", 5, 1 },   { "sinh", 6, 1 },   { "cosh", 7, 1 },   { "tanh", 8, 1 },  { "abs", 9, 1 },
        { "sqrt", 10, 1 },  { "cbrt", 11, 1 },  { "exp", 12, 1 },   { "log", 13, 1 },  { "ln", 13, 1 },
        { "log10", 14, 1 }, { "log2", 15, 1 },  { "floor", 16, 1 }, { "ceil", 17, 1 }, { "round", 18, 1 },
        { "frac", 19, 1 },  { "sign", 20, 1 },  { "min", 21, 2 },   { "max", 22, 2 },  { "pow", 23, 2 },
        { "mod", 24, 2 },   { "atan2", 25, 2 }, { "clamp", 26, 3 }, { "if", 27, 3 },
    };
    return table;
}

const BuiltinFunction* findBuiltin (const std::string& name)
{
    for (const auto& row : builtinFunctions())
        if (name == row.name)
            return &row;

    return nullptr;
}

//==============================================================================
std::int32_t Program::compileText (const std::string& text)
{
    source = text;
    cursor = 0;
    nesting = 0;
    const auto root = parseExpression();
    skipSpaces();

    if (error.empty() && cursor < source.size())
        setError (std::string ("unexpected '") + source[cursor] + "'");

    return root;
}

bool Program::enterNesting()
{
    if (++nesting > maxNesting)
    {
        setError ("the equation is nested too deeply");
        return false;
    }

    return true;
}

std::int32_t Program::parseExpression()
{
    const NestingScope scope (nesting);

    if (! enterNesting())
        return -1;

    const auto value = parseLogicalOr();

    if (! acceptWord ("if"))
        return value;

    const auto condition = parseLogicalOr();
    const auto otherwise = (acceptWord ("else") || acceptWord ("otherwise")) ? parseExpression() : addUndefinedNode();
    return addNode ({ (std::uint8_t) NodeKind::Select, 0, 0.0, condition, value, otherwise });
}

std::int32_t Program::parseLogicalOr()
{
    auto r = parseLogicalAnd();

    while (acceptToken ("||") || acceptWord ("or"))
    {
        const auto right = parseLogicalAnd();
        r = addBinaryNode (NodeKind::Or, r, right);
    }

    if (! acceptToken ("?"))
        return r;

    const auto then = parseExpression();

    if (! acceptToken (":"))
    {
        setError ("expected ':'");
        return -1;
    }

    const auto otherwise = parseExpression();
    return addNode ({ (std::uint8_t) NodeKind::Select, 0, 0.0, r, then, otherwise });
}

std::int32_t Program::parseLogicalAnd()
{
    auto r = parseComparison();

    while (acceptToken ("&&") || acceptWord ("and"))
    {
        const auto right = parseComparison();
        r = addBinaryNode (NodeKind::And, r, right);
    }

    return r;
}

std::int32_t Program::parseComparison()
{
    const auto r = parseAdditive();

    static const std::pair<const char*, NodeKind> operators[] = {
        { "<=", NodeKind::LessEqual }, { ">=", NodeKind::GreaterEqual }, { "==", NodeKind::Equal },
        { "!=", NodeKind::NotEqual },  { "<", NodeKind::Less },          { ">", NodeKind::Greater },
        { "=", NodeKind::Equal },
    };

    for (const auto& [token, kind] : operators)
    {
        if (acceptToken (token))
        {
            const auto right = parseAdditive();
            return addBinaryNode (kind, r, right);
        }
    }

    return r;
}

std::int32_t Program::parseAdditive()
{
    auto r = parseMultiplicative();

    for (;;)
    {
        if (acceptToken ("+"))
        {
            const auto right = parseMultiplicative();
            r = addBinaryNode (NodeKind::Add, r, right);
        }
        else if (acceptToken ("-"))
        {
            const auto right = parseMultiplicative();
            r = addBinaryNode (NodeKind::Subtract, r, right);
        }
        else
        {
            return r;
        }
    }
}

std::int32_t Program::parseMultiplicative()
{
    auto r = parseUnary();

    while (error.empty())
    {
        NodeKind kind;

        if (acceptToken ("*"))
        {
            kind = NodeKind::Multiply;
        }
        else if (acceptToken ("/"))
        {
            kind = NodeKind::Divide;
        }
        else if (acceptToken ("%") || acceptWord ("mod"))
        {
            kind = NodeKind::Modulo;
        }
        else
        {
            // Implicit multiplication: 2x, 3(x+1), (x-1)(x+1), but not before a word operator
            skipSpaces();

            if (cursor >= source.size())
                break;

            const char c = source[cursor];

            if (isLetter (c))
            {
                bool stop = false;

                for (const auto* word : stopWords)
                {
                    const auto length = std::strlen (word);

                    if (source.size() - cursor < length)
                        continue;

                    bool same = true;

                    for (std::size_t i = 0; i < length && same; ++i)
                        same = lower (source[cursor + i]) == word[i];

                    if (same && (cursor + length == source.size() || ! isWordCharacter (source[cursor + length])))
                    {
                        stop = true;
                        break;
                    }
                }

                if (stop)
                    break;
            }
            else if (! (isDigit (c) || c == '(' || c == '.' || c == '{'))
            {
                break;
            }

            kind = NodeKind::Multiply;
        }

        const auto right = parseUnary();
        r = addBinaryNode (kind, r, right);
    }

    return r;
}

std::int32_t Program::parseNestedUnary()
{
    // A prefix operator or a power's right side is one more level: thousands of them in a row must not nest
    // thousands of frames here or in the evaluation.
    const NestingScope scope (nesting);

    if (! enterNesting())
        return -1;

    return parseUnary();
}

std::int32_t Program::parseUnary()
{
    if (acceptToken ("-"))
    {
        const auto operand = parseNestedUnary();
        return addNode ({ (std::uint8_t) NodeKind::Negate, 0, 0.0, operand, -1, -1 });
    }

    if (acceptToken ("+"))
        return parseNestedUnary();

    const bool bang = peekToken ("!") && ! peekToken ("!=");

    if (bang || acceptWord ("not"))
    {
        if (bang)
            ++cursor;

        const auto operand = parseNestedUnary();
        return addNode ({ (std::uint8_t) NodeKind::Not, 0, 0.0, operand, -1, -1 });
    }

    const auto base = parsePrimary();

    if (acceptToken ("^") || acceptToken ("**"))
    {
        const auto exponent = parseNestedUnary();
        return addBinaryNode (NodeKind::Power, base, exponent);
    }

    return base;
}

std::int32_t Program::parsePrimary()
{
    skipSpaces();

    if (cursor >= source.size())
    {
        setError ("the equation ends too early");
        return -1;
    }

    const char c = source[cursor];

    if (c == '(')
    {
        ++cursor;
        const auto r = parseExpression();

        if (! acceptToken (")"))
            setError ("expected ')'");

        return r;
    }

    if (c == '{')
        return parsePiecewise();

    if (c == '|')
    {
        ++cursor;
        const auto r = parseExpression();

        if (! acceptToken ("|"))
            setError ("expected '|'");

        return addNode ({ (std::uint8_t) NodeKind::Builtin1, (std::uint8_t) BuiltinId::abs, 0.0, r, -1, -1 });
    }

    if (isDigit (c) || c == '.')
        return parseNumber();

    if (isLetter (c))
        return parseName();

    setError (std::string ("unexpected '") + c + "'");
    return -1;
}

std::int32_t Program::parseNumber()
{
    auto end = cursor;

    while (end < source.size() && (isDigit (source[end]) || source[end] == '.'))
        ++end;

    if (end < source.size() && (source[end] == 'e' || source[end] == 'E'))
    {
        auto exponent = end + 1;

        if (exponent < source.size() && (source[exponent] == '+' || source[exponent] == '-'))
            ++exponent;

        if (exponent < source.size() && isDigit (source[exponent]))
        {
            while (exponent < source.size() && isDigit (source[exponent]))
                ++exponent;

            end = exponent;
        }
    }

    // The span's longest valid prefix as a decimal number, independent of the locale: 1.2.3 reads as 1.2
    double value = 0.0;
    const auto [stop, failure] = std::from_chars (source.data() + cursor, source.data() + end, value);

    if (failure != std::errc() || stop == source.data() + cursor || ! std::isfinite (value))
    {
        setError ("bad number");
        return -1;
    }

    cursor = end;
    return addNode ({ (std::uint8_t) NodeKind::Constant, 0, value, -1, -1, -1 });
}

std::int32_t Program::parseName()
{
    auto end = cursor;

    while (end < source.size() && (isLetter (source[end]) || isDigit (source[end])))
        ++end;

    auto name = lowercase (source.substr (cursor, end - cursor));

    if (! isKnownName (name) && name.size() > 1)
    {
        for (auto length = name.size() - 1; length >= 1; --length)
        {
            const auto prefix = name.substr (0, length);

            if (isKnownName (prefix))
            {
                name = prefix;
                end = cursor + length;
                break;
            }
        }
    }

    cursor = end;

    // A subscript that completes a defined name: v_max, v_{max}
    if (cursor < source.size() && source[cursor] == '_')
    {
        std::string subscript;
        auto after = cursor + 1;

        if (after < source.size() && source[after] == '{')
        {
            const auto close = source.find ('}', after + 1);
            subscript = close == std::string::npos ? std::string() : source.substr (after + 1, close - after - 1);
            after = close == std::string::npos ? source.size() : close + 1;
        }
        else
        {
            auto subscriptEnd = after;

            while (subscriptEnd < source.size() && (isLetter (source[subscriptEnd]) || isDigit (source[subscriptEnd])))
                ++subscriptEnd;

            subscript = source.substr (after, subscriptEnd - after);
            after = subscriptEnd;
        }

        std::string stripped;

        for (const char ch : subscript)
            if (! isSpace (ch) && ch != '{' && ch != '}')
                stripped += lower (ch);

        const auto candidate = name + "_" + stripped;

        if (! subscript.empty() && isIdentifierText (candidate)
            && (findDefinition (candidate) >= 0 || findFunction (candidate) >= 0 || findList (candidate) >= 0))
        {
            name = candidate;
            cursor = after;
        }
    }

    // An index: x_2, c_{1+1}
    std::int32_t indexNode = -1;
    bool hasIndex = false;

    if (cursor < source.size() && source[cursor] == '_')
    {
        ++cursor;
        hasIndex = true;
        indexNode = parseGroup();

        if (! error.empty())
            return -1;
    }

    if (! hasIndex)
    {
        const int argument = findArgument (name);

        if (argument >= 0)
            return addNode ({ (std::uint8_t) NodeKind::ArgumentRef, 0, (double) argument, -1, -1, -1 });
    }

    if (const int function = findFunction (name); function >= 0)
    {
        if (hasIndex)
            return makeUserCall (function, { indexNode });

        if (! acceptToken ("("))
        {
            setError (name + " is a function: write " + name + "(...)");
            return -1;
        }

        std::vector<std::int32_t> arguments;

        if (! parseArguments (arguments))
        {
            setError ("expected ')' after " + name + "(...)");
            return -1;
        }

        return makeUserCall (function, arguments);
    }

    if (const int list = findList (name); list >= 0)
    {
        if (hasIndex)
            return makeListItem (list, indexNode);

        if (acceptToken ("["))
        {
            const auto item = parseExpression();

            if (! acceptToken ("]"))
            {
                setError ("expected ']'");
                return -1;
            }

            return makeListItem (list, item);
        }

        if (acceptToken ("("))
        {
            const auto item = parseExpression();

            if (! acceptToken (")"))
            {
                setError ("expected ')'");
                return -1;
            }

            return makeListItem (list, item);
        }

        setError (name + " is a list: write " + name + "[i]");
        return -1;
    }

    std::int32_t node = -1;

    if (const int definition = findDefinition (name); definition >= 0)
    {
        node = addNode ({ (std::uint8_t) NodeKind::DefinitionRef, 0, (double) definition, -1, -1, -1 });
    }
    else if (isBuiltinName (name))
    {
        std::vector<std::int32_t> arguments;

        if (acceptToken ("("))
        {
            if (! parseArguments (arguments))
            {
                setError ("expected ')' after " + name + "(...)");
                return -1;
            }
        }
        else
        {
            // sin x^2 is sin(x^2): the operand is one more level, like a prefix
            arguments.push_back (parseNestedUnary());
        }

        return makeBuiltinCall (name, arguments);
    }
    else if (name == "x" || name == "t")
    {
        node = addNode ({ (std::uint8_t) NodeKind::VarX, 0, 0.0, -1, -1, -1 });
    }
    else if (name == "a" || name == "b" || name == "c" || name == "d")
    {
        const int which = name[0] - 'a';
        (which == 0 ? usesA : which == 1 ? usesB : which == 2 ? usesC : usesD) = true;
        node = addNode ({ (std::uint8_t) ((int) NodeKind::ParamA + which), 0, 0.0, -1, -1, -1 });
    }
    else if (name == "pi")
    {
        node = addNode ({ (std::uint8_t) NodeKind::Constant, 0, 3.141592653589793, -1, -1, -1 });
    }
    else if (name == "tau")
    {
        node = addNode ({ (std::uint8_t) NodeKind::Constant, 0, 6.283185307179586, -1, -1, -1 });
    }
    else if (name == "e")
    {
        node = addNode ({ (std::uint8_t) NodeKind::Constant, 0, 2.718281828459045, -1, -1, -1 });
    }
    else
    {
        setError ("unknown name '" + name + "'");
        return -1;
    }

    return hasIndex ? addBinaryNode (NodeKind::Multiply, node, indexNode) : node;
}

std::int32_t Program::parseGroup()
{
    // An index after "_" may itself carry an index (x_x_x...): each is one more level
    const NestingScope scope (nesting);

    if (! enterNesting())
        return -1;

    if (acceptToken ("{"))
    {
        const auto r = parseExpression();

        if (! acceptToken ("}"))
            setError ("expected '}'");

        return r;
    }

    if (acceptToken ("("))
    {
        const auto r = parseExpression();

        if (! acceptToken (")"))
            setError ("expected ')'");

        return r;
    }

    return parsePrimary();
}

std::int32_t Program::parsePiecewise()
{
    ++cursor; // the "{"

    if (! error.empty())
        return -1;

    // A block inside a block nests like parentheses
    const NestingScope scope (nesting);

    if (! enterNesting())
        return -1;

    std::vector<std::pair<std::int32_t, std::int32_t>> pieces;
    std::int32_t fallback = -1;

    for (;;)
    {
        while (acceptToken (",") || acceptToken (";"))
        {
        }

        if (acceptToken ("}"))
            break;

        const auto v = parseLogicalOr();

        if (acceptToken (":"))
        {
            const auto w = parseLogicalOr();
            pieces.emplace_back (v, w);
        }
        else if (acceptWord ("if"))
        {
            const auto w = parseLogicalOr();
            pieces.emplace_back (w, v);
        }
        else
        {
            if (! acceptWord ("otherwise"))
                acceptWord ("else");

            fallback = v;
        }

        if (acceptToken (",") || acceptToken (";"))
        {
            if (! error.empty())
                return -1;

            continue;
        }

        if (acceptToken ("}"))
            break;

        setError ("expected ',' or '}' in { ... }");
        return -1;
    }

    auto result = fallback >= 0 ? fallback : addUndefinedNode();

    for (auto piece = pieces.rbegin(); piece != pieces.rend(); ++piece)
        result = addNode ({ (std::uint8_t) NodeKind::Select, 0, 0.0, piece->first, piece->second, result });

    return result;
}

bool Program::parseArguments (std::vector<std::int32_t>& out)
{
    skipSpaces();

    if (cursor < source.size() && source[cursor] != ')')
    {
        out.push_back (parseExpression());

        while (error.empty() && acceptToken (","))
            out.push_back (parseExpression());
    }

    return acceptToken (")");
}

//==============================================================================
std::int32_t Program::addNode (const Node& node)
{
    nodes.push_back (node);
    return (std::int32_t) nodes.size() - 1;
}

std::int32_t Program::addBinaryNode (NodeKind kind, std::int32_t a, std::int32_t b)
{
    return addNode ({ (std::uint8_t) kind, 0, 0.0, a, b, -1 });
}

std::int32_t Program::addUndefinedNode() { return addNode ({ (std::uint8_t) NodeKind::Constant, 0, nan, -1, -1, -1 }); }

std::int32_t Program::makeUserCall (int functionIndex, const std::vector<std::int32_t>& arguments)
{
    const auto& function = functions[(std::size_t) functionIndex];

    if (arguments.size() != function.inputs.size())
    {
        setError (function.name + "() takes " + std::to_string (function.inputs.size()) + " input(s)");
        return -1;
    }

    const auto first = (std::int32_t) callArguments.size();
    callArguments.insert (callArguments.end(), arguments.begin(), arguments.end());
    return addNode (
        { (std::uint8_t) NodeKind::UserCall, 0, (double) functionIndex, -1, first, (std::int32_t) arguments.size() });
}

std::int32_t Program::makeListItem (int listIndex, std::int32_t indexNode)
{
    return addNode ({ (std::uint8_t) NodeKind::ListItem, 0, (double) listIndex, indexNode, -1, -1 });
}

std::int32_t Program::makeBuiltinCall (const std::string& name, const std::vector<std::int32_t>& arguments)
{
    const auto* row = findBuiltin (name);

    if (row == nullptr)
        return -1;

    if ((int) arguments.size() != row->inputs)
    {
        setError (name + "() takes " + std::to_string (row->inputs) + (row->inputs == 1 ? " value" : " values"));
        return -1;
    }

    const auto kind = row->inputs == 1   ? NodeKind::Builtin1
                      : row->inputs == 2 ? NodeKind::Builtin2
                                         : NodeKind::Builtin3;
    const auto argument = [&] (std::size_t i) { return i < arguments.size() ? arguments[i] : -1; };
    return addNode ({ (std::uint8_t) kind, row->id, 0.0, argument (0), argument (1), argument (2) });
}

void Program::setError (const std::string& message)
{
    if (! error.empty())
        return;

    error = context.empty() ? message : context + ": " + message;
    errorPosition = (std::int32_t) cursor;
}

//==============================================================================
int Program::findDefinition (const std::string& name) const
{
    for (std::size_t i = 0; i < definitions.size(); ++i)
        if (definitions[i].name == name)
            return (int) i;

    return -1;
}

int Program::findFunction (const std::string& name) const
{
    for (std::size_t i = 0; i < functions.size(); ++i)
        if (functions[i].name == name)
            return (int) i;

    return -1;
}

int Program::findList (const std::string& name) const
{
    for (std::size_t i = 0; i < lists.size(); ++i)
        if (lists[i].name == name)
            return (int) i;

    return -1;
}

int Program::findArgument (const std::string& name) const
{
    if (currentInputs == nullptr)
        return -1;

    for (std::size_t i = 0; i < currentInputs->size(); ++i)
        if ((*currentInputs)[i] == name)
            return (int) i;

    return -1;
}

bool Program::isBuiltinName (const std::string& name) const { return findBuiltin (name) != nullptr; }

bool Program::isKnownName (const std::string& name) const
{
    static const char* const fixed[] = { "x", "t", "a", "b", "c", "d", "pi", "e", "tau" };

    if (findArgument (name) >= 0 || findDefinition (name) >= 0 || findFunction (name) >= 0 || findList (name) >= 0)
        return true;

    for (const auto* word : fixed)
        if (name == word)
            return true;

    return isBuiltinName (name);
}

//==============================================================================
void Program::skipSpaces()
{
    while (cursor < source.size() && isSpace (source[cursor]))
        ++cursor;
}

bool Program::peekToken (const char* token)
{
    skipSpaces();
    const auto length = std::strlen (token);
    return source.size() - cursor >= length && source.compare (cursor, length, token) == 0;
}

bool Program::acceptToken (const char* token)
{
    if (! peekToken (token))
        return false;

    cursor += std::strlen (token);
    return true;
}

bool Program::acceptWord (const char* word)
{
    skipSpaces();
    const auto length = std::strlen (word);

    if (source.size() - cursor < length)
        return false;

    for (std::size_t i = 0; i < length; ++i)
        if (lower (source[cursor + i]) != word[i])
            return false;

    if (cursor + length < source.size() && isWordCharacter (source[cursor + length]))
        return false;

    cursor += length;
    return true;
}

//==============================================================================
void Program::collectReferences (std::int32_t root, std::vector<int>& out) const
{
    const auto definitionCount = (int) definitions.size();
    const auto functionCount = (int) functions.size();
    std::vector<std::int32_t> stack { root };

    while (! stack.empty())
    {
        const auto index = stack.back();
        stack.pop_back();

        if (index < 0 || (std::size_t) index >= nodes.size())
            continue;

        const auto& node = nodes[(std::size_t) index];

        if (node.nodeKind() == NodeKind::UserCall)
        {
            out.push_back (definitionCount + (int) node.value);

            for (std::int32_t i = 0; i < node.c; ++i)
            {
                const auto position = (std::size_t) node.b + (std::size_t) i;

                if (node.b >= 0 && position < callArguments.size())
                    stack.push_back (callArguments[position]);
            }

            continue;
        }

        if (node.nodeKind() == NodeKind::DefinitionRef)
            out.push_back ((int) node.value);
        else if (node.nodeKind() == NodeKind::ListItem)
            out.push_back (definitionCount + functionCount + (int) node.value);

        stack.push_back (node.a);
        stack.push_back (node.b);
        stack.push_back (node.c);
    }
}

} // namespace velmora::model::EquationGen
