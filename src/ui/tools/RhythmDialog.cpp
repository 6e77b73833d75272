/*
 * Turns a chosen list entry, a gap in percent and a beat range into rhythm pieces.
 */
#include "ui/tools/RhythmDialog.h"

#include "ui/UiNamespace.h"

namespace velmora::ui
{

std::vector<ChopRhythm::Piece> RhythmDialog::buildPattern (const std::vector<NamedChopRhythm>& rhythms,
                                                           int selectedRhythm, double gapPercent, double offset,
                                                           double span)
{
    if (selectedRhythm < 0 || selectedRhythm >= (int) rhythms.size())
        return {};

    // The percent becomes a fraction here, so a gap of 25 is passed as 0.25.
    return buildRhythmPattern (rhythms[(size_t) selectedRhythm].rhythm, gapPercent / 100.0, offset, span);
}

} // namespace velmora::ui
