#include "ui/roll/PianoRollEditor.h"

#include "processor/plugin/RollHost.h"
#include "ui/roll/KeyMap.h"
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
    song.lengthSet = songLength->isSongLengthSet();
    song.lengthBeats = songLength->getSetSongLengthBeats();
    song.effectiveLengthBeats = songLength->getSongLengthBeats();
    song.numerator = snapping.getTimeSigNumerator();
    song.denominator = snapping.getTimeSigDenominator();
    return RollHeaderMetrics::songEndFlagX (viewport, song, document.notes);
}

} // namespace velmora::ui
