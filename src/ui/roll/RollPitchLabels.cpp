/*
 * Turns fractional pitches into text: a name for the nearest key, then the signed distance from it
 * in cents when that is large enough to show.
 */
#include "ui/roll/RollPitchLabels.h"

#include "model/tuning/KeySpelling.h"
#include "ui/roll/RollCanvasServices.h"
#include "ui/roll/RollContext.h"
#include "ui/roll/RollKeyScale.h"

#include <cmath>

#include "ui/UiNamespace.h"

namespace velmora::ui
{

juce::String rowLabelWithCents (const RollCanvasServices& services, double exact)
{
    // 60.25 gives key 60 and +25 cents, 60.75 gives key 61 and -25 cents.
    const double nearest = std::round (exact);
    auto text = services.getRowLabel ((int) nearest);
    const double cents = (exact - nearest) * 100.0;

    // Only the plus sign is written here, since a negative number brings its own minus.
    if (std::abs (cents) >= 0.5)
        text << (cents > 0.0 ? " +" : " ") << juce::String ((int) std::lround (cents))
             << juce::String (juce::CharPointer_UTF8 ("\xc2\xa2"));

    return text;
}

juce::String formatRatioRowLabel (const RollContext& ctx, double pitch)
{
    if (! std::isfinite (pitch))
        return {};

    return ctx.keyScale.usesEdoGrid() ? ctx.services.formatPitchName (pitch) : rowLabelWithCents (ctx.services, pitch);
}

juce::String formatEdoRootName (const RollContext& ctx)
{
    // fmod keeps the sign of its input, so 12 is added and the remainder taken again: 59 gives -1,
    // then 11.
    const double pc = std::fmod (std::fmod (ctx.keyScale.getEdoReferencePitch() - 60.0, 12.0) + 12.0, 12.0);
    const double nearest = std::round (pc);
    const double cents = (pc - nearest) * 100.0;
    auto text = sharpPitchClassName ((int) nearest);

    if (std::abs (cents) >= 0.05)
        text << (cents > 0.0 ? " +" : " ") << juce::String (cents, 1) << " c";

    return text;
}

} // namespace velmora::ui
