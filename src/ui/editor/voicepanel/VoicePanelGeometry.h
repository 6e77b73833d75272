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
    juce::Rectangle<int> fileWaveBounds; ///< the loaded file's waveform on the source line (file input only)
    juce::Rectangle<int> curvePad, scopeWell, keyResults, tuneRoll, keyResultsCaption, routeCurve, routesHint;
    juce::Rectangle<int> soundsOff, soundInputBox, soundOutputBox;
    std::array<juce::Rectangle<int>, 3> keyCandidates;
    std::vector<Caption> groupCaptions; ///< centred captions between two rules
    std::vector<Caption> sectionTitles; ///< spaced titles followed by a rule

    void clearPage()
    {
        curvePad = scopeWell = keyResults = tuneRoll = keyResultsCaption = routeCurve = routesHint = {};
        soundsOff = soundInputBox = soundOutputBox = {};
        keyCandidates = {};
        groupCaptions.clear();
        sectionTitles.clear();
    }
};

} // namespace velmora::ui
