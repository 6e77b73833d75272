/*
 * Evaluates a compiled equation by walking its nodes, with NaN standing for an undefined result.
 * evaluateY is the entry for one point: it resets the visit count, tests the domain condition and
 * evaluates the y root through evaluateNode, which calls itself for operands but loops in place
 * for chosen branches and references. The counters live in the Program, so one Program can serve
 * only one evaluation at a time. valueAtRank and markDouglasPeucker work on plain lists of numbers
 * and need no Program: one selects by rank, the other marks the points that keep a curve's form.
 */
#include "model/tools/equation/EquationEval.h"

#include "model/tools/equation/EquationCommon.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <limits>

namespace velmora::model::EquationGen
{

namespace
{

/** Native frames one evaluation may stack: operator nodes recurse, and chains of user functions stack their
    bodies, so a hostile text could otherwise nest thousands of frames. Far above any equation a person types.
*/
constexpr std::int32_t maxEvalFrames = 400;

bool isTrue (double v) noexcept { return v != 0.0; } // NaN counts as true

/** Counts one native frame of evaluateNode for its scope. */
struct FrameScope
{
    explicit FrameScope (Program& p) noexcept
        : program (p)
    {
        ++program.evalFrames;
    }
    // Runs on each way out of evaluateNode, so the many early returns need no counting of their
    // own.
    ~FrameScope() { --program.evalFrames; }
    // A copy would take its frame off the count a second time.
    FrameScope (const FrameScope&) = delete;
    FrameScope& operator= (const FrameScope&) = delete;

    Program& program;
};

double roundHalfAway (double v) noexcept { return std::round (v); }

double builtin1 (std::uint8_t id, double a) noexcept
{
    switch (id)
    {
        case (std::uint8_t) BuiltinId::sin:
            return std::sin (a);
        case (std::uint8_t) BuiltinId::cos:
            return std::cos (a);
        case (std::uint8_t) BuiltinId::tan:
            return std::tan (a);
        case (std::uint8_t) BuiltinId::asin:
            return std::asin (a);
        case (std::uint8_t) BuiltinId::acos:
            return std::acos (a);
        case (std::uint8_t) BuiltinId::atan:
            return std::atan (a);
        case (std::uint8_t) BuiltinId::sinh:
            return std::sinh (a);
        case (std::uint8_t) BuiltinId::cosh:
            return std::cosh (a);
        case (std::uint8_t) BuiltinId::tanh:
            return std::tanh (a);
        case (std::uint8_t) BuiltinId::abs:
            return std::abs (a);
        case (std::uint8_t) BuiltinId::sqrt:
            return a < 0.0 ? nan : std::sqrt (a);
        case (std::uint8_t) BuiltinId::cbrt:
            return std::cbrt (a);
        case (std::uint8_t) BuiltinId::exp:
            return std::exp (a);
        case (std::uint8_t) BuiltinId::log:
            // Zero is refused along with negative numbers, so its logarithm reads as undefined
            // instead of minus infinity.
            return a <= 0.0 ? nan : std::log (a);
        case (std::uint8_t) BuiltinId::log10:
            return a <= 0.0 ? nan : std::log10 (a);
        case (std::uint8_t) BuiltinId::log2:
            return a <= 0.0 ? nan : std::log2 (a);
        case (std::uint8_t) BuiltinId::floor:
            return std::floor (a);
        case (std::uint8_t) BuiltinId::ceil:
            return std::ceil (a);
        case (std::uint8_t) BuiltinId::round:
            return roundHalfAway (a);
        case (std::uint8_t) BuiltinId::frac:
            // Counts up from the next lower whole number, so -1.25 gives 0.75, not -0.25.
            return a - std::floor (a);
        case (std::uint8_t) BuiltinId::sign:
            return a > 0.0 ? 1.0 : (a < 0.0 ? -1.0 : 0.0);
        default:
            return nan;
    }
}

double builtin2 (std::uint8_t id, double a, double b) noexcept
{
    switch (id)
    {
        case (std::uint8_t) BuiltinId::min:
            // A comparison with NaN is false, so a NaN in the second place is ignored while one in
            // the first place is returned; max behaves alike.
            return b < a ? b : a;
        case (std::uint8_t) BuiltinId::max:
            return b > a ? b : a;
        case (std::uint8_t) BuiltinId::pow:
            return std::pow (a, b);
        case (std::uint8_t) BuiltinId::mod:
            return flooredMod (a, b);
        case (std::uint8_t) BuiltinId::atan2:
            return std::atan2 (a, b);
        default:
            return nan;
    }
}

// Gives 1 or 0. Equality has a tolerance of 1e-9, so 0.1 + 0.2 equals 0.3, while the ordering
// tests are exact. With a NaN operand all six give 0, NotEqual included.
double comparison (NodeKind kind, double a, double b) noexcept
{
    switch ((int) kind)
    {
        case (int) NodeKind::Less:
            return a < b ? 1.0 : 0.0;
        case (int) NodeKind::LessEqual:
            return a <= b ? 1.0 : 0.0;
        case (int) NodeKind::Greater:
            return a > b ? 1.0 : 0.0;
        case (int) NodeKind::GreaterEqual:
            return a >= b ? 1.0 : 0.0;
        case (int) NodeKind::Equal:
            return std::abs (a - b) < 1e-9 ? 1.0 : 0.0;
        case (int) NodeKind::NotEqual:
            return std::abs (a - b) >= 1e-9 ? 1.0 : 0.0;
        default:
            return nan;
    }
}

/** A UserCall: its arguments into a fresh array, then the function's body one reference deeper. */
double evaluateUserCall (Program& program, const Node& node, const Variables& variables, const double* arguments,
                         int depth)
{
    const auto function = (std::size_t) node.value;

    if (function >= program.functions.size())
        return nan;

    // Arguments the call leaves out stay NaN, so a body that reads them gets an undefined value
    // instead of a stale one.
    std::array<double, 4> inputs { nan, nan, nan, nan };
    // For a UserCall, c is the argument count and b the position of the first one in
    // callArguments; arguments past the fourth are dropped.
    const int count = std::min (node.c, 4);

    for (int i = 0; i < count; ++i)
    {
        const auto position = (std::size_t) node.b + (std::size_t) i;

        if (node.b >= 0 && position < program.callArguments.size())
            inputs[(std::size_t) i] =
                evaluateNode (program, program.callArguments[position], variables, arguments, depth);
    }

    // A real call rather than another turn of the loop, because the body reads inputs from this
    // frame. The deeper level is what ends a function that calls itself.
    return evaluateNode (program, program.functions[function].root, variables, inputs.data(), depth + 1);
}
} // namespace

double flooredMod (double a, double b) noexcept
{
    if (b == 0.0)
        return nan;

    const double r = std::fmod (a, b);
    // fmod takes the sign of a, and the correction gives the result the sign of b: -7 mod 3 goes
    // from -1 to 2, and 7 mod -3 from 1 to -2. A zero remainder needs no correction.
    return (r == 0.0 || ((r < 0.0) == (b < 0.0))) ? r : r + b;
}

double evaluateNode (Program& program, std::int32_t index, const Variables& variables, const double* arguments,
                     int depth)
{
    // Tested before the frame is counted, so a refused call leaves the count as it was.
    if (program.evalFrames >= maxEvalFrames)
        return nan;

    const FrameScope frame (program);

    // Select, ifThenElse, DefinitionRef and ListItem only replace index and go round again. Long
    // chains of them therefore use no further native frames, while operands each take one.
    for (;;)
    {
        // One test covers root, operand and branch indices alike, since each of them passes here
        // before its node is read. The depth limit ends definitions that lead back to themselves.
        if (index < 0 || (std::size_t) index >= program.nodes.size() || depth > maxReferenceDepth)
            return nan;

        // The count runs on across the whole tree and is not reset here, so once the budget is
        // spent all remaining visits return NaN at once and the evaluation unwinds quickly. This
        // bounds definitions that use one another several times, whose work multiplies at each
        // level while the depth stays small.
        if (++program.evalCount > evaluationBudget)
            return nan;

        const Node& node = program.nodes[(std::size_t) index];
        const auto kind = node.nodeKind();

        switch (kind)
        {
            case NodeKind::Constant:
                return node.value;
            case NodeKind::VarX:
                return variables.x;
            case NodeKind::ParamA:
                return variables.a;
            case NodeKind::ParamB:
                return variables.b;
            case NodeKind::ParamC:
                return variables.c;
            case NodeKind::ParamD:
                return variables.d;
            case NodeKind::Add:
            {
                // The left operand goes into a local first because C++ leaves the order of
                // operands open; both draw on the same budget, so the order can decide which one
                // runs out.
                const double a = evaluateNode (program, node.a, variables, arguments, depth);
                return a + evaluateNode (program, node.b, variables, arguments, depth);
            }
            case NodeKind::Subtract:
            {
                const double a = evaluateNode (program, node.a, variables, arguments, depth);
                return a - evaluateNode (program, node.b, variables, arguments, depth);
            }
            case NodeKind::Multiply:
            {
                const double a = evaluateNode (program, node.a, variables, arguments, depth);
                return a * evaluateNode (program, node.b, variables, arguments, depth);
            }
            case NodeKind::Divide:
            {
                // The divisor comes first, so a zero divisor skips the work for the dividend.
                const double b = evaluateNode (program, node.b, variables, arguments, depth);

                if (b == 0.0)
                    return nan;

                return evaluateNode (program, node.a, variables, arguments, depth) / b;
            }
            case NodeKind::Modulo:
            {
                const double b = evaluateNode (program, node.b, variables, arguments, depth);
                return flooredMod (evaluateNode (program, node.a, variables, arguments, depth), b);
            }
            case NodeKind::Power:
            {
                const double a = evaluateNode (program, node.a, variables, arguments, depth);
                // A negative base with a fractional exponent gives NaN, so (-8) ^ (1 / 3) is
                // undefined although cbrt (-8) is -2.
                return std::pow (a, evaluateNode (program, node.b, variables, arguments, depth));
            }
            case NodeKind::Negate:
                return -evaluateNode (program, node.a, variables, arguments, depth);
            case NodeKind::Not:
                // NaN is not equal to 0, so it counts as true here and its negation is 0.
                return evaluateNode (program, node.a, variables, arguments, depth) == 0.0 ? 1.0 : 0.0;
            case NodeKind::Less:
            case NodeKind::LessEqual:
            case NodeKind::Greater:
            case NodeKind::GreaterEqual:
            case NodeKind::Equal:
            case NodeKind::NotEqual:
            {
                const double a = evaluateNode (program, node.a, variables, arguments, depth);
                return comparison (kind, a, evaluateNode (program, node.b, variables, arguments, depth));
            }
            case NodeKind::And:
                // A left side of 0 settles the result and the right side is not evaluated. A NaN
                // on the left counts as true and goes on to the right side.
                if (evaluateNode (program, node.a, variables, arguments, depth) == 0.0)
                    return 0.0;

                return isTrue (evaluateNode (program, node.b, variables, arguments, depth)) ? 1.0 : 0.0;
            case NodeKind::Or:
                // A true left side settles the result, and NaN is enough for that.
                if (isTrue (evaluateNode (program, node.a, variables, arguments, depth)))
                    return 1.0;

                return isTrue (evaluateNode (program, node.b, variables, arguments, depth)) ? 1.0 : 0.0;
            case NodeKind::Select:
            {
                const double condition = evaluateNode (program, node.a, variables, arguments, depth);
                // Unlike in And and Or, a NaN condition counts as false here and takes the else
                // branch c. The branch not chosen costs nothing from the budget.
                index = (condition == 0.0 || std::isnan (condition)) ? node.c : node.b;
                continue;
            }
            case NodeKind::Builtin1:
                return builtin1 (node.builtin, evaluateNode (program, node.a, variables, arguments, depth));
            case NodeKind::Builtin2:
            {
                const double a = evaluateNode (program, node.a, variables, arguments, depth);
                return builtin2 (node.builtin, a, evaluateNode (program, node.b, variables, arguments, depth));
            }
            case NodeKind::Builtin3:
            {
                // The function form of a choice follows the same rules as Select; it has to be
                // handled before the operands below are evaluated, or both branches would run.
                if ((BuiltinId) node.builtin == BuiltinId::ifThenElse)
                {
                    const double condition = evaluateNode (program, node.a, variables, arguments, depth);
                    index = (condition == 0.0 || std::isnan (condition)) ? node.c : node.b;
                    continue;
                }

                if ((BuiltinId) node.builtin != BuiltinId::clamp)
                    return nan;

                const double v = evaluateNode (program, node.a, variables, arguments, depth);
                const double low = evaluateNode (program, node.b, variables, arguments, depth);
                const double high = evaluateNode (program, node.c, variables, arguments, depth);
                // The upper bound is applied last and wins when the bounds are crossed: clamp (5,
                // 8, 3) gives 3. A NaN bound fails its comparison and so has no effect.
                const double m = low > v ? low : v;
                return std::isnan (v) ? nan : (high < m ? high : m);
            }
            case NodeKind::DefinitionRef:
            {
                const auto definition = (std::size_t) node.value;

                if (definition >= program.definitions.size())
                    return nan;

                index = program.definitions[definition].root;
                // A definition has no parameters, so the arguments of a function that refers to it
                // must not reach its body; an ArgumentRef in there reads NaN.
                arguments = nullptr;
                ++depth;
                continue;
            }
            case NodeKind::ArgumentRef:
            {
                const auto position = (int) node.value;
                // Outside a function body there is no argument array, and within one it holds four
                // places.
                return (arguments == nullptr || position < 0 || position > 3) ? nan : arguments[position];
            }
            case NodeKind::UserCall:
                return evaluateUserCall (program, node, variables, arguments, depth);
            case NodeKind::ListItem:
            {
                const auto list = (std::size_t) node.value;

                if (list >= program.lists.size())
                    return nan;

                const double i = evaluateNode (program, node.a, variables, arguments, depth);
                const auto& roots = program.lists[list].itemRoots;
                const auto n = (double) roots.size();

                // An infinite or NaN index has no whole-number place, and an empty list would make
                // the divisor below zero.
                if (roots.empty() || ! std::isfinite (i))
                    return nan;

                // The index is floored and wraps round in both directions: with three items, 3.7
                // picks the first and -1 the last.
                double m = std::fmod (std::floor (i), n);

                if (m < 0.0)
                    m += n;

                const auto k =
                    (std::size_t) std::clamp ((std::int64_t) m, (std::int64_t) 0, (std::int64_t) roots.size() - 1);
                index = roots[k];
                // Like a definition, an item is evaluated without the surrounding function's
                // arguments and one reference deeper.
                arguments = nullptr;
                ++depth;
                continue;
            }
            default:
                return nan;
        }
    }
}

double evaluateY (Program& program, const Variables& variables)
{
    if (! program.isUsable())
        return nan;

    // Reset once per point, so the domain condition and the y value share one budget.
    program.evalCount = 0;

    // A negative root means that the equation has no domain condition. A condition that is 0 or
    // undefined leaves the point undefined.
    if (program.domainRoot >= 0)
    {
        const double condition = evaluateNode (program, program.domainRoot, variables, nullptr, 0);

        if (condition == 0.0 || std::isnan (condition))
            return nan;
    }

    return evaluateNode (program, program.yRoot, variables, nullptr, 0);
}

// Returns the value that sorting would put at rank, counted from 0, without sorting the whole
// list. rank must be below values.size(), and the values must hold no NaN, which has no place in
// an order. scratch is overwritten; passing the same one again saves allocations.
double valueAtRank (const std::vector<double>& values, std::size_t rank, std::vector<double>& scratch)
{
    const auto count = values.size();
    constexpr std::size_t sampleCount = 512;
    constexpr std::size_t margin = 24; // sample places either side of the rank's: a bracket of some 10 %

    const auto selectFromCopy = [&]
    {
        scratch.assign (values.begin(), values.end());
        std::nth_element (scratch.begin(), scratch.begin() + (std::ptrdiff_t) rank, scratch.end());
        return scratch[rank];
    };

    // Below 4096 values the selection runs on a full copy; from there on only the values inside a
    // bracket are copied.
    if (count < sampleCount * 8)
        return selectFromCopy();

    // An evenly strided sample, sorted, brackets the rank's value
    std::array<double, sampleCount> sample {};
    const auto stride = count / sampleCount;

    for (std::size_t i = 0; i < sampleCount; ++i)
        sample[i] = values[i * stride];

    std::sort (sample.begin(), sample.end());
    // For rank 5000 of 10000 the place is 256, and the bracket runs from sample 232 to sample 280.
    const auto place = (std::size_t) ((double) rank / (double) count * (double) sampleCount);
    // Near either end the bracket would reach past the sample, which need not contain the list's
    // extremes, so that side is left open with an infinity.
    const bool openBelow = place < margin;
    const bool openAbove = place + margin >= sampleCount - 1;
    const double low = openBelow ? -std::numeric_limits<double>::infinity() : sample[place - margin];
    const double high = openAbove ? std::numeric_limits<double>::infinity() : sample[place + margin];

    std::size_t below = 0;
    scratch.clear();

    for (const double v : values)
    {
        // Values under the bracket are only counted, because the count is needed to shift the
        // rank; those above it can be dropped. Both bounds belong to the bracket, so duplicates of
        // them stay together.
        if (v < low)
            ++below;
        else if (v <= high)
            scratch.push_back (v);
    }

    // The sample is only an estimate. If the bracket missed the rank, the full selection takes
    // over, so the result is exact either way.
    if (rank < below || rank - below >= scratch.size())
        return selectFromCopy();

    // With 4600 values below the bracket, rank 5000 is place 400 within it.
    const auto within = (std::ptrdiff_t) (rank - below);
    std::nth_element (scratch.begin(), scratch.begin() + within, scratch.end());
    return scratch[(std::size_t) within];
}

// Brings its own work stack for a single call; the other overload lets a caller keep one across
// many.
void markDouglasPeucker (const std::vector<std::pair<double, double>>& points, double epsilon,
                         std::vector<std::uint8_t>& keep, int lastIndex)
{
    std::vector<std::pair<int, int>> stack;
    markDouglasPeucker (points, epsilon, keep, lastIndex, stack);
}

// Sets keep to 1 for each inner point that lies more than epsilon from the line between its span's
// ends, then splits the span there. Flags are only set, never cleared, and the points at 0 and
// lastIndex are not marked, so the caller has to prepare both. The explicit stack replaces
// recursion, so a long curve uses no deep native stack.
void markDouglasPeucker (const std::vector<std::pair<double, double>>& points, double epsilon,
                         std::vector<std::uint8_t>& keep, int lastIndex, std::vector<std::pair<int, int>>& stack)
{
    if (lastIndex <= 1 || (std::size_t) lastIndex >= points.size() || keep.size() < points.size())
        return;

    stack.clear();
    stack.emplace_back (0, lastIndex);

    while (! stack.empty())
    {
        // Copied out, as pop_back would end a reference into the stack.
        const auto [first, last] = stack.back();
        stack.pop_back();

        if (last <= first + 1)
            continue;

        const auto [x0, y0] = points[(std::size_t) first];
        const auto [x1, y1] = points[(std::size_t) last];
        const double dx = x1 - x0;
        // Ends at the same x have no slope; the distance is then measured from the first end's
        // height.
        const double slope = dx > 0.0 ? (y1 - y0) / dx : 0.0;
        double largest = -1.0;
        int largestIndex = -1;

        for (int i = first + 1; i < last; ++i)
        {
            const auto [xi, yi] = points[(std::size_t) i];
            // Measured straight up or down, not at right angles to the line: for (0, 0), (1, 1),
            // (2, 0) it is 1, so the middle point stays for an epsilon below 1.
            const double distance = std::abs (yi - (y0 + slope * (xi - x0)));

            // A strict comparison keeps the first of equally distant points and passes over a NaN
            // distance.
            if (distance > largest)
            {
                largest = distance;
                largestIndex = i;
            }
        }

        if (largestIndex >= 0 && largest > epsilon)
        {
            keep[(std::size_t) largestIndex] = 1;
            // The kept point ends one half and begins the other. A span within epsilon is not
            // pushed again, and each split is shorter than its span, so the loop ends.
            stack.emplace_back (first, largestIndex);
            stack.emplace_back (largestIndex, last);
        }
    }
}

} // namespace velmora::model::EquationGen
