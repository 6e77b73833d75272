#pragma once

#include "model/tools/ChopRhythmFiles.h"

#include <vector>

#include "ui/UiNamespace.h"

namespace velmora::ui
{

/** The Rhythm tool's pattern rule. No menu item, key or button opens a Rhythm window, so the roll keeps no window
    for it; the rule is built and used on its own.
*/
class RhythmDialog
{
public:
    RhythmDialog() = delete;

    /** The window's pattern across span beats from offset: the selected rhythm of its list repeated with the gap
        slider's percent (buildRhythmPattern). Empty when selectedRhythm indexes no rhythm.
    */
    static std::vector<ChopRhythm::Piece> buildPattern (const std::vector<NamedChopRhythm>& rhythms, int selectedRhythm,
                                                        double gapPercent, double offset, double span);
};

} // namespace velmora::ui
