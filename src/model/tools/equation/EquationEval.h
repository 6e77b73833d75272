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

/** A Ramer-Douglas-Peucker pass with vertical distance over points 0..lastIndex: sets keep[i] = 1 for the
    interior points it keeps (the two ends are the caller's to mark). keep holds one flag per point.
*/
void markDouglasPeucker (const std::vector<std::pair<double, double>>& points, double epsilon,
                         std::vector<std::uint8_t>& keep, int lastIndex);

} // namespace velmora::model::EquationGen
