#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

#include <array>
#include <vector>

#include "ui/UiNamespace.h"

namespace velmora::ui
{

/** Where the voice panel's last layout pass put what its paint draws: the signal cards, the bus status line,
    the input meter, the page card and the captions of the active page. Empty rectangles are not drawn.
*/
struct VoicePanelGeometry
{
    struct Caption
    {
        juce::Rectangle<int> area;
        juce::String text;
    };

    std::array<juce::Rectangle<int>, 3> cards; ///< AUDIO, VOWEL, PITCH
    std::array<juce::Rectangle<int>, 3> cardViews; ///< each card's content below its title strip
    std::array<juce::Rectangle<int>, 2> cardDividers;
    juce::Rectangle<int> busStatus, heightGrip, inputMeter, pageCard, pageContent;
    juce::Rectangle<int> curvePad, scopeWell, keyResults, tuneRoll, keyResultsCaption, routeCurve, routesHint;
    juce::Rectangle<int> soundsOff, soundInputBox, soundOutputBox;
    std::array<juce::Rectangle<int>, 3> keyCandidates;
    std::array<juce::Rectangle<int>, 2> gateHandleBounds; ///< written by paint: the meter's note-on, note-off handles
    /** The ROUTES page's list viewport and, per row in view, the row, its meter, flip arrow and menu grip. */
    juce::Rectangle<int> routeListBounds;
    std::array<juce::Rectangle<int>, 11> routeRowBounds, routeMeterBounds, routeFlipBounds, routeGripBounds;
    int routeScrollMax = 0;
    std::vector<Caption> groupCaptions; ///< centred captions between two rules
    std::vector<Caption> sectionTitles; ///< spaced titles followed by a rule

    // Painted parts the pointer hits; empty where the page or the source does not show them
    juce::Rectangle<int> gateDragBounds; ///< a vertical drag sets a gate: the AUDIO view, on TRACK the scope well
    juce::Rectangle<int> fileWaveBounds, sourceSelectorBounds, monitorToggleBounds, recordToggleBounds;
    std::array<juce::Rectangle<int>, 3> outputCardBounds; ///< OUT's CAPTURE cards: notes, expression, sound hits
    // The delay readout and the take line under the page
    juce::Rectangle<int> latencyBounds, takeLineBounds;
    // CAL: the guided set-up's status and hint lines and the three measurement cards with their header strips;
    // in the open card its take rows (the current one with its body and score) and the VOWELS names and summary
    juce::Rectangle<int> guidedStatusBounds, calibHintBounds, vowelNamesBounds, vowelSummaryBounds;
    std::array<juce::Rectangle<int>, 3> measurementCardBounds, measurementHeaderBounds;
    std::array<juce::Rectangle<int>, 6> takeRowBounds, takeBodyBounds, takeScoreBounds;
    // TRIG: the pad grid and its cells, the pad status strip and the take strip
    juce::Rectangle<int> padGridBounds, padStatusBounds, padTakeStripBounds;
    std::array<juce::Rectangle<int>, 8> padCellBounds;

    void clearPage()
    {
        curvePad = scopeWell = keyResults = tuneRoll = keyResultsCaption = routeCurve = routesHint = {};
        soundsOff = soundInputBox = soundOutputBox = {};
        keyCandidates = {};
        gateDragBounds = latencyBounds = takeLineBounds = guidedStatusBounds = calibHintBounds = {};
        vowelNamesBounds = vowelSummaryBounds = {};
        measurementCardBounds = measurementHeaderBounds = {};
        takeRowBounds = takeBodyBounds = takeScoreBounds = {};
        routeListBounds = {};
        routeRowBounds = routeMeterBounds = routeFlipBounds = routeGripBounds = {};
        routeScrollMax = 0;
        padGridBounds = padStatusBounds = padTakeStripBounds = {};
        padCellBounds = {};
        outputCardBounds = {};
        groupCaptions.clear();
        sectionTitles.clear();
    }
};

} // namespace velmora::ui
