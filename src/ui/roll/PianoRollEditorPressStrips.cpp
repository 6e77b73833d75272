#include "ui/roll/PianoRollEditor.h"

#include "processor/plugin/RollHost.h"
#include "ui/roll/KeyMap.h"
#include "ui/roll/RollCanvasStateParts.h"
#include "ui/roll/RollHeaderMetrics.h"
#include "ui/roll/RollSongLength.h"

#include <algorithm>
#include <cmath>

#include "ui/UiNamespace.h"

namespace velmora::ui
{

//==============================================================================
float PianoRollEditor::getSongEndX() const noexcept
{
    RollHeaderMetrics::SongEnd song;
    song.lengthSet = stateParts->songLength->isSongLengthSet();
    song.lengthBeats = stateParts->songLength->getSetSongLengthBeats();
    song.effectiveLengthBeats = stateParts->songLength->getSongLengthBeats();
    song.numerator = stateParts->snapping.getTimeSigNumerator();
    song.denominator = stateParts->snapping.getTimeSigDenominator();
    return RollHeaderMetrics::songEndFlagX (stateParts->viewport, song, stateParts->document.notes);
}

} // namespace velmora::ui
