#pragma once

#include "ui/editor/voicepanel/VoiceSettingsComponent.h"

#include <array>

#include "ui/UiNamespace.h"

namespace velmora::ui
{

/** A live picture of the mouth as the voice tracker hears it: jaw openness left to right, tongue position bottom
    to top, with the five vowel anchors, where the voice is now, a fading trail of where it was, how far the vowel
    snap pulled it, the template the tracker matched and where the routed output sits. The three legend items at
    its foot switch those layers; the switches live in the tracker, so every map shows the same layers. The map
    changes nothing else.
*/
class VoiceSettingsComponent::VowelMap
    : public juce::Component
    , private juce::Timer
{
public:
    static constexpr int trailLength = 24;

    VowelMap (VoiceTracker& tracker, float uiScale);

    void paint (juce::Graphics&) override;
    void mouseDown (const juce::MouseEvent&) override;

    /** The plot's size for a map of width by height (12 pixels of margin, 13 more at the foot for the legend). */
    struct Plot
    {
        float width = 0.0f, height = 0.0f;
        float right() const noexcept { return width + 6.0f; }
        float bottom() const noexcept { return height + 6.0f; }
        /** Where a point in map units (0..1 each) is drawn. */
        juce::Point<float> toScreen (float jaw, float tongue) const noexcept
        {
            return { width * jaw + 6.0f, bottom() - height * tongue };
        }
    };
    static Plot plotFor (int width, int height) noexcept;

    /** The legend items' hit boxes (OUT, MEAS, TMPL), as the last paint placed them. */
    const std::array<juce::Rectangle<int>, 3>& getLegendBoxes() const noexcept { return legendBoxes; }
    /** The displayed position entry of the trail that is age paints old (0 = the newest). */
    juce::Point<float> trailPoint (int age) const noexcept;
    int getTrailCount() const noexcept { return trailCount; }

private:
    void timerCallback() override;

    std::array<juce::Rectangle<int>, 3> legendBoxes {};
    VoiceTracker& tracker;
    float uiScale;
    std::array<juce::Point<float>, trailLength> trail;
    int trailCount = 0;
};

} // namespace velmora::ui
