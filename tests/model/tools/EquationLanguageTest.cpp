/*
 * Specifies the equation language through short texts paired with the value or the error they must
 * give. A text goes through EquationGen::parseEquation, which returns a program with either an
 * error or roots to evaluate, and evaluateY then runs that program for one x and the parameters a
 * to d. Mistakes in the text are reported by the parser, while a missing value at some x comes out
 * as NaN. Two parameterised tables hold the bulk of the language, and separate tests cover limits
 * on nesting, length, reference chains and work. The numeric helpers flooredMod,
 * markDouglasPeucker and valueAtRank are tested directly.
 */
#include "model/tools/equation/Equation.h"

#include <gtest/gtest.h>
#include <juce_core/juce_core.h>

#include <cmath>
#include <limits>
#include <string>
#include <vector>

using namespace velmora::model;

// The file's cases and helpers in a namespace of their own, so that a unity batch may hold it
namespace equationlanguagetest
{
namespace
{
// Marks "no value" in the tables. NaN is unequal to itself, so tests must ask std::isnan and
// cannot compare against it.
constexpr double nan = std::numeric_limits<double>::quiet_NaN();
constexpr double pi = 3.141592653589793;

/** y of a text at one x, with the parameters a..d; NaN also when the text does not compile. */
double yAt (const std::string& text, double x, double a = 1.0)
{
    // The program is not const because evaluating it updates its counters. EXPECT is used since a
    // fatal ASSERT cannot return from a function with a result, so evaluation goes on after a
    // failed parse.
    auto program = EquationGen::parseEquation (text);
    EXPECT_TRUE (program.isUsable()) << text << ": " << program.error;
    return EquationGen::evaluateY (program, { x, a, 1.0, 1.0, 1.0 });
}

// Builds the deep and long texts of the limit tests; zero times gives an empty text.
std::string repeated (const std::string& piece, int times)
{
    std::string out;

    for (int i = 0; i < times; ++i)
        out += piece;

    return out;
}

struct ValueCase
{
    std::string text;
    double x;
    double expected; // NaN: no value
};

class EquationValues : public ::testing::TestWithParam<ValueCase>
{
};

// NaN needs its own branch because EXPECT_NEAR fails on it even when both sides are NaN. The
// tolerance is absolute.
TEST_P (EquationValues, GivesTheValue)
{
    const auto& c = GetParam();
    // The parameters a to d are 1 in this table, so "ax" at 2 is 2, and "4.4e^(-11d)" is 4.4 *
    // exp(-11).
    const double value = yAt (c.text, c.x);

    if (std::isnan (c.expected))
        EXPECT_TRUE (std::isnan (value)) << c.text << " gave " << value;
    else
        EXPECT_NEAR (value, c.expected, 1e-12) << c.text;
}

// Some rows settle readings that are easy to get wrong. "1/2x" at 4 is (1/2) * 4 = 2, and "cos2x"
// is cos(2) * x while "sin x^2" is sin(x^2). An e followed by digits is an exponent, as in "2e3";
// otherwise it is the constant. Equality allows for rounding, so 0.1 + 0.2 = 0.3 holds. NaN counts
// as true for "and" but takes the else side of "?". The order of arguments matters in min: min(1,
// 0/0) is 1, min(0/0, 1) is NaN. With crossed limits clamp returns the upper one.
INSTANTIATE_TEST_SUITE_P (
    Table, EquationValues,
    ::testing::Values (
        // Precedence: "^" binds tighter than a prefix minus and groups to the right
        ValueCase { "-2^2", 0, -4 }, ValueCase { "2^-1", 0, 0.5 }, ValueCase { "2^3^2", 0, 512 },
        ValueCase { "2**3", 0, 8 }, ValueCase { "1 + 2 * 3 - 4 / 2", 0, 5 }, ValueCase { "7 % 4", 0, 3 },
        ValueCase { "7 mod 4", 0, 3 }, ValueCase { "7 MOD 4", 0, 3 },
        // Implicit multiplication has the precedence of "*"
        ValueCase { "2x^2", 3, 18 }, ValueCase { "1/2x", 4, 2 }, ValueCase { "3(x+1)", 1, 6 },
        ValueCase { "(x-1)(x+1)", 3, 8 }, ValueCase { "2 3", 0, 6 }, ValueCase { "2.5.5", 0, 2.5 },
        // Names split into known prefixes
        ValueCase { "ax", 2, 2 }, ValueCase { "pix", 2, 2 * pi }, ValueCase { "xsinx", 1, std::sin (1.0) },
        ValueCase { "sinx", 0.5, std::sin (0.5) }, ValueCase { "log2x", 8, 3 },
        ValueCase { "sin(x)^2", 1, std::pow (std::sin (1.0), 2) }, ValueCase { "sin x^2", 2, std::sin (4.0) },
        ValueCase { "cos2x", 3, std::cos (2.0) * 3 }, ValueCase { "sin -x", 1, std::sin (-1.0) },
        ValueCase { "2e", 0, 2 * 2.718281828459045 }, ValueCase { "4.4e^(-11d)", 0, 4.4 * std::exp (-11.0) },
        ValueCase { "1.2.3", 0, 1.2 }, ValueCase { "2e3", 0, 2000 }, ValueCase { "1.5E-1", 0, 0.15 },
        ValueCase { "tau", 0, 2 * pi }, ValueCase { "t", 5, 5 }, ValueCase { "x_2", 3, 6 },
        ValueCase { "2*|x|", -3, 6 }, ValueCase { "2abs(x)", -3, 6 },
        // Conditions
        ValueCase { "x^2 if x > 0 else -x", -3, 3 }, ValueCase { "x^2 if x > 0 else -x", 3, 9 },
        ValueCase { "1 if x < 0 else 2 if x < 1 otherwise 3", 0.5, 2 },
        ValueCase { "1 if x < 0 else 2 if x < 1 otherwise 3", 5, 3 }, ValueCase { "x if x > 0", -1, nan },
        ValueCase { "{ -x if x < 0, x otherwise }", -2, 2 }, ValueCase { "{ x < 0 : -x, x }", -2, 2 },
        ValueCase { "{ x < 0 : -x, x }", 5, 5 }, ValueCase { "{ }", 0, nan }, ValueCase { "{ 1 if x > 9 }", 0, nan },
        ValueCase { "x > 0 ? 1 : 2", -1, 2 }, ValueCase { "0 or 1", 0, 1 }, ValueCase { "1 and 0", 0, 0 },
        ValueCase { "1 || 0", 0, 1 }, ValueCase { "1 && 2", 0, 1 }, ValueCase { "!0", 0, 1 },
        ValueCase { "not 2", 0, 0 }, ValueCase { "1 != 2", 0, 1 }, ValueCase { "2 == 2", 0, 1 },
        ValueCase { "2 <= 2", 0, 1 }, ValueCase { "3 >= 4", 0, 0 }, ValueCase { "if(x, 5, 6)", 0, 6 },
        // Division, modulo and the domains of the built-ins
        ValueCase { "1/0", 0, nan }, ValueCase { "1/-0", 0, nan }, ValueCase { "0/0", 0, nan },
        ValueCase { "x mod 0", 3, nan }, ValueCase { "mod(-1, 4)", 0, 3 }, ValueCase { "mod(5, -3)", 0, -1 },
        ValueCase { "mod(7.5, 2)", 0, 1.5 }, ValueCase { "-1 % 4", 0, 3 }, ValueCase { "sqrt(-1)", 0, nan },
        ValueCase { "log(0)", 0, nan }, ValueCase { "log(-1)", 0, nan }, ValueCase { "ln(e)", 0, 1 },
        ValueCase { "log10(1000)", 0, 3 }, ValueCase { "cbrt(-8)", 0, -2 }, ValueCase { "(-8)^(1/3)", 0, nan },
        ValueCase { "frac(-0.25)", 0, 0.75 }, ValueCase { "sign(-0)", 0, 0 }, ValueCase { "sign(-3)", 0, -1 },
        ValueCase { "round(2.5)", 0, 3 }, ValueCase { "round(-2.5)", 0, -3 }, ValueCase { "floor(-1.5)", 0, -2 },
        ValueCase { "ceil(1.2)", 0, 2 }, ValueCase { "atan2(1, 0)", 0, pi / 2 }, ValueCase { "pow(2, 10)", 0, 1024 },
        ValueCase { "clamp(5, 0, 1)", 0, 1 }, ValueCase { "clamp(-5, 0, 1)", 0, 0 },
        ValueCase { "clamp(0.5, 2, 1)", 0, 1 }, ValueCase { "clamp(0/0, 0, 1)", 0, nan },
        ValueCase { "min(1, 0/0)", 0, 1 }, ValueCase { "min(0/0, 1)", 0, nan }, ValueCase { "max(2, 3)", 0, 3 },
        // NaN through the logic
        ValueCase { "(0/0) = (0/0)", 0, 0 }, ValueCase { "(0/0) != 1", 0, 0 }, ValueCase { "not (0/0)", 0, 0 },
        ValueCase { "(0/0) and 1", 0, 1 }, ValueCase { "(0/0) ? 1 : 2", 0, 2 }, ValueCase { "0.1 + 0.2 = 0.3", 0, 1 },
        ValueCase { "2x = 4", 2, 1 }, ValueCase { "2x = 4", 3, 0 },
        // Statements: y lines, definitions, functions, lists, conditions
        ValueCase { "Y = x", 2, 2 }, ValueCase { "F(X) = x", 2, 2 }, ValueCase { "pitch = x", 2, 2 },
        ValueCase { "y = a\na = 3", 0, 3 }, ValueCase { "y = sin\nsin = 2", 0, 2 },
        ValueCase { "y = f(x, 2)\nf(p, q) = p*q", 3, 6 }, ValueCase { "y = v_{max} + v_max\nv_max = 2", 0, 4 },
        ValueCase { "y = K(x mod 1)\nK(d) = 4.4e^(-11d) - 2.3", 1.5, 4.4 * std::exp (-5.5) - 2.3 },
        ValueCase { "n = floor(4x),  m = n mod 2\ny = m", 0.3, 1 }, ValueCase { "y = min(x, 1)", 5, 1 },
        ValueCase { "y = sqrt(x), for x > 0", 4, 2 }, ValueCase { "y = sqrt(x), for x > 0", -1, nan },
        ValueCase { "y = x\nfor x > 0\nwhen x > 5", 3, nan }, ValueCase { "y = x\nwhere x < 9", 3, 3 },
        ValueCase { "y =\ny = x", 4, 4 }, ValueCase { "y = {\n -x if x < 0\n x otherwise\n}", -7, 7 },
        ValueCase { "y = (x +\n 1)", 1, 2 }, ValueCase { "y = c\nc = (x+1)*(x-1)", 3, 8 },
        // Lists count from 0, wrap both ways and round down
        ValueCase { "y = c[0]\nc = (0, 3, 7)", 0, 0 }, ValueCase { "y = c[2.9]\nc = (0, 3, 7)", 0, 7 },
        ValueCase { "y = c[3]\nc = (0, 3, 7)", 0, 0 }, ValueCase { "y = c[-1]\nc = (0, 3, 7)", 0, 7 },
        ValueCase { "y = c[(0/0)]\nc = (0, 3, 7)", 0, nan }, ValueCase { "y = c(2)\nc = [0, 3, 7]", 0, 7 },
        ValueCase { "y = c_2\nc = (0, 3, 7)", 0, 7 }, ValueCase { "y = c_{1+1}\nc = (0, 3, 7)", 0, 7 },
        ValueCase { "y = c[x]\nc = (x, 2x)", 1, 2 },
        // Inside a definition function inputs are not visible; a definition reads no arguments
        ValueCase { "y = f(5)\nf(q) = q + k\nk = 1", 0, 6 },
        // Unicode signs
        ValueCase { "y = 2\xCF\x80", 0, 2 * pi }, ValueCase { "y = x\xC2\xB2", 3, 9 },
        ValueCase { "y = 3\xC3\x97x", 2, 6 }, ValueCase { "y = 6\xC3\xB7x", 2, 3 },
        ValueCase { "y = 5\xE2\x88\x92x", 2, 3 }, ValueCase { "y = \xE2\x8C\x8Ax\xE2\x8C\x8B", 2.5, 2 },
        ValueCase { "y = \xE2\x88\x9A 9", 0, 3 }, ValueCase { "y = x \xE2\x89\xA4 1", 1, 1 },
        ValueCase { "y = a\xE2\x82\x81\na_1 = 4", 0, 4 }, ValueCase { "y = 2\xC3\xA9x", 3, 6 },
        ValueCase { "y\xC2\xA0= x", 3, 3 }));

// A chain that is too long still compiles, and the limit shows at evaluation as NaN. That is why
// yAt can be used for both lengths.
TEST (EquationEvaluation, ReferenceChainOf64IsFollowedAnd65GiveNoValue)
{
    // For three links the text is y = d1, d1 = d2, d2 = d3, d3 = x, so the number of links equals
    // the number of definitions passed before x is reached.
    const auto chain = [] (int links)
    {
        std::string text = "y = d1\n";

        for (int i = 1; i < links; ++i)
            text += "d" + std::to_string (i) + " = d" + std::to_string (i + 1) + "\n";

        return text + "d" + std::to_string (links) + " = x";
    };

    EXPECT_DOUBLE_EQ (yAt (chain (64), 3.0), 3.0);
    EXPECT_TRUE (std::isnan (yAt (chain (65), 3.0)));
}

// Minus zero compares equal to zero, so the first check cannot see the sign and std::signbit has
// to.
TEST (EquationEvaluation, SqrtOfMinusZeroIsMinusZero)
{
    const double value = yAt ("sqrt(-0)", 0.0);
    EXPECT_EQ (value, 0.0);
    EXPECT_TRUE (std::signbit (value));
}

// The text is small and each definition refers to the one before, so neither the parser's limits
// nor the reference chain of 30 stops it. Only the count of evaluation steps can.
TEST (EquationEvaluation, RunawayExpansionEndsWithinTheBudget)
{
    // Each definition doubles the work: 2^30 visits without the budget
    std::string text = "y = d30\nd1 = x + x\n";

    for (int i = 2; i <= 30; ++i)
        text += "d" + std::to_string (i) + " = d" + std::to_string (i - 1) + " + d" + std::to_string (i - 1) + "\n";

    auto program = EquationGen::parseEquation (text);
    ASSERT_TRUE (program.isUsable()) << program.error;
    EXPECT_TRUE (std::isnan (EquationGen::evaluateY (program, { 1.0 })));
    // The margin of 200 lets the count run slightly past the budget while the evaluation winds
    // down.
    EXPECT_LE (program.evalCount, EquationGen::evaluationBudget + 200);
}

// Five different inputs make a swapped parameter visible: 2 * 3 + 4 + 5 * 6 is 40.
TEST (EquationEvaluation, ParametersAreReadAndFlagged)
{
    auto program = EquationGen::parseEquation ("a*x + b + c*d");
    ASSERT_TRUE (program.isUsable());
    EXPECT_TRUE (program.usesA && program.usesB && program.usesC && program.usesD);
    EXPECT_DOUBLE_EQ (EquationGen::evaluateY (program, { 2.0, 3.0, 4.0, 5.0, 6.0 }), 2.0 * 3.0 + 4.0 + 30.0);

    // A definition named a shadows the parameter
    const auto shadowed = EquationGen::parseEquation ("y = a\na = 3");
    EXPECT_FALSE (shadowed.usesA);
}

// The result is x - m * floor(x / m). For 5 and -3 the quotient -1.67 rounds down to -2, and 5 - 6
// is -1, where std::fmod would give 2. A zero divisor of either sign gives NaN.
TEST (EquationEvaluation, FlooredModHasTheDivisorsSign)
{
    EXPECT_DOUBLE_EQ (EquationGen::flooredMod (-1.0, 4.0), 3.0);
    EXPECT_DOUBLE_EQ (EquationGen::flooredMod (5.0, -3.0), -1.0);
    EXPECT_DOUBLE_EQ (EquationGen::flooredMod (7.5, 2.0), 1.5);
    EXPECT_TRUE (std::isnan (EquationGen::flooredMod (1.0, 0.0)));
    EXPECT_TRUE (std::isnan (EquationGen::flooredMod (1.0, -0.0)));
}

// The end points are not marked, so a caller has to keep them itself. In the spike, the point at
// height 5 is farthest from the line between the ends and splits it. The points beside it then
// miss the new lines by about 2.5, far over the 0.02 tolerance, and are kept too. The last
// argument is the index of the final point.
TEST (EquationEvaluation, DouglasPeuckerKeepsOnlyWhatTheLineMisses)
{
    std::vector<std::pair<double, double>> line { { 0, 0 }, { 1, 1 }, { 2, 2 } };
    std::vector<std::uint8_t> keep (3, 0);
    EquationGen::markDouglasPeucker (line, 0.02, keep, 2);
    EXPECT_EQ (keep, (std::vector<std::uint8_t> { 0, 0, 0 }));

    std::vector<std::pair<double, double>> spike { { 0, 0 }, { 1, 0 }, { 2, 5 }, { 3, 0 }, { 4, 0.01 } };
    keep.assign (5, 0);
    EquationGen::markDouglasPeucker (spike, 0.02, keep, 4);
    EXPECT_EQ (keep, (std::vector<std::uint8_t> { 0, 1, 1, 1, 0 }));
}

// Full sorting serves as the reference for eight shapes of data, six sizes and five ranks. The
// shapes include sorted, reversed, constant and tie-heavy input, which are hard on selection by
// pivots.
TEST (EquationEvaluation, ValueAtRankIsTheValueSortingWouldPutThere)
{
    // A fixed seed gives the same values on each run, so a failure can be repeated. The lambda
    // takes the generator by reference, so successive random arrays differ.
    juce::Random random (61);
    const auto shapes = [&random] (int shape, std::size_t count)
    {
        std::vector<double> v (count);

        for (std::size_t i = 0; i < count; ++i)
        {
            const double x = (double) i;

            switch (shape)
            {
                case 0:
                    v[i] = random.nextDouble() * 100.0 - 50.0;
                    break;
                case 1:
                    v[i] = std::sin (x / 5000.0);
                    break; // a slow curve, as a long glide samples it
                case 2:
                    v[i] = x;
                    break;
                case 3:
                    v[i] = -x;
                    break;
                case 4:
                    v[i] = 3.0;
                    break; // every value the same
                case 5:
                    v[i] = (double) (i % 3);
                    break; // few distinct values, many ties
                case 6:
                    v[i] = i % 64 == 0 ? 0.0 : x;
                    break; // the strided sample sees only one value
                default:
                    // Near 1e300 neighbouring doubles are far more than 12 apart, so the small
                    // random part is lost. What remains is an even mix of two huge values of
                    // opposite sign.
                    v[i] = std::floor (random.nextDouble() * 12.0) + (i % 2 == 0 ? 1e300 : -1e300);
                    break;
            }
        }

        return v;
    };

    // Shared by the calls on purpose: what an earlier, larger array left in it must not affect a
    // later result.
    std::vector<double> scratch;

    for (int shape = 0; shape <= 7; ++shape)
    {
        for (const std::size_t count : { std::size_t { 1 }, std::size_t { 7 }, std::size_t { 4095 },
                                         std::size_t { 4096 }, std::size_t { 30001 }, std::size_t { 65537 } })
        {
            const auto values = shapes (shape, count);
            auto sorted = values;
            std::sort (sorted.begin(), sorted.end());

            for (const double p : { 0.0, 0.05, 0.5, 0.95, 1.0 })
            {
                // The fraction rounds down to an index: 0.95 of seven values is floor(5.7) = 5. A
                // single value has rank 0 for each fraction.
                const auto rank = std::min ((std::size_t) std::floor ((double) (count - 1) * p), count - 1);
                // Exact equality is right here, because the result has to be one of the input
                // values and not an average of two.
                EXPECT_EQ (EquationGen::valueAtRank (values, rank, scratch), sorted[rank])
                    << "shape " << shape << ", " << count << " values, rank " << rank;
            }
        }
    }
}

//==============================================================================
struct ErrorCase
{
    std::string text;
    std::string error;
    // Counted from the start of the statement's body, not of the whole text: in "y = x + $" the
    // body is "x + $" and the sign is at 4. For an unknown name it is the place just after it, 5
    // for "orbit". Errors about a statement as a whole have -1, so -2 is free to mean unchecked.
    int position; // -2: not checked
};

class EquationErrors : public ::testing::TestWithParam<ErrorCase>
{
};

// An error must also leave yRoot at -1, so that a failed program never carries a root that could
// be evaluated.
TEST_P (EquationErrors, GiveTheMessage)
{
    const auto& c = GetParam();
    const auto program = EquationGen::parseEquation (c.text);
    EXPECT_EQ (program.error, c.error) << c.text;
    EXPECT_EQ (program.yRoot, -1);

    if (c.position != -2)
        EXPECT_EQ (program.errorPosition, c.position) << c.text;
}

// A fault inside a definition is prefixed with its name, as in "k: ", a function's with "g(...): "
// and a condition's with "defined for: ". Names are quoted as typed, so "PI" stays in capitals
// though it matches pi. Self-reference is found through other definitions too: a = b + 1 with b =
// a is reported for a. A bar after a number does not start a product, so "2|x|" fails where
// "2*|x|" works. A line such as "2x = 4" has no name on its left, so beside a y line it counts as
// a second equation for y.
INSTANTIATE_TEST_SUITE_P (
    Table, EquationErrors,
    ::testing::Values (
        // Expressions
        ErrorCase { "2|x|", "unexpected '|'", 1 }, ErrorCase { ".", "bad number", 0 },
        ErrorCase { "1e999", "bad number", 0 }, ErrorCase { "1e-999", "bad number", 0 },
        ErrorCase { "x +", "the equation ends too early", 3 }, ErrorCase { "y = x + $", "unexpected '$'", 4 },
        ErrorCase { "1 < x < 3", "unexpected '<'", 6 }, ErrorCase { "y = (x", "expected ')'", 2 },
        ErrorCase { "y = |x", "expected '|'", 2 }, ErrorCase { "y = x ? 1", "expected ':'", 5 },
        ErrorCase { "y = { x ) }", "expected ',' or '}' in { ... }", -2 },
        ErrorCase { "y = sin(x", "expected ')' after sin(...)", -2 }, ErrorCase { "y = x_{1", "expected '}'", -2 },
        ErrorCase { "y = x_(1", "expected ')'", -2 }, ErrorCase { "c = (1, 2)\ny = c[1", "expected ']'", -2 },
        ErrorCase { "c = (1, 2)\ny = c(1", "expected ')'", -2 }, ErrorCase { "orbit", "unknown name 'orbit'", 5 },
        ErrorCase { "y = k\nk = z", "k: unknown name 'z'", 1 },
        ErrorCase { "y = f(1)\nf(p, q) = p", "f() takes 2 input(s)", -2 },
        ErrorCase { "y = min(1)", "min() takes 2 values", -2 }, ErrorCase { "y = sqrt()", "sqrt() takes 1 value", -2 },
        ErrorCase { "y = c\nc = (1, 2)", "c is a list: write c[i]", -2 },
        ErrorCase { "y = f\nf(p) = p", "f is a function: write f(...)", -2 },
        ErrorCase { "f(p) = p\ny = f(x", "expected ')' after f(...)", -2 },
        ErrorCase { "y = g(x)\ng(p) = p + \nk = 1", "g(...): the equation ends too early", -2 },
        ErrorCase { "y = sqrt(x)\nfor x >", "defined for: the equation ends too early", -2 },
        ErrorCase { "y = c\nc = [5]", "c: unexpected '['", 0 },
        // Statements
        ErrorCase { "", "type an equation, for example y = sin(x)", -1 },
        ErrorCase { " \n ;, \n", "type an equation, for example y = sin(x)", -1 },
        ErrorCase { "for x > 0", "no y = ... line", -1 }, ErrorCase { "y =", "no y = ... line", -1 },
        ErrorCase { "k = 2", "no y = ... line", -1 }, ErrorCase { "y = x\ny = 2", "y is defined twice", -1 },
        ErrorCase { "x\nx + 1", "more than one equation for y - define the others with a name", -1 },
        ErrorCase { "y = x\n2x = 4", "more than one equation for y - define the others with a name", -1 },
        ErrorCase { "y = x\nf() = 1", "a function's inputs must be names: f()", -1 },
        ErrorCase { "y = x\nf(1) = 1", "a function's inputs must be names: f(1)", -1 },
        ErrorCase { "y = x\nF(p,q,r,s,u) = 1", "a function takes 1 to 4 inputs: F(p,q,r,s,u)", -1 },
        ErrorCase { "x = 3", "'x' cannot be redefined", -1 }, ErrorCase { "PI = 3", "'PI' cannot be redefined", -1 },
        ErrorCase { "y = x\nT = 1", "'T' cannot be redefined", -1 },
        ErrorCase { "y = f(x)\nf(n) = n f(n - 1)", "'f' refers to itself - a definition can't use its own name", -1 },
        ErrorCase { "y = a\na = b + 1\nb = a", "'a' refers to itself - a definition can't use its own name", -1 },
        ErrorCase { "y = f(x)\nf(n) = n + g(n)\ng(n) = f(n)",
                    "'f' refers to itself - a definition can't use its own name", -1 },
        ErrorCase { "y = c[0]\nc = (1, c[1])", "'c' refers to itself - a definition can't use its own name", -1 }));

// The limit is 200 levels including the body, and each kind of nesting has to count towards it.
// One that did not would let a text recurse as deep as its length allows.
TEST (EquationErrors, NestingIsCountedForEveryLevel)
{
    const std::string deep = "the equation is nested too deeply";

    const auto errorOf = [] (const std::string& text) { return EquationGen::parseEquation (text).error; };

    // The body is one level: 199 parentheses fit, 200 do not
    EXPECT_EQ (errorOf (repeated ("(", 199) + "x" + repeated (")", 199)), "");
    EXPECT_EQ (errorOf (repeated ("(", 200) + "x" + repeated (")", 200)), deep);
    EXPECT_EQ (errorOf (repeated ("abs(", 200) + "x" + repeated (")", 200)), deep);
    EXPECT_EQ (errorOf (repeated ("|", 200) + "x" + repeated ("|", 200)), deep);

    // Prefixes and powers count too
    for (const std::string prefix : { "-", "!", "not ", "+", "2^", "sin " })
    {
        EXPECT_EQ (errorOf (repeated (prefix, 199) + "1"), "") << prefix;
        EXPECT_EQ (errorOf (repeated (prefix, 200) + "1"), deep) << prefix;
    }

    // An odd number of minus signs leaves the value negative, which shows that the deepest
    // permitted text is evaluated properly as well as parsed.
    EXPECT_DOUBLE_EQ (yAt (repeated ("-", 199) + "1", 0.0), -1.0);
    EXPECT_EQ (errorOf (repeated ("{", 250) + "x" + repeated ("}", 250)), deep);
    EXPECT_EQ (errorOf ("y = x" + repeated ("_x", 250)), deep);

    // Chains the parser reads in a loop are bounded too: the evaluation recurses along them
    EXPECT_EQ (errorOf (repeated ("x+", EquationGen::maxExpressionHeight - 1) + "x"), "");
    EXPECT_EQ (errorOf (repeated ("x+", EquationGen::maxExpressionHeight) + "x"), deep);
    // Adjacent names are an implicit product, so 4000 letters form one long chain. The text is
    // exactly at the length limit, so the height message is the one that appears.
    EXPECT_EQ (errorOf (repeated ("x", 4000)), deep);

    // 4000 bytes of prefixes end with the message, not with the stack
    EXPECT_EQ (errorOf (repeated ("-", 3999) + "x"), deep);
}

// Trailing spaces count: "y = x" is 5 bytes and 3995 spaces fill the 4000. With pi, 4 bytes, a
// two-byte sign and 3994 spaces make the same total.
TEST (EquationErrors, LengthLimitCountsBytes)
{
    const std::string fits = "y = x" + std::string (3995, ' ');
    EXPECT_EQ (EquationGen::parseEquation (fits).error, "");
    EXPECT_EQ (EquationGen::parseEquation (fits + " ").error, "the equation is too long (4000 characters at most)");

    // A two-byte character counts twice
    const std::string withPi = "y = \xCF\x80" + std::string (3994, ' ');
    EXPECT_EQ (EquationGen::parseEquation (withPi).error, "");
    EXPECT_EQ (EquationGen::parseEquation (withPi + " ").error, "the equation is too long (4000 characters at most)");
}

// Pieces keep their spaces, and a separator near the end still yields a last piece. Empty text
// gives one empty piece, not none. Unmatched closing brackets must not push the depth below zero,
// or the semicolon in "))a;b" would no longer count as top level.
TEST (EquationStatements, SplitsAtTopLevelSeparators)
{
    EXPECT_EQ (EquationGen::splitTopLevel ("a, (b, c), [d, {e, f}], ", ","),
               (std::vector<std::string> { "a", " (b, c)", " [d, {e, f}]", " " }));
    EXPECT_EQ (EquationGen::splitTopLevel ("", ","), (std::vector<std::string> { "" }));
    EXPECT_EQ (EquationGen::splitTopLevel ("))a;b", ";"), (std::vector<std::string> { "))a", "b" }));
    // Inside braces a line break separates cases and becomes a comma. Inside parentheses, and
    // between statements, it stays a line break.
    EXPECT_EQ (EquationGen::normaliseEquationText ("{ 1\n2 }\n(3\n4)"), "{ 1,2 }\n(3\n4)");
    // The four bytes of one unsupported character become a single space. The literal is split
    // because b is a hex digit: written together, it would be taken as part of the last escape.
    EXPECT_EQ (EquationGen::normaliseEquationText ("a\xF0\x9F\x98\x80"
                                                   "b"),
               "a b");
}

// The y line is not listed among the definitions, so u is the single entry there. Function names
// are stored in lower case, K as k, and bodies and list items are trimmed. The list c is parsed
// into roots although y does not use it.
TEST (EquationStatements, FillsTheTables)
{
    const auto program = EquationGen::parseEquation (
        "y = K(u)\nu = x mod 4\nK(d) = 4.6e^(-12d) - 2.3\nc = (0, 3,  7)\ndefined for x > 0\nfor x > 1");
    ASSERT_TRUE (program.isUsable()) << program.error;
    ASSERT_EQ (program.definitions.size(), 1u);
    EXPECT_EQ (program.definitions[0].name, "u");
    EXPECT_EQ (program.definitions[0].body, "x mod 4");
    ASSERT_EQ (program.functions.size(), 1u);
    EXPECT_EQ (program.functions[0].name, "k");
    EXPECT_EQ (program.functions[0].inputs, (std::vector<std::string> { "d" }));
    ASSERT_EQ (program.lists.size(), 1u);
    EXPECT_EQ (program.lists[0].items, (std::vector<std::string> { "0", "3", "7" }));
    EXPECT_EQ (program.lists[0].itemRoots.size(), 3u);
    EXPECT_GE (program.domainRoot, 0);

    // Only the last condition holds
    auto copy = program;
    EXPECT_TRUE (std::isnan (EquationGen::evaluateY (copy, { 0.5 })));
    EXPECT_FALSE (std::isnan (EquationGen::evaluateY (copy, { 1.5 })));
}

// Parses and evaluates each text on a thread with a 256 KiB stack, where unbounded recursion would
// crash the test run instead of failing a check.
TEST (EquationStatements, HostileTextEndsWithAMessageOnASmallStack)
{
    // The window parses every keystroke: no text may overflow even a small thread stack
    const std::vector<std::string> texts {
        repeated ("-", 3999) + "x",  repeated ("(", 1999) + repeated (")", 1999),
        repeated ("x", 4000),        repeated ("x+", 1999) + "x",
        repeated ("{", 2000),        repeated ("sin ", 999) + "x",
        repeated ("2^", 1999) + "2", "y = " + repeated ("(-", 98) + "x" + repeated (")", 98) + repeated ("*x", 1800),
    };

    // Carries the texts in and the results out. The thread itself makes no test assertions; it
    // stores what it got for the test to examine afterwards.
    struct Worker : juce::Thread
    {
        explicit Worker (const std::vector<std::string>& t)
            : juce::Thread ("equation", 256 * 1024)
            , texts (t)
        {
        }

        void run() override
        {
            for (const auto& text : texts)
            {
                auto program = EquationGen::parseEquation (text);
                errors.push_back (program.error);
                // Runs after a failed parse as well, so evaluating a program that holds an error
                // must also end normally.
                values.push_back (EquationGen::evaluateY (program, { 0.5 }));
            }
        }

        // A reference, not a copy: the vector passed in has to live until the thread has finished.
        const std::vector<std::string>& texts;
        std::vector<std::string> errors;
        std::vector<double> values;
    };

    Worker worker (texts);
    worker.startThread();
    // Waits at most a minute. The results are read only after the thread has ended, so the vectors
    // need no lock.
    ASSERT_TRUE (worker.waitForThreadToExit (60000));
    const auto& errors = worker.errors;

    // Checked before indexing, and it shows that the thread got through the whole list.
    ASSERT_EQ (errors.size(), texts.size());
    EXPECT_EQ (errors[0], "the equation is nested too deeply");
    EXPECT_EQ (errors[1], "the equation is nested too deeply");
    EXPECT_EQ (errors[2], "the equation is nested too deeply");
    EXPECT_EQ (errors[3], "the equation is nested too deeply");
    EXPECT_EQ (errors[4], "the equation is nested too deeply");
}
} // namespace
} // namespace equationlanguagetest
