#pragma once

#include <juce_graphics/juce_graphics.h>

#include "ui/roll/RollCanvasQueries.h"
#include "ui/roll/RollNavigationBar.h"
#include "ui/roll/RollPianoKeys.h"
#include "ui/roll/RollPlayheadPicture.h"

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
class RollNavControls;
class RollNotePainter;
class RollPreviews;

/**
    What the header chrome's painters read from the canvas and hand back to it: its rectangles and header bands,
    the content's end, the navigation controls (the painters store the bar's and dock's hit areas there), the
    playhead picture, the previews that light keys and the note layer's transient mark. The canvas implements it
    (PianoRollEditorHeaderChromeCanvas.cpp).
*/
class RollHeaderChromeCanvas
{
public:
    virtual ~RollHeaderChromeCanvas() = default;

    virtual const RollCanvasLayout& headerLayout() const = 0;
    virtual const RollHeaderBands& headerBands() const = 0;

    /** The song length the mini-maps show: the last note end or the song end, whole bars, at least one bar. */
    virtual double headerContentEndBeat() const = 0;

    virtual RollNavControls& headerNavControls() const = 0;

    /** The picked playhead picture, or null while the built-in playhead is drawn. */
    virtual PlayheadPicture* headerPlayheadPicture() const = 0;

    /** The playhead's opacity and size the document keeps. */
    virtual RollPlayheadPicture::Look headerPlayheadLook() const = 0;

    virtual const RollPreviews& headerPreviews() const = 0;
    /** The pitches the chord tool's preview sounds now (lit on the key strip with the chord preview's notes). */
    virtual std::vector<int> headerChordPreviewPitches() const { return {}; }

    /** The note layer's transient mark (a beat, or below 0 while none). */
    virtual double headerTransientMarkBeat() const = 0;

    /** The pointer rests on the ruler-sound toggle. */
    virtual bool headerRulerSoundHovered() const { return false; }
};

/**
    The painters of the header, the key column and the playhead on a RollContext: the scroll apron, the ruler's
    beat numbers, the timeline bar, the navigation bar and its pop-up, the playback cursor, the piano keys and
    their pitch ticks, and the shadows the key column and the header cast. They paint through the header chrome
    (RollHeaderChrome), which keeps what they drew last, and read the rest through RollHeaderChromeCanvas.
    Message thread only.
*/
class RollHeaderChromePainter
{
public:
    RollHeaderChromePainter (const RollContext& context, const RollNotePainter& notePainter, RollHeaderChrome& chrome,
                             RollHeaderChromeCanvas& canvas) noexcept;

    void paintScrollApron (juce::Graphics& g);
    void paintBeatNumbers (juce::Graphics& g);
    void paintTimelineBar (juce::Graphics& g);
    void paintNavBar (juce::Graphics& g);
    void paintNavPopup (juce::Graphics& g);
    void paintPlaybackCursor (juce::Graphics& g);
    void paintPianoKeys (juce::Graphics& g);
    void paintKeyPitchTicks (juce::Graphics& g);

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
    RollHeaderChromeCanvas& canvas;
};

} // namespace velmora::ui
