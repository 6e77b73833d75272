#pragma once

#include "processor/plugin/triggers/TriggerRecords.h"
#include "ui/roll/view/RollRuler.h"

#include <array>
#include <vector>

#include "ui/UiNamespace.h"

namespace velmora::ui
{

/**
    What the roll draws along the ruler band and down through the note area to mark positions in time:
    the timeline strip at the bottom of the ruler, the ruler's ticks on top of it, the scrub line, the
    stopped playhead's marker, the time selection with its two handles and its clear button, the ruler-sound
    toggle at the ruler's right end and, in TRIGGER playback, the trigger spans with their flags, numbers and
    names.

    The painter empties the selection's hit rectangles at the start of every paint and sets each only when
    it draws that control, so the mouse code never hits a hidden one.
*/
class RollTimelineBar
{
public:
    static constexpr int stripHeight = 6;

    struct Input
    {
        int rulerHeight = 26;
        juce::Colour rulerBackground, accent;

        bool scrubbing = false;
        float scrubX = -1.0f;

        double playheadBeat = 0.0; ///< the stopped playhead's marker
        juce::Colour playheadColour;
        float playheadSize = 1.0f; ///< 1 = normal
        bool playheadDragged = false;

        bool selectionOn = false;
        double selectionStart = 0.0, selectionEnd = 0.0;
        int hoveredHandle = -1; ///< 0 start, 1 end, -1 neither
        bool selectionDragging = false;
        double dragAnchorBeat = 0.0; ///< the end that stays fixed while a selection drag runs
        bool clearHovered = false;

        bool rulerSoundOn = false; ///< the ruler's scrub audition ("rulerSound")
        bool rulerSoundHovered = false;

        /** The triggers to mark (TRIGGER playback only; null or empty: none): the open trigger dialog's list,
            whose selected trigger is the active one, or the processor's cues, of which only the enabled show.
        */
        const std::vector<processor::TriggerCue>* triggers = nullptr;
        bool triggersFromDialog = false;
        int activeTrigger = -1; ///< the dialog's selected trigger, -1 none
        double songLengthBeats = 16.0; ///< where a trigger without an end of its own ends
    };

    /** Draws the strip, the ticks, the scrub line, the playhead marker and the time selection. */
    void paint (const RollViewport& view, juce::Graphics& g, const Input& in,
                const std::vector<RollRuler::RulerTick>& ticks);

    /** The selection's start and end handles (empty when not drawn). */
    const std::array<juce::Rectangle<float>, 2>& getSelectionHandleRects() const noexcept { return handleRects; }

    /** The selection's clear button (empty when not drawn). */
    juce::Rectangle<float> getSelectionClearRect() const noexcept { return clearRect; }

    /** The ruler-sound toggle at the right end of the ruler (empty when not drawn). */
    juce::Rectangle<float> getRulerSoundButtonRect() const noexcept { return rulerSoundRect; }

    /** The strip the last paint filled, and the playhead marker's triangle bounds (empty when not drawn). */
    juce::Rectangle<float> getStripRect() const noexcept { return stripRect; }
    juce::Rectangle<float> getPlayheadMarkerRect() const noexcept { return markerRect; }

    /** The ruler part of the time selection as last drawn (empty when none). */
    juce::Rectangle<float> getSelectionRulerRect() const noexcept { return selectionRulerRect; }

private:
    std::array<juce::Rectangle<float>, 2> handleRects {};
    juce::Rectangle<float> clearRect, stripRect, markerRect, selectionRulerRect, rulerSoundRect;

    void paintSelection (const RollViewport& view, juce::Graphics& g, const Input& in);
    static void paintTriggers (const RollViewport& view, juce::Graphics& g, const Input& in);
    void placeRulerSound (const Input& in, float right, float rulerTop);
    void paintRulerSound (juce::Graphics& g, const Input& in);
};

} // namespace velmora::ui
