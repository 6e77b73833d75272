#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "model/ModelNamespace.h"

/*  The equation language: a text of statements (a y line, definitions, user functions, named lists and a
    "defined for" condition) compiled into a Program, a flat table of expression nodes linked by index, then
    evaluated at one x at a time. All of it is pure and single-threaded per Program: a Program is built and used by
    one thread at a time, and there are no shared statics apart from constant tables.
*/
namespace velmora::model::EquationGen
{

/** The kinds of expression node, in this order. */
enum class NodeKind : std::uint8_t
{
    Constant = 0, ///< value: a number, pi, tau, e, or NaN (the undefined value)
    VarX, ///< x or t
    ParamA,
    ParamB,
    ParamC,
    ParamD,
    Add,
    Subtract,
    Multiply,
    Divide,
    Modulo,
    Power,
    Negate,
    Not,
    Less,
    LessEqual,
    Greater,
    GreaterEqual,
    Equal,
    NotEqual,
    And,
    Or,
    Select, ///< if a then b else c
    Builtin1,
    Builtin2,
    Builtin3,
    DefinitionRef, ///< value: the definition's index
    ArgumentRef, ///< value: the input's position 0..3
    UserCall, ///< value: the function's index; b: first position in callArguments; c: argument count
    ListItem ///< value: the list's index; a: the index expression
};

/** The ids of the built-in functions (the Node's builtin field). */
enum class BuiltinId : std::uint8_t
{
    sin = 0,
    cos,
    tan,
    asin,
    acos,
    atan,
    sinh,
    cosh,
    tanh,
    abs,
    sqrt,
    cbrt,
    exp,
    log, ///< log and ln
    log10,
    log2,
    floor,
    ceil,
    round,
    frac,
    sign,
    min,
    max,
    pow,
    mod,
    atan2,
    clamp,
    ifThenElse
};

/** One row of the built-in table: the lowercase name, its id and its number of inputs. */
struct BuiltinFunction
{
    const char* name;
    std::uint8_t id;
    int inputs;
};

/** The built-in table in lookup order (29 rows: "ln" shares the id of "log"). */
const std::vector<BuiltinFunction>& builtinFunctions();

/** The row of a lowercase name, or null. */
const BuiltinFunction* findBuiltin (const std::string& name);

/** One expression node. Two-operand nodes use a and b with c = -1; unary nodes a; leaves none (-1). */
struct Node
{
    std::uint8_t kind = (std::uint8_t) NodeKind::Constant; ///< a NodeKind
    std::uint8_t builtin = 0; ///< the BuiltinId of Builtin1..3, else 0
    double value = 0.0;
    std::int32_t a = -1;
    std::int32_t b = -1;
    std::int32_t c = -1;

    NodeKind nodeKind() const noexcept { return (NodeKind) kind; }
};

/** A named value: name = body. */
struct Definition
{
    std::string name; ///< lowercase
    std::string body; ///< the text right of "="
    std::int32_t root = -1;
};

/** A user function of 1 to 4 inputs: name(inputs) = body. */
struct UserFunction
{
    std::string name; ///< lowercase
    std::vector<std::string> inputs; ///< lowercase, in order
    std::string body;
    std::int32_t root = -1;
};

/** A named list: name = (item, item, ...) or [item, ...]. */
struct NamedList
{
    std::string name; ///< lowercase
    std::vector<std::string> items; ///< each item's text, trimmed
    std::vector<std::int32_t> itemRoots; ///< one root per item, filled when compiled
};

/** The values an evaluation reads: x (also named t) and the four parameters. */
struct Variables
{
    double x = 0.0;
    double a = 1.0;
    double b = 1.0;
    double c = 1.0;
    double d = 1.0;
};

/** The most nested expression levels a body may hold: parentheses, argument lists, bar pairs, piecewise blocks,
    prefix operators, powers and built-in operands without parentheses each count as one.
*/
constexpr int maxNesting = 200;

/** The longest chain of operators one body may hold (a + b + c ... or x x x ... chains, which the parser reads in a
    loop, included): the evaluation recurses along it.
*/
constexpr int maxExpressionHeight = 256;

/** The node visits one evaluation may make before it gives NaN. */
constexpr std::int32_t evaluationBudget = 200000;

/** The most steps through definitions, list items and user functions one evaluation may take. */
constexpr int maxReferenceDepth = 64;

/** The longest text parseEquation accepts, in bytes. */
constexpr std::size_t maxTextBytes = 4000;

/** A compiled equation: a plain value owned by whoever called parseEquation.

    Nodes are only ever appended, so a node index stays valid for the Program's life. The parser state (source,
    cursor, nesting, context, currentInputs) means something only while parseEquation compiles bodies; error,
    errorPosition, yRoot, domainRoot and the usesA..usesD flags are its results.
*/
class Program
{
public:
    //==============================================================================
    // Tables
    std::vector<Node> nodes;
    std::vector<std::int32_t> callArguments; ///< the argument nodes of every UserCall, each call's run contiguous
    std::vector<std::int32_t> nodeHeights; ///< per node, the longest chain of nodes below it within its body (1: leaf)
    std::int32_t evalCount = 0; ///< node visits of the evaluation in progress; callers reset it
    std::vector<Definition> definitions;
    std::vector<UserFunction> functions;
    std::vector<NamedList> lists;

    //==============================================================================
    // Parser state
    const std::vector<std::string>* currentInputs = nullptr; ///< inputs of the function being compiled, or null
    std::string source; ///< the body being compiled
    std::string error; ///< the first error; empty while there is none
    std::string context; ///< put before error messages while a body is compiled
    std::size_t cursor = 0; ///< byte offset into source
    std::int32_t errorPosition = -1; ///< cursor when setError recorded the error
    std::int32_t yRoot = -1;
    std::int32_t domainRoot = -1; ///< the "defined for" condition, -1 when there is none
    std::int32_t nesting = 0;
    bool usesA = false;
    bool usesB = false;
    bool usesC = false;
    bool usesD = false;

    /** Native frames of the evaluation in progress (evaluateNode bounds them); not part of the result. */
    std::int32_t evalFrames = 0;

    //==============================================================================
    /** True when the Program compiled without an error and has a y expression. */
    bool isUsable() const noexcept { return error.empty() && yRoot >= 0; }

    //==============================================================================
    // Compiling one body

    /** Compiles text as one expression and returns its root (possibly -1); characters left after it are an
        error.
    */
    std::int32_t compileText (const std::string& text);

    std::int32_t parseExpression();
    std::int32_t parseLogicalOr();
    std::int32_t parseLogicalAnd();
    std::int32_t parseComparison();
    std::int32_t parseAdditive();
    std::int32_t parseMultiplicative();
    std::int32_t parseUnary();
    std::int32_t parsePrimary();
    std::int32_t parseGroup();

    /** Reads arguments up to ")" into out; returns whether the closing ")" was found. */
    bool parseArguments (std::vector<std::int32_t>& out);

    //==============================================================================
    // Nodes
    std::int32_t addNode (const Node& node);
    std::int32_t addBinaryNode (NodeKind kind, std::int32_t a, std::int32_t b);
    std::int32_t addUndefinedNode();
    std::int32_t makeUserCall (int functionIndex, const std::vector<std::int32_t>& arguments);
    std::int32_t makeListItem (int listIndex, std::int32_t indexNode);
    std::int32_t makeBuiltinCall (const std::string& name, const std::vector<std::int32_t>& arguments);

    /** Records the first error (with the context in front) and the cursor; later errors are ignored. */
    void setError (const std::string& message);
    void setError (const char* message);

    //==============================================================================
    // Names (exact lowercase; the first match's index, or -1)
    int findDefinition (const std::string& name) const;
    int findFunction (const std::string& name) const;
    int findList (const std::string& name) const;
    int findArgument (const std::string& name) const;
    bool isBuiltinName (const std::string& name) const;
    bool isKnownName (const std::string& name) const;

    //==============================================================================
    // Tokens
    void skipSpaces();
    bool peekToken (const char* token);
    bool acceptToken (const char* token);
    bool acceptWord (const char* word);

    //==============================================================================
    /** Appends the definitions (their index), functions (definitions.size() + index) and lists
        (definitions.size() + functions.size() + index) referred to below a node.
    */
    void collectReferences (std::int32_t root, std::vector<int>& out) const;

private:
    /** What a name refers to: each kind of thing's index (-1 none), the built-in row, the fixed name's node kind
        (Not when it is none) and whether an index ("_") follows.
    */
    struct NameLookup
    {
        int argument = -1;
        int function = -1;
        int list = -1;
        int definition = -1;
        const BuiltinFunction* builtin = nullptr;
        NodeKind fixed = NodeKind::Not;
        double constant = 0.0;
        bool hasIndex = false;
    };

    std::string unknownName; ///< the last name that named nothing, for its message

    /** The binary operator levels, loosest first. */
    enum Level
    {
        orLevel,
        andLevel,
        comparisonLevel,
        additiveLevel,
        multiplicativeLevel
    };

    /** An operator read after an operand: its node kind and level (-1: none). */
    struct Operator
    {
        NodeKind kind = NodeKind::Constant;
        int level = -1;
    };

    std::int32_t parseBinary (int minLevel);
    Operator acceptOperator (int minLevel, bool compared);
    bool implicitMultiplicationFollows();

    NameLookup lookup; ///< what lookupName found last
    std::vector<std::int32_t> argumentStack; ///< the arguments of the calls being read, innermost last

    void lookupName();
    bool parseArgumentsOntoStack();
    void pushArgument (std::int32_t node);
    std::int32_t finishCall (int function, const BuiltinFunction* builtin, std::size_t base);
    std::int32_t makeIndexCall (int function, std::int32_t indexNode);
    std::int32_t parseUserCall (int function);
    std::int32_t parseListIndex (int list);
    std::int32_t parseBuiltinCall (const BuiltinFunction& function);

    void setNameError (const char* pattern, const std::string& name); // "%" stands for the name
    void setUnexpected (char c);
    std::int32_t makeBuiltinCallOf (const BuiltinFunction& row, const std::vector<std::int32_t>& arguments);
    std::int32_t addNodeOf (NodeKind kind, std::int32_t a, std::int32_t b = -1, std::int32_t c = -1, double value = 0.0,
                            std::uint8_t builtin = 0);
    std::int32_t parseNumber();
    std::int32_t parseName();
    std::int32_t parsePiecewise();
    std::int32_t parseNestedUnary();
    bool enterNesting();
    std::size_t longestKnownPrefix (std::size_t begin, std::size_t end) const;
};

} // namespace velmora::model::EquationGen
