#pragma once

#include <juce_core/juce_core.h>

#include "ui/UiNamespace.h"

namespace velmora::ui
{

class RollCanvasServices;
struct RollContext;

/** The row label of the nearest key, then the cents off it from half a cent ("C4 +25¢"). */
juce::String rowLabelWithCents (const RollCanvasServices& services, double exact);

/** A Tune from row's name: on 12-TET the row label of the nearest key and the cents off it (from half a cent), on
    an equal-division grid the step name. Empty for a pitch that is not finite.
*/
juce::String formatRatioRowLabel (const RollContext& ctx, double pitch);

/** The pitch step 0 of the equal-division grid sits on: its sharp name, then the cents off it from 0.05. */
juce::String formatEdoRootName (const RollContext& ctx);

} // namespace velmora::ui
