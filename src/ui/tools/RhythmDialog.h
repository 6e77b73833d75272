#pragma once

#include "model/tools/ChopRhythmFiles.h"
#include "ui/widgets/PlaceholderPanel.h"

#include <vector>

#include "ui/UiNamespace.h"

namespace velmora::ui
{

/** The Rhythm tool window, a child of the piano-roll canvas. Not built yet (see PlaceholderPanel); its pattern rule
    is.
*/
class RhythmDialog : public PlaceholderPanel
{
public:
    /** The window's pattern across span beats from offset: the selected rhythm of its list repeated with the gap
        slider's percent (buildRhythmPattern). Empty when selectedRhythm indexes no rhythm.
    */
    static std::vector<ChopRhythm::Piece> buildPattern (const std::vector<NamedChopRhythm>& rhythms, int selectedRhythm,
                                                        double gapPercent, double offset, double span);
};

} // namespace velmora::ui
