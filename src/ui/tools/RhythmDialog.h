#pragma once

#include "model/tools/ChopRhythmFiles.h"
#include "ui/widgets/PlaceholderPanel.h"

#include <vector>

#include "ui/UiNamespace.h"

namespace velmora::ui
{

/** The Rhythm tool window's slot among the roll's tool windows: no menu item, key or button opens it, so it has no
    content of its own (a PlaceholderPanel); while one is shown it counts as an open tool (the other tools wait and
    undo pauses). Its pattern rule is built and used on its own.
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
