#pragma once

#include "ui/roll/playback/RollPlaybackCursor.h"
#include "ui/roll/playback/RollPlayheadRepaint.h"
#include "ui/roll/view/RollNavigationBar.h"
#include "ui/roll/view/RollPianoKeys.h"
#include "ui/roll/view/RollRowSettings.h"
#include "ui/roll/view/RollRuler.h"
#include "ui/roll/view/RollScrollApron.h"
#include "ui/roll/view/RollTimelineBar.h"

#include <map>

#include "ui/UiNamespace.h"

namespace velmora::ui
{

/**
    The painters of the header, the key column and the playhead: the ruler, the timeline bar, the navigation bar,
    the playback cursor, the piano keys and the scroll apron. Each keeps the rectangles it drew last, which the
    presses and hit tests read; the playhead repaint keeps what the last timer tick repainted. With them the
    ruler's red time selection and the rows' own names and colours, which the key column labels its rows with. The
    canvas fills the painters' inputs and paints through them. Message thread only.
*/
class RollHeaderChrome
{
public:
    /** The red time selection of the ruler, in song beats. */
    struct TimeSelection
    {
        bool on = false;
        double startBeat = 0.0, endBeat = 0.0;
    };

    const RollRuler& getRuler() const noexcept { return ruler; }
    RollRuler& getRuler() noexcept { return ruler; }
    const RollTimelineBar& getTimelineBar() const noexcept { return timelineBar; }
    RollTimelineBar& getTimelineBar() noexcept { return timelineBar; }
    const RollNavigationBar& getNavigationBar() const noexcept { return navigationBar; }
    RollNavigationBar& getNavigationBar() noexcept { return navigationBar; }
    const RollPlaybackCursor& getPlaybackCursor() const noexcept { return playbackCursor; }
    RollPlaybackCursor& getPlaybackCursor() noexcept { return playbackCursor; }
    const RollPianoKeys& getPianoKeys() const noexcept { return pianoKeys; }
    RollPianoKeys& getPianoKeys() noexcept { return pianoKeys; }

    /** What the key column was last painted from (the sounding pitches draw the key ticks). */
    RollPianoKeys::Input& getPianoKeysInput() noexcept { return pianoKeysInput; }

    /** The scroll apron's areas as last painted. */
    const RollScrollApron::Areas& getScrollApronAreas() const noexcept { return apronAreas; }
    void setScrollApronAreas (const RollScrollApron::Areas& areas) noexcept { apronAreas = areas; }

    /** What the playhead's timer ticks last repainted (reset it when the transport starts or stops). */
    RollPlayheadRepaint& getPlayheadRepaint() noexcept { return playheadRepaint; }

    TimeSelection& getTimeSelection() noexcept { return timeSelection; }
    const TimeSelection& getTimeSelection() const noexcept { return timeSelection; }

    /** The rows' own names and colours, by MIDI note. */
    std::map<int, RowSetting>& getRowSettings() noexcept { return rowSettings; }
    const std::map<int, RowSetting>& getRowSettings() const noexcept { return rowSettings; }

    /** Rows without a custom name are labelled by scale degree ("Name rows 1-7"). */
    bool getNameRowsByDegree() const noexcept { return nameRowsByDegree; }
    void setNameRowsByDegree (bool on) noexcept { nameRowsByDegree = on; }

    /** The scroll extent's high-water mark (see RollCanvasQueries::scrollExtentBeats): it only grows. */
    int& scrollExtentHighWaterMark() noexcept { return scrollExtentHighWater; }

private:
    RollScrollApron::Areas apronAreas;
    RollRuler ruler;
    RollTimelineBar timelineBar;
    RollPlaybackCursor playbackCursor;
    RollPianoKeys pianoKeys;
    RollPianoKeys::Input pianoKeysInput;
    RollNavigationBar navigationBar;
    RollPlayheadRepaint playheadRepaint;
    int scrollExtentHighWater = 0;
    TimeSelection timeSelection;
    std::map<int, RowSetting> rowSettings;
    bool nameRowsByDegree = false;
};

} // namespace velmora::ui
