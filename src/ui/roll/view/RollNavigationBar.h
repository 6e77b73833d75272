#pragma once

#include <juce_graphics/juce_graphics.h>

#include "processor/plugin/triggers/TriggerRecords.h"

#include <cstdint>
#include <functional>
#include <vector>

#include "ui/UiNamespace.h"

namespace velmora::model
{
struct NoteData;
} // namespace velmora::model

namespace velmora::ui
{

class RollViewport;

/**
    The navigation overview: the whole pattern in miniature with a frame over the part the roll shows. It
    is drawn either as a bar in the roll's header (with a scroll button at each end and a pop-out button
    over the keyboard column) or as a floating "Navigation" window with a DOCK button and two grips.

    The bar's overview is a cached image: geometry, range and colour changes render it again at once, a
    change of the notes alone at most every 250 ms. The pop-up renders directly. Every control's rectangle
    is emptied at the start of a paint and set only when the control is drawn.
*/
class RollNavigationBar
{
public:
    struct Input
    {
        const std::vector<NoteData>* notes = nullptr;
        std::int64_t notesVersion = 0;
        double contentEndBeat = 0.0;
        juce::Rectangle<float> bar; ///< the bar's band in the header (empty while hidden or popped out)
        juce::Colour navColour, toolbarColour, accent, accentOnLight, playheadColour;
        juce::Colour buttonTop, buttonBottom, buttonHighlight, buttonOutline;
        bool brightButtons = false;
        bool playing = false;
        double playBeat = 0.0;
        int scrollHover = 0; ///< -1 over the left button, 1 over the right one
        double nowMs = 0.0;
        bool notesChanging =
            false; ///< a drag is changing the notes: their changes alone re-render at most every 250 ms

        /** The triggers whose starts the overviews mark (TRIGGER playback only; null: none), only the enabled. */
        const std::vector<processor::TriggerCue>* triggers = nullptr;
        /** The pop-up's label of a trigger's key (null: the key's number). */
        std::function<juce::String (int)> rowLabel;
    };

    /** The content's pitch range (low, high) as the overview shows it; recomputed when the notes change. */
    juce::Range<int> updateNavPitchRange (const RollViewport& view, const std::vector<NoteData>& notes,
                                          std::int64_t notesVersion);

    /** The range rule itself: no notes follow the visible rows; otherwise the notes' span with 3 rows of room. */
    static juce::Range<int> pitchRangeOf (const RollViewport& view, const std::vector<NoteData>& notes);

    void paintBar (const RollViewport& view, juce::Graphics& g, const Input& in);

    /** The floating window; popup is where the user put it (kept inside the roll, 52 x scale px from its right). */
    void paintPopup (const RollViewport& view, juce::Graphics& g, const Input& in, juce::Rectangle<float>& popup);

    /** The overview of notes in box: beats 0 .. end across, pitches low .. high up. */
    static void drawNavOverview (juce::Graphics& g, const std::vector<NoteData>& notes, juce::Rectangle<float> box,
                                 double endBeat, juce::Range<int> pitches, juce::Colour colour);

    struct Areas
    {
        juce::Rectangle<float> strip, popupButton, scrollLeft, scrollRight, overview, viewport;
        juce::Rectangle<float> popup, popupDock, popupOverview;
    };
    const Areas& getAreas() const noexcept { return areas; }

    /** How many times the bar's overview image was rendered (for tests and the bench). */
    int getOverviewRenderCount() const noexcept { return renderCount; }

private:
    Areas areas;

    static void paintTriggerMarks (juce::Graphics& g, const Input& in, juce::Rectangle<float> box, bool popup);
    juce::Range<int> pitchRange { 0, 127 };
    std::int64_t pitchRangeVersion = -1;

    struct ImageKey
    {
        int width = 0, height = 0, low = 0, high = 0;
        double end = 0.0;
        std::uint32_t colour = 0;
        std::int64_t notesVersion = -1;
        bool operator== (const ImageKey& o) const noexcept
        {
            return width == o.width && height == o.height && low == o.low && high == o.high && end == o.end
                   && colour == o.colour;
        }
    };
    juce::Image navOverviewImage;
    ImageKey imageKey;
    double lastRenderMs = 0.0;
    int renderCount = 0;

    void drawNavViewport (const RollViewport& view, juce::Graphics& g, const Input& in, juce::Rectangle<float> box,
                          bool popup);
    void drawNavScrollButton (juce::Graphics& g, const Input& in, juce::Rectangle<float> r, bool left,
                              bool highlighted);
};

} // namespace velmora::ui
