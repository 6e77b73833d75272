#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

#include "ui/UiNamespace.h"

namespace velmora::ui
{

/** The voice panel's small transport-style button that shows a drawn symbol instead of text, on the same field
    box as the panel's combo boxes. Clicks, toggling and the tooltip are the text button's.
*/
class GlyphButton : public juce::TextButton
{
public:
    enum Glyph
    {
        play = 0,
        pauseBars = 1,
        speaker = 2,
        speakerMuted = 3
    };

    GlyphButton()
        : juce::TextButton (juce::String())
    {
    }

    /** Shows another symbol (any value other than 0, 1 and 2 draws the muted speaker); repaints only on a change. */
    void setGlyph (int kind);
    int getGlyph() const noexcept { return glyph; }

    void paintButton (juce::Graphics& g, bool highlighted, bool down) override;

private:
    int glyph = play;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (GlyphButton)
};

} // namespace velmora::ui
