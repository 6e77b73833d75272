/*
 * Compiles expression text by recursive descent into a flat array of nodes that refer to each
 * other by index, with -1 for no child. compileText sets the shared cursor to the start, and
 * parseExpression works down through the operator levels to parsePrimary. The first failure is
 * kept in error; a method may still return an index after one, so callers have to look at error
 * and not only at the result. Two limits apply: nesting bounds the recursion of the parse, node
 * height that of the later evaluation. Names are resolved against the definitions, functions and
 * lists the Program already holds.
 */
#include "model/tools/equation/EquationProgram.h"

#include "model/tools/equation/EquationCommon.h"

#include <algorithm>
#include <cctype>
#include <charconv>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <limits>
#include <tuple>

namespace velmora::model::EquationGen
{

namespace
{

// The cast matters here and below: the standard character functions are undefined for negative
// values, which bytes beyond ASCII have where char is signed.
bool isDigit (char c) noexcept { return std::isdigit ((unsigned char) c) != 0; }
bool isLetter (char c) noexcept { return std::isalpha ((unsigned char) c) != 0; }
bool isWordCharacter (char c) noexcept { return isLetter (c) || isDigit (c) || c == '_'; }
char lower (char c) noexcept { return (char) std::tolower ((unsigned char) c); }

std::string lowercase (std::string text)
{
    for (auto& c : text)
        c = lower (c);

    return text;
}

// Accepts a letter followed by letters, digits or underscores; empty text fails.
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
    // Does not count up itself: enterNesting does, even when it refuses the level, and the
    // destructor counts down in either case. Each scope therefore needs exactly one enterNesting
    // after it, or the count drifts.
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
    // A row is a name, the id that goes into Node::builtin and the number of inputs. log and ln
    // share id 13 and so are the same function. "if" is found here only where an operand begins,
    // as in if(x > 0, 1, 2); after an operand it is the suffix form read by parseExpression.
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
    // Only text, cursor and nesting start anew. Nodes are appended to those of earlier texts, so
    // roots returned before stay valid.
    source = text;
    cursor = 0;
    nesting = 0;
    const auto root = parseExpression();
    skipSpaces();

    // Text left after a complete expression is an error: in x<1<2 parseBinary does not take the
    // second "<", and it is reported here.
    if (error.empty() && cursor < source.size())
        setUnexpected (source[cursor]);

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

// Reads "value if condition else other". The part after else is a whole expression, so 1 if x<0
// else 2 if x<1 else 3 groups to the right. A Select node holds condition, value and alternative
// in that order, although the value comes first in the text. Without an else the alternative is a
// NaN constant.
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
    return addNodeOf (NodeKind::Select, condition, value, otherwise);
}

// Reads the "or" level and then an optional "? :" pair, whose branches are whole expressions and
// may hold further pairs. A trailing "if" is left to the caller, which lets parsePiecewise use
// that word for its own pieces.
std::int32_t Program::parseLogicalOr()
{
    const auto r = parseBinary (orLevel);

    if (! acceptToken ("?"))
        return r;

    const auto then = parseExpression();

    if (! acceptToken (":"))
    {
        setError ("expected ':'");
        return -1;
    }

    const auto otherwise = parseExpression();
    return addNodeOf (NodeKind::Select, r, then, otherwise);
}

std::int32_t Program::parseLogicalAnd() { return parseBinary (andLevel); }
std::int32_t Program::parseComparison() { return parseBinary (comparisonLevel); }
std::int32_t Program::parseAdditive() { return parseBinary (additiveLevel); }
std::int32_t Program::parseMultiplicative() { return parseBinary (multiplicativeLevel); }

// For 1+2*3 it reads 1, takes "+" and parses the right side from the next level up, which gathers
// 2*3 before the sum is made. Level numbers must rise with binding strength for op.level + 1 to
// work.
std::int32_t Program::parseBinary (int minLevel)
{
    // The five levels from "or" to "*" read by precedence climbing: one frame for all of them, so that deeply
    // nested texts stack few frames per level. Left to right within a level; comparisons do not chain.
    auto r = parseUnary();
    bool compared = false;

    for (;;)
    {
        const auto op = acceptOperator (minLevel, compared);

        if (op.level < 0)
            return r;

        compared = compared || op.level == comparisonLevel;
        // None of these levels binds tighter than "*", so its right operand is a plain unary and
        // needs no further parseBinary frame.
        const auto right = op.level == multiplicativeLevel ? parseUnary() : parseBinary (op.level + 1);
        r = addBinaryNode (op.kind, r, right);
    }
}

// Takes the next operator if its level is at least minLevel. Otherwise the result has a negative
// level and the cursor stays in front of whatever comes next.
[[gnu::noinline]] Program::Operator Program::acceptOperator (int minLevel, bool compared)
{
    // The error test also ends the loop in parseBinary after a failure: a bad number leaves the
    // cursor in front of its digits, which would look like another implicit factor again and
    // again.
    if (minLevel <= multiplicativeLevel && error.empty())
    {
        if (acceptToken ("*"))
            return { NodeKind::Multiply, multiplicativeLevel };

        if (acceptToken ("/"))
            return { NodeKind::Divide, multiplicativeLevel };

        if (acceptToken ("%") || acceptWord ("mod"))
            return { NodeKind::Modulo, multiplicativeLevel };

        // An implicit product has the same level as "*" and "/", so 1/2x reads as (1/2) x.
        if (implicitMultiplicationFollows())
            return { NodeKind::Multiply, multiplicativeLevel };
    }

    if (minLevel <= additiveLevel)
    {
        if (acceptToken ("+"))
            return { NodeKind::Add, additiveLevel };

        if (acceptToken ("-"))
            return { NodeKind::Subtract, additiveLevel };
    }

    if (minLevel <= comparisonLevel && ! compared)
    {
        // Longer tokens stand before the shorter ones they begin with: were "<" tried first, x<=1
        // would be taken as x < and then fail at "=". A single "=" compares just like "==".
        static const std::pair<const char*, NodeKind> comparisons[] = {
            { "<=", NodeKind::LessEqual }, { ">=", NodeKind::GreaterEqual }, { "==", NodeKind::Equal },
            { "!=", NodeKind::NotEqual },  { "<", NodeKind::Less },          { ">", NodeKind::Greater },
            { "=", NodeKind::Equal },
        };

        for (const auto& [token, kind] : comparisons)
            if (acceptToken (token))
                return { kind, comparisonLevel };
    }

    if (minLevel <= andLevel && (acceptToken ("&&") || acceptWord ("and")))
        return { NodeKind::And, andLevel };

    if (minLevel <= orLevel && (acceptToken ("||") || acceptWord ("or")))
        return { NodeKind::Or, orLevel };

    return {};
}

bool Program::implicitMultiplicationFollows()
{
    // 2x, 3(x+1), (x-1)(x+1) and 1.8(u - 3.5) are products, but a word operator ends the operand
    skipSpaces();

    if (cursor >= source.size())
        return false;

    const char c = source[cursor];

    // A "|" does not count as the start of a factor, since the closing bar of |x| would then open
    // another one.
    if (isDigit (c) || c == '(' || c == '.' || c == '{')
        return true;

    if (! isLetter (c))
        return false;

    for (const auto* word : stopWords)
    {
        const auto length = std::strlen (word);

        if (source.size() - cursor < length)
            continue;

        bool same = true;

        for (std::size_t i = 0; i < length && same; ++i)
            same = lower (source[cursor + i]) == word[i];

        // The stop word has to end here: "x mod 2" stops the product, while a longer word such as
        // modx can still be a factor.
        if (same && (cursor + length == source.size() || ! isWordCharacter (source[cursor + length])))
            return false;
    }

    return true;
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
    // The sign takes in a power to its right, so -x^2 is -(x^2).
    if (acceptToken ("-"))
    {
        const auto operand = parseNestedUnary();
        return addNodeOf (NodeKind::Negate, operand, -1, -1);
    }

    if (acceptToken ("+"))
        return parseNestedUnary();

    // "!=" is no prefix. peekToken has already skipped the spaces, so a plain "!" is passed below
    // by moving the cursor one place.
    const bool bang = peekToken ("!") && ! peekToken ("!=");

    if (bang || acceptWord ("not"))
    {
        if (bang)
            ++cursor;

        // Only the next unary is negated: not x > 1 reads as (not x) > 1.
        const auto operand = parseNestedUnary();
        return addNodeOf (NodeKind::Not, operand, -1, -1);
    }

    const auto base = parsePrimary();

    // The right side is itself a unary, so powers group to the right, 2^3^2 = 2^9 = 512, and a
    // signed exponent as in 2^-1 needs no parentheses.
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
        // A lone "|" is no operator and so ends the inner expression, while "||" between the bars
        // still reads as "or".
        ++cursor;
        const auto r = parseExpression();

        if (! acceptToken ("|"))
            setError ("expected '|'");

        return addNodeOf (NodeKind::Builtin1, r, -1, -1, 0.0, (std::uint8_t) BuiltinId::abs);
    }

    if (isDigit (c) || c == '.')
        return parseNumber();

    if (isLetter (c))
        return parseName();

    setUnexpected (c);
    return -1;
}

[[gnu::noinline]] std::int32_t Program::parseNumber()
{
    auto end = cursor;

    while (end < source.size() && (isDigit (source[end]) || source[end] == '.'))
        ++end;

    // An exponent counts only when digits follow: 2e3 is 2000, but in 2e+x the e is left for
    // parseName and the text means 2 e + x.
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

    // A lone "." has no digits and 1e999 is out of range; both fail here with the cursor still at
    // the start of the number.
    if (failure != std::errc() || stop == source.data() + cursor || ! std::isfinite (value))
    {
        setError ("bad number");
        return -1;
    }

    // The cursor goes past the whole span rather than to stop, so the unread tail of 1.2.3 does
    // not turn into another factor.
    cursor = end;
    return addNodeOf (NodeKind::Constant, -1, -1, -1, value);
}

// Collects what the word at the cursor could mean in lookup and moves the cursor past it. Several
// findings may be set at once; parseName ranks them. The name is lowercased, so stored names have
// to be in lower case to be found.
[[gnu::noinline]] void Program::lookupName()
{
    auto& found = lookup;
    found = {};
    auto end = cursor;

    while (end < source.size() && (isLetter (source[end]) || isDigit (source[end])))
        ++end;

    // A run that is no known name is read as its longest known prefix: ax is a x, sinx is sin(x)
    if (const auto length = longestKnownPrefix (cursor, end); length > 0)
        end = cursor + length;

    auto name = lowercase (source.substr (cursor, end - cursor));
    cursor = end;

    // A subscript that completes a defined name: v_max, v_{max}
    if (cursor < source.size() && source[cursor] == '_')
    {
        std::string subscript;
        auto after = cursor + 1;

        if (after < source.size() && source[after] == '{')
        {
            // Without a closing brace the subscript stays empty, the candidate is refused and the
            // cursor remains on the "_".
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

        // The subscript joins the name only if the joined name is already known. With v_max
        // defined, V_Max and v_{max} both find it; otherwise the "_" starts an index.
        const auto candidate = name + "_" + stripped;

        if (! subscript.empty() && isIdentifierText (candidate)
            && (findDefinition (candidate) >= 0 || findFunction (candidate) >= 0 || findList (candidate) >= 0))
        {
            name = candidate;
            cursor = after;
        }
    }

    found.hasIndex = cursor < source.size() && source[cursor] == '_';

    if (! found.hasIndex)
        found.argument = findArgument (name);

    found.function = findFunction (name);
    found.list = findList (name);
    found.definition = findDefinition (name);
    found.builtin = findBuiltin (name);

    if (name == "x" || name == "t")
    {
        found.fixed = NodeKind::VarX;
    }
    else if (name == "a" || name == "b" || name == "c" || name == "d")
    {
        // Relies on ParamA to ParamD standing next to each other in NodeKind: "c" is ParamA + 2.
        found.fixed = (NodeKind) ((int) NodeKind::ParamA + (name[0] - 'a'));
    }
    else if (name == "pi" || name == "tau" || name == "e")
    {
        found.fixed = NodeKind::Constant;
        found.constant = name == "pi" ? 3.141592653589793 : name == "tau" ? 6.283185307179586 : 2.718281828459045;
    }
    else if (found.argument < 0 && found.function < 0 && found.list < 0 && found.definition < 0
             && found.builtin == nullptr)
    {
        unknownName = name;
    }
}

std::int32_t Program::parseName()
{
    // The name's text is looked up in a frame of its own and its findings copied: the calls below recurse, and
    // deep texts must not stack strings or records
    lookupName();
    const bool hasIndex = lookup.hasIndex;
    const int argument = lookup.argument;
    const int function = lookup.function;
    const int list = lookup.list;
    const int definition = lookup.definition;
    const auto* builtin = lookup.builtin;
    const auto fixed = lookup.fixed;
    const double constant = lookup.constant;

    // An index: x_2, c_{1+1}
    std::int32_t indexNode = -1;

    if (hasIndex)
    {
        ++cursor;
        indexNode = parseGroup();

        if (! error.empty())
            return -1;
    }

    // The order of these tests is the order of precedence: an input of the current function comes
    // first, then user functions, lists, definitions, builtins and last the fixed names. A
    // definition thus takes precedence over a builtin or a parameter of the same name.
    if (argument >= 0)
        return addNodeOf (NodeKind::ArgumentRef, -1, -1, -1, (double) argument);

    if (function >= 0)
        return hasIndex ? makeIndexCall (function, indexNode) : parseUserCall (function);

    if (list >= 0)
        return hasIndex ? makeListItem (list, indexNode) : parseListIndex (list);

    if (definition < 0 && builtin != nullptr)
        return parseBuiltinCall (*builtin);

    std::int32_t node = -1;

    if (definition >= 0)
    {
        node = addNodeOf (NodeKind::DefinitionRef, -1, -1, -1, (double) definition);
    }
    else if (fixed == NodeKind::Constant)
    {
        node = addNodeOf (NodeKind::Constant, -1, -1, -1, constant);
    }
    else if (fixed != NodeKind::Not)
    {
        // The flags are raised only where the letter really reads the parameter, not where an
        // input or a definition took the name. NodeKind::Not in fixed marks that no fixed name
        // matched.
        usesA = usesA || fixed == NodeKind::ParamA;
        usesB = usesB || fixed == NodeKind::ParamB;
        usesC = usesC || fixed == NodeKind::ParamC;
        usesD = usesD || fixed == NodeKind::ParamD;
        node = addNodeOf (fixed, -1);
    }
    else
    {
        setNameError ("unknown name '%'", unknownName);
        return -1;
    }

    // An index on a plain value multiplies it: x_2 is x times 2.
    return hasIndex ? addBinaryNode (NodeKind::Multiply, node, indexNode) : node;
}

std::int32_t Program::parseUserCall (int function)
{
    if (! acceptToken ("("))
    {
        setNameError ("% is a function: write %(...)", functions[(std::size_t) function].name);
        return -1;
    }

    // Nested calls share one argumentStack, each owning the part from its base up. In f(1, g(2,
    // 3)) f pushes the node of 1; g starts at base 1, pushes two nodes and is cut back to 1; then
    // the node of g becomes the second argument of f.
    const auto base = argumentStack.size();

    if (! parseArgumentsOntoStack())
    {
        // Cut back on failure as well, so that an outer call finds only its own entries.
        argumentStack.resize (base);
        setNameError ("expected ')' after %(...)", functions[(std::size_t) function].name);
        return -1;
    }

    return finishCall (function, nullptr, base);
}

std::int32_t Program::parseListIndex (int list)
{
    // The closing token has to match the opening one, so an index opened with "[" is not closed by
    // ")".
    const bool bracket = acceptToken ("[");

    if (! bracket && ! acceptToken ("("))
    {
        setNameError ("% is a list: write %[i]", lists[(std::size_t) list].name);
        return -1;
    }

    const auto item = parseExpression();

    if (! acceptToken (bracket ? "]" : ")"))
    {
        setError (bracket ? "expected ']'" : "expected ')'");
        return -1;
    }

    return makeListItem (list, item);
}

std::int32_t Program::parseBuiltinCall (const BuiltinFunction& function)
{
    const auto base = argumentStack.size();

    // With parentheses the call ends at ")", so sin(x)^2 squares the sine. Without them the
    // operand is one unary: sin 2x takes only the 2 and reads as sin(2) x.
    if (acceptToken ("("))
    {
        if (! parseArgumentsOntoStack())
        {
            argumentStack.resize (base);
            setNameError ("expected ')' after %(...)", function.name);
            return -1;
        }
    }
    else
    {
        // sin x^2 is sin(x^2): the operand is one more level, like a prefix
        pushArgument (parseNestedUnary());
    }

    return finishCall (-1, &function, base);
}

bool Program::parseArgumentsOntoStack()
{
    skipSpaces();

    // Empty parentheses push nothing; the number of arguments is checked later, in makeUserCall or
    // makeBuiltinCallOf.
    if (cursor < source.size() && source[cursor] != ')')
    {
        pushArgument (parseExpression());

        while (error.empty() && acceptToken (","))
            pushArgument (parseExpression());
    }

    return acceptToken (")");
}

[[gnu::noinline]] void Program::pushArgument (std::int32_t node) { argumentStack.push_back (node); }

[[gnu::noinline]] std::int32_t Program::finishCall (int function, const BuiltinFunction* builtin, std::size_t base)
{
    // The arguments are copied before the stack is cut back. The vector lives in this separate
    // frame, not in those of the methods that recurse.
    const std::vector<std::int32_t> arguments (argumentStack.begin() + (std::ptrdiff_t) base, argumentStack.end());
    argumentStack.resize (base);
    return builtin != nullptr ? makeBuiltinCallOf (*builtin, arguments) : makeUserCall (function, arguments);
}

// An index on a function is a call with one argument, f_2 being f(2), and fails like any other
// call if f takes a different number of inputs.
[[gnu::noinline]] std::int32_t Program::makeIndexCall (int function, std::int32_t indexNode)
{
    return makeUserCall (function, { indexNode });
}

[[gnu::noinline]] void Program::setNameError (const char* pattern, const std::string& name)
{
    std::string message;

    // Each % is replaced by the name, so the pattern "% is a list: write %[i]" shows it twice.
    for (const auto* c = pattern; *c != 0; ++c)
        if (*c == '%')
            message += name;
        else
            message += *c;

    setError (message);
}

[[gnu::noinline]] void Program::setUnexpected (char c) { setError (std::string ("unexpected '") + c + "'"); }

std::size_t Program::longestKnownPrefix (std::size_t begin, std::size_t end) const
{
    // The longest known name that starts the run (the whole run included), compared in place: a run may be
    // thousands of letters long
    std::size_t best = 0;

    // Takes only a strictly longer match that fits into the run. For taux it goes from "t" to
    // "tau", which leaves the x as a factor.
    const auto consider = [&] (const std::string& known)
    {
        const auto length = known.size();

        if (length <= best || length > end - begin)
            return;

        for (std::size_t i = 0; i < length; ++i)
            if (lower (source[begin + i]) != known[i])
                return;

        best = length;
    };

    // The same names stand in lookupName and isKnownName. The three have to agree, or a run could
    // be cut at a name that then finds no meaning.
    static const std::vector<std::string> fixed { "x", "t", "a", "b", "c", "d", "pi", "e", "tau" };

    for (const auto& known : fixed)
        consider (known);

    for (const auto& row : builtinFunctions())
        consider (row.name);

    for (const auto& definition : definitions)
        consider (definition.name);

    for (const auto& function : functions)
        consider (function.name);

    for (const auto& list : lists)
        consider (list.name);

    if (currentInputs != nullptr)
        for (const auto& input : *currentInputs)
            consider (input);

    return best;
}

std::int32_t Program::parseGroup()
{
    // An index after "_" may itself carry an index (x_x_x...): each is one more level
    const NestingScope scope (nesting);

    if (! enterNesting())
        return -1;

    // Braces after "_" only group; in parsePrimary the same "{" would open a block of pieces.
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

    // Pairs of condition and value, in written order. "x<0: 1" and "1 if x<0" both end up here,
    // the second with its parts swapped.
    std::vector<std::pair<std::int32_t, std::int32_t>> pieces;
    std::int32_t fallback = -1;

    for (;;)
    {
        // Extra separators are skipped, so a leading, doubled or trailing comma is accepted. An
        // empty block ends up as a NaN constant.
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
            // The word after a fallback value is optional. If several such values are given, the
            // last one stands.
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

    // Built from the last piece backwards, so the first one written becomes the outermost test.
    // {x<0: 1, x<5: 2, 3} turns into Select(x<0, 1, Select(x<5, 2, 3)), and x = -1 gives 1
    // although both conditions hold.
    for (auto piece = pieces.rbegin(); piece != pieces.rend(); ++piece)
        result = addNodeOf (NodeKind::Select, piece->first, piece->second, result);

    return result;
}

// The arguments read so far are appended to out even when the ")" is missing; only the return
// value tells the difference.
bool Program::parseArguments (std::vector<std::int32_t>& out)
{
    const auto base = argumentStack.size();
    const bool closed = parseArgumentsOntoStack();
    out.insert (out.end(), argumentStack.begin() + (std::ptrdiff_t) base, argumentStack.end());
    argumentStack.resize (base);
    return closed;
}

//==============================================================================
[[gnu::noinline]] std::int32_t Program::addNode (const Node& node)
{
    // A missing child counts as height 0, so a constant has height 1.
    const auto heightOf = [this] (std::int32_t index)
    { return index >= 0 && (std::size_t) index < nodeHeights.size() ? nodeHeights[(std::size_t) index] : 0; };

    std::int32_t below = 0;

    if (node.nodeKind() == NodeKind::UserCall)
    {
        // In a UserCall, b and c are the start and length of a run in callArguments, not node
        // indices, so the children have to be fetched through that array.
        for (std::int32_t i = 0; i < node.c; ++i)
            below = std::max (below, heightOf (callArguments[(std::size_t) (node.b + i)]));
    }
    else
    {
        // A long sum such as 1+1+1+1 is read in a loop and hardly nests in the parser, yet its
        // tree grows by one level per "+". Only the height shows that.
        below = std::max ({ heightOf (node.a), heightOf (node.b), heightOf (node.c) });
    }

    // The evaluation recurses along the longest chain: bound it like the parser's nesting
    if (below + 1 > maxExpressionHeight)
        setError ("the equation is nested too deeply");

    // Node and height are pushed together because both arrays share one index. This happens even
    // after the error above, so the returned index refers to a real node.
    nodes.push_back (node);
    nodeHeights.push_back (below + 1);
    return (std::int32_t) nodes.size() - 1;
}

[[gnu::noinline]] std::int32_t Program::addBinaryNode (NodeKind kind, std::int32_t a, std::int32_t b)
{
    return addNodeOf (kind, a, b);
}

[[gnu::noinline]] std::int32_t Program::addNodeOf (NodeKind kind, std::int32_t a, std::int32_t b, std::int32_t c,
                                                   double value, std::uint8_t builtin)
{
    Node node;
    node.kind = (std::uint8_t) kind;
    node.builtin = builtin;
    node.value = value;
    node.a = a;
    node.b = b;
    node.c = c;
    return addNode (node);
}

// A missing value becomes a real NaN constant rather than -1, which gives the Select above it a
// third child.
[[gnu::noinline]] std::int32_t Program::addUndefinedNode() { return addNodeOf (NodeKind::Constant, -1, -1, -1, nan); }

[[gnu::noinline]] std::int32_t Program::makeUserCall (int functionIndex, const std::vector<std::int32_t>& arguments)
{
    const auto& function = functions[(std::size_t) functionIndex];

    if (arguments.size() != function.inputs.size())
    {
        setError (function.name + "() takes " + std::to_string (function.inputs.size()) + " input(s)");
        return -1;
    }

    // By now the arguments are finished nodes, and calls inside them have stored their own runs,
    // so this run is contiguous. Starting empty, f(1, g(2, 3)) puts the run of g at 0 and that of
    // f at 2.
    const auto first = (std::int32_t) callArguments.size();
    callArguments.insert (callArguments.end(), arguments.begin(), arguments.end());
    return addNodeOf (NodeKind::UserCall, -1, first, (std::int32_t) arguments.size(), (double) functionIndex);
}

std::int32_t Program::makeListItem (int listIndex, std::int32_t indexNode)
{
    return addNodeOf (NodeKind::ListItem, indexNode, -1, -1, (double) listIndex);
}

// An unknown name gives -1 without setting an error, so the caller has to test the result.
std::int32_t Program::makeBuiltinCall (const std::string& name, const std::vector<std::int32_t>& arguments)
{
    const auto* row = findBuiltin (name);
    return row == nullptr ? -1 : makeBuiltinCallOf (*row, arguments);
}

[[gnu::noinline]] std::int32_t Program::makeBuiltinCallOf (const BuiltinFunction& row,
                                                           const std::vector<std::int32_t>& arguments)
{
    // Also stops a function of several inputs written without parentheses: max x arrives here with
    // one argument.
    if ((int) arguments.size() != row.inputs)
    {
        setError (std::string (row.name) + "() takes " + std::to_string (row.inputs)
                  + (row.inputs == 1 ? " value" : " values"));
        return -1;
    }

    const auto kind = row.inputs == 1 ? NodeKind::Builtin1 : row.inputs == 2 ? NodeKind::Builtin2 : NodeKind::Builtin3;
    const auto argument = [&] (std::size_t i) { return i < arguments.size() ? arguments[i] : -1; };
    return addNodeOf (kind, argument (0), argument (1), argument (2), 0.0, row.id);
}

[[gnu::noinline]] void Program::setError (const char* message) { setError (std::string (message)); }

[[gnu::noinline]] void Program::setError (const std::string& message)
{
    // Later messages mostly follow from the first while the callers unwind, so the first one and
    // its position are kept.
    if (! error.empty())
        return;

    error = context.empty() ? message : context + ": " + message;
    errorPosition = (std::int32_t) cursor;
}

//==============================================================================
int Program::findDefinition (const std::string& name) const
{
    // The comparison is exact, which is why lookupName lowercases the text first. The first match
    // counts.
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

    // The position in this list is the number parseName stores in an ArgumentRef node.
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
[[gnu::noinline]] void Program::skipSpaces()
{
    while (cursor < source.size() && isSpace (source[cursor]))
        ++cursor;
}

[[gnu::noinline]] bool Program::peekToken (const char* token)
{
    // The cursor moves past spaces even when the token is not there. It does not run beyond the
    // end of the source, so the subtraction below cannot wrap around.
    skipSpaces();
    const auto length = std::strlen (token);
    return source.size() - cursor >= length && source.compare (cursor, length, token) == 0;
}

[[gnu::noinline]] bool Program::acceptToken (const char* token)
{
    if (! peekToken (token))
        return false;

    cursor += std::strlen (token);
    return true;
}

[[gnu::noinline]] bool Program::acceptWord (const char* word)
{
    skipSpaces();
    const auto length = std::strlen (word);

    if (source.size() - cursor < length)
        return false;

    // Only the text is lowercased, so the word itself must be passed in lower case; IF and If then
    // match "if".
    for (std::size_t i = 0; i < length; ++i)
        if (lower (source[cursor + i]) != word[i])
            return false;

    // The word must end here, or "if" would be found at the start of a longer name such as iffy.
    if (cursor + length < source.size() && isWordCharacter (source[cursor + length]))
        return false;

    cursor += length;
    return true;
}

//==============================================================================
void Program::collectReferences (std::int32_t root, std::vector<int>& out) const
{
    // References are written in one shared numbering: definitions, then functions, then lists.
    // With 2 definitions and 3 functions, definition 1 is 1, function 0 is 2 and list 0 is 5. A
    // name used twice is listed twice, and the bodies behind the references are not followed.
    const auto definitionCount = (int) definitions.size();
    const auto functionCount = (int) functions.size();
    std::vector<std::int32_t> stack { root };

    while (! stack.empty())
    {
        const auto index = stack.back();
        stack.pop_back();

        // Children are pushed below without a test; this check drops the unused ones, and a root
        // of -1 with them.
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

            // b and c of a UserCall are no node indices, so the general push at the end of the
            // loop must not see them.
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
