#pragma once

#include "model/tools/equation/EquationProgram.h"

#include <cstdint>
#include <utility>
#include <vector>

#include "model/ModelNamespace.h"

namespace velmora::model::EquationGen
{

/** The value of a node: NaN stands for no value (a domain error, a division by zero, a missing else branch, a
    broken reference, a spent budget). arguments is null at the top level, else the four inputs of the user function
    being evaluated (inputs not given hold NaN); depth counts the steps through definitions, list items and user
    functions (at most maxReferenceDepth). Counts every visit in program.evalCount (at most evaluationBudget per
    evaluation; the caller resets it).
*/
double evaluateNode (Program& program, std::int32_t index, const Variables& variables, const double* arguments,
                     int depth);

/** y at one point: NaN when the Program is unusable or its "defined for" condition is 0 or NaN there. Resets
    evalCount first, so the condition and the y expression share one budget.
*/
double evaluateY (Program& program, const Variables& variables);

/** The modulo of "%", "mod" and mod(): the result has the sign of b; NaN when b is 0. */
double flooredMod (double a, double b) noexcept;

/** The value at index rank of the values as if sorted ascending (std::nth_element's answer), without reordering
    them: a strided sample brackets the rank, one pass counts the values below the bracket and gathers those
    inside it into scratch, and only those are partially sorted; a bracket that misses falls back to sorting a copy
    in scratch. The values hold no NaN; rank < values.size().
*/
double valueAtRank (const std::vector<double>& values, std::size_t rank, std::vector<double>& scratch);

/** A Ramer-Douglas-Peucker pass with vertical distance over points 0..lastIndex: sets keep[i] = 1 for the
    interior points it keeps (the two ends are the caller's to mark). keep holds one flag per point.
*/
void markDouglasPeucker (const std::vector<std::pair<double, double>>& points, double epsilon,
                         std::vector<std::uint8_t>& keep, int lastIndex);

/** As above, with the caller's stack of pending spans (reused from call to call). */
void markDouglasPeucker (const std::vector<std::pair<double, double>>& points, double epsilon,
                         std::vector<std::uint8_t>& keep, int lastIndex, std::vector<std::pair<int, int>>& stack);

} // namespace velmora::model::EquationGen
