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
    std::vector<Caption> groupCaptions; ///< centred captions between two rules
    std::vector<Caption> sectionTitles; ///< spaced titles followed by a rule

    // The header row's painted switches, the file's overview, where a vertical drag sets a gate level, and the
    // delay readout and take line under the page
    juce::Rectangle<int> sourceSelectorBounds, monitorToggleBounds, recordToggleBounds, fileWaveBounds;
    juce::Rectangle<int> gateDragBounds, latencyBounds, takeRowBounds;
    // CAL: the guided set-up's status and hint lines and the three measurement cards with their header strips
    juce::Rectangle<int> guidedStatusBounds, calibHintBounds;
    std::array<juce::Rectangle<int>, 3> measurementCardBounds, measurementHeaderBounds;
    // ROUTES: the list's viewport and, per row in view, the row, its meter, flip and menu glyphs
    juce::Rectangle<int> routeListBounds;
    std::array<juce::Rectangle<int>, 11> routeRowBounds, routeMeterBounds, routeFlipBounds, routeGripBounds;
    int routeScrollMax = 0; ///< how far the route list scrolls (pixels)
    // TRIG: the pad grid and its cells, the pad status strip and the take strip
    juce::Rectangle<int> padGridBounds, padStatusBounds, padTakeStripBounds;
    std::array<juce::Rectangle<int>, 8> padCellBounds;
    // OUT: the three CAPTURE cards (Notes, Expression, Sound hits)
    std::array<juce::Rectangle<int>, 3> outputCardBounds;

    void clearPage()
    {
        curvePad = scopeWell = keyResults = tuneRoll = keyResultsCaption = routeCurve = routesHint = {};
        soundsOff = soundInputBox = soundOutputBox = {};
        keyCandidates = {};
        gateDragBounds = latencyBounds = takeRowBounds = guidedStatusBounds = calibHintBounds = {};
        measurementCardBounds = measurementHeaderBounds = {};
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
