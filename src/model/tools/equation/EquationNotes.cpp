#include "model/tools/equation/EquationNotes.h"

#include "model/tools/equation/EquationEval.h"
#include "model/tools/equation/EquationStatements.h"

namespace velmora::model::EquationGen
{

Result equationToNotes (const Settings& settings, const SnapFunction& snap)
{
    juce::ignoreUnused (snap);
    Result result;
    const auto program = parseEquation (settings.text);

    if (! program.isUsable())
        result.error = juce::String::fromUTF8 (program.error.c_str());

    return result;
}

} // namespace velmora::model::EquationGen
