#pragma once

#include <juce_graphics/juce_graphics.h>

#include "processor/plugin/triggers/TriggerRecords.h"
#include "ui/roll/canvas/RollCanvasQueries.h"
#include "ui/roll/paint/RollPlayheadPicture.h"
#include "ui/roll/view/RollNavigationBar.h"
#include "ui/roll/view/RollPianoKeys.h"

#include <cstdint>
#include <vector>

#include "ui/UiNamespace.h"

namespace velmora::ui
{

class PlayheadPicture;
struct RollContext;
class RollCanvasLayout;
class RollHeaderBands;
class RollHeaderChrome;
class RollChordAudition;
class RollHover;
class RollNavControls;
class RollNoteLayerView;
class RollNotePainter;
class RollPreviews;
class RollSongLength;
class RollTriggers;
class RollTuningSnap;

/**
    The painters of the header, the key column and the playhead on a RollContext: the scroll apron, the ruler's
    beat numbers, the timeline bar, the navigation bar and its pop-up, the playback cursor, the piano keys and
    their pitch ticks, and the shadows the key column and the header cast. They paint through the header chrome
    (RollHeaderChrome), which keeps what they drew last, and read the rest from the canvas's parts.
    Message thread only.
*/
class RollHeaderChromePainter
{
public:
    /** The canvas's parts the painters read: its rectangles and header bands, the song length (the content's end
        the mini-maps show), the navigation controls (the painters store the bar's and dock's hit areas there), the
        playhead picture, the previews that light keys, the chord audition (null: none) whose pitches light keys
        too, the note layer's transient mark, the hover marks (the ruler-sound toggle) and the triggers (the open
        trigger dialog's list). Each must outlive the painters.
    */
    struct Parts
    {
        const RollCanvasLayout& layout;
        const RollHeaderBands& bands;
        RollSongLength& songLength;
        RollNavControls& navControls;
        RollPlayheadPicture& playheadPicture;
        const RollPreviews& previews;
        const RollChordAudition* chordAudition;
        const RollNoteLayerView& noteLayerView;
        const RollHover& hover;
        const RollTriggers* triggers; ///< the trigger dialog's host (null: none), whose list the ruler marks
        const RollTuningSnap* tuningSnap; ///< the tuning the keys' interval mode follows (null: none)
    };

    RollHeaderChromePainter (const RollContext& context, const RollNotePainter& notePainter, RollHeaderChrome& chrome,
                             const Parts& canvasParts) noexcept;

    void drawScrollApron (juce::Graphics& g);
    void drawBeatNumbers (juce::Graphics& g);
    void drawTimelineBar (juce::Graphics& g);
    void drawNavBar (juce::Graphics& g);
    void drawNavPopup (juce::Graphics& g);
    /** The playback cursor, never over the key column nor over the Stamp and Brush panels floating over the
        canvas (their bounds as last drawn; empty: not shown).
    */
    void drawPlaybackCursor (juce::Graphics& g, juce::Rectangle<float> stampPanel, juce::Rectangle<float> brushPanel);
    void drawPianoKeys (juce::Graphics& g);
    void drawKeyPitchTicks (juce::Graphics& g);

    /** Soft shadows cast by the key column onto the notes and by the header onto the rows. */
    void paintKeyStripShadow (juce::Graphics& g) const;
    void paintHeaderShadow (juce::Graphics& g) const;

    /** What the navigation bar and its pop-up are painted from. */
    RollNavigationBar::Input makeNavigationInput() const;

    /** Fills what the key column is painted from (its sounding pitches draw the key ticks). */
    void fillPianoKeysInput (RollPianoKeys::Input& in) const;

    /** The pitches sounding at the playhead (or the transient mark) while playback runs, and their signature. */
    void collectSoundingPitches (std::vector<RollPianoKeys::SoundingPitch>& list) const;
    std::uint64_t soundingPitchesSignature() const;

    /** The pitches of the selected (else the primary) notes at a play position. */
    std::vector<RollCanvasQueries::ReadoutPitch> collectReadoutPitches (double playPosition) const;

    /** The scroll extent in beats (see RollCanvasQueries::scrollExtentBeats); its high-water mark only grows. */
    double computeScrollExtentBeats();

    /** The navigation bar's marker of a beat; empty while the bar is hidden or docked, or the beat is off it. */
    juce::Rectangle<int> navBarMarkerRect (double beat) const;

private:
    const RollContext& ctx;
    const RollNotePainter& notePainter;
    RollHeaderChrome& chrome;
    const Parts parts;
    mutable std::vector<processor::TriggerCue> triggerCues; ///< the processor's cues, copied for one paint

    /** In TRIGGER playback the triggers the ruler and the overviews mark: the open trigger dialog's list (its
        selected row goes to activeRow), else the processor's cues (activeRow -1); null otherwise.
    */
    const std::vector<processor::TriggerCue>* shownTriggers (int& activeRow) const;

    /** The chord root the keys mark in interval mode: the key root, or the bass under the focused note, or under
        the playhead (stopped: the playback start) unless the root comes from the key.
    */
    int keysChordRoot (const RollTuningSnap& snap) const;

    /** The song length the mini-maps show: the last note end or the song end, whole bars, at least one bar. */
    double contentEndBeat() const;
    /** The picked playhead picture, or null while the built-in playhead is drawn. */
    PlayheadPicture* playheadPicture() const;
};

} // namespace velmora::ui
