#pragma once

#include "ui/hosting/ParamMappingStripControls.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <functional>

#include "ui/UiNamespace.h"

namespace velmora::ui
{

/**
    The Sound page's parameter-mapping strip: the bar across the top of the page. With an instrument it shows its
    name, the coloured "?" of its MPE guide and "Check MPE" at the left, the four mapping controls in the middle
    while they are its own children, and "Space: Roll" / "Space: Synth", "Reset Size", "Detach" / "Re-dock" and
    "New Synth" at the right; without one the heading "// INSTRUMENT BROWSER" and a hint.

    It lends four controls (its parameter selector, the clear button, Learn and the mapping help "?") to whichever
    panel hosts them (getMappingControl); a control that is not the strip's child keeps the bounds its host gives
    it. The buttons call the hooks below (ParamMappingStripControls.cpp does the work of its own controls).
    A strip narrower than minimumWidth x the UI scale gives every control empty bounds: a press picks nothing.
    Message thread only.
*/
class ParamMappingStrip
    : public juce::Component
    , private juce::Timer
{
public:
    ParamMappingStrip();
    ~ParamMappingStrip() override;

    /** The four controls the strip lends out: 0 the slot selector, 1 clear, 2 Learn, 3 the mapping help "?". */
    juce::Component& getMappingControl (int index);

    /** The instrument the strip maps: its name (empty: none), its MPE note and the note's tier (0 MPE compatible,
        1 basic MIDI only, 2 not compatible, 3 unknown). Shows or hides the plug-in's buttons and the mapping
        controls, gives the guide "?" the tier's look (green, amber, red, slate), lays the strip out, and calls
        onTierChanged with the tier.
    */
    void setPluginHeader (const juce::String& name, const juce::String& note, int tier);
    const juce::String& getPluginName() const noexcept { return headerName; }

    juce::String headerName, headerNote;
    int headerTier = 0;

    /** The title of the MPE guide (empty when there is none) and its text (the catalogue's guide, may be empty). */
    juce::String mpeGuideTitle, mpeGuideText;

    /** Set when the strip must lay itself out again. */
    bool needsLayout = false;

    /** The plug-in editor floats: the detach button reads "Re-dock", Space and "Reset Size" hide. */
    bool editorDetached = false;

    /** The learn glow's strength: -1 while no learn runs, else 0.3 + 0.25 x sin (phase), the phase advancing
        0.12 radians a learn tick (ParamMappingStripControls::getPulsePhase).
    */
    float getAttentionAlpha() const;

    /** What a press at a point of the strip would reach: one of its visible children with bounds, else null. */
    juce::Component* controlAt (juce::Point<int> point) const;

    static constexpr int minimumWidth = 32;
    static const juce::String browserHint;

    void paint (juce::Graphics&) override;
    void resized() override;
    void visibilityChanged() override;

    //==============================================================================
    /** Filled by the editor: the header's "?" (name, text), the mapping row's "?", "Check MPE", "New Synth",
        "Detach" / "Re-dock", "Mixer", "Reset Size", and the MPE status of a header that was set.
    */
    std::function<void (const juce::String& synthName, const juce::String& text)> onShowSynthGuide;
    std::function<void()> onShowMappingHelp, onCheckMpe, onNewSynth, onToggleDetach, onToggleMixer, onResetSize;
    std::function<void (int status)> onTierChanged;

    ParamMappingStripControls controls { *this };

    /** The slot selector's look: a notched glass box and its pop-up list in the current theme
        (ParamMappingStripCombo.cpp).
    */
    class GlassComboLF : public juce::LookAndFeel_V4
    {
    public:
        void drawComboBox (juce::Graphics&, int width, int height, bool isButtonDown, int buttonX, int buttonY,
                           int buttonW, int buttonH, juce::ComboBox&) override;
        juce::Font getComboBoxFont (juce::ComboBox&) override;
        void positionComboBoxText (juce::ComboBox&, juce::Label&) override;
        void drawPopupMenuBackground (juce::Graphics&, int width, int height) override;
        int getPopupMenuBorderSize() override;
        void drawPopupMenuItem (juce::Graphics&, const juce::Rectangle<int>& area, bool isSeparator, bool isActive,
                                bool isHighlighted, bool isTicked, bool hasSubMenu, const juce::String& text,
                                const juce::String& shortcutKeyText, const juce::Drawable* icon,
                                const juce::Colour* textColour) override;

        /** The selector's text colour on dark themes (light themes ink it 0xff1f2937). */
        static const juce::Colour ownTextColour;

    private:
        /** The UI scale the selector last drew at (uiScaleLeftFor): its menu opens from it, scaled as it is. */
        float boxScale = 1.0f;
    };

private:
    void timerCallback() override;
    void layoutMappingGroup (float scale, int gap, int y, int h);
    VoiceStyle::ModalBtnLF& lookOfTier (int tier);

    // The buttons' looks besides Learn's two (ParamMappingStripControls): see the constructor for which is whose
    VoiceStyle::ModalBtnLF greyLook { 0xff94a3b8, false }, greenLook { 0xff4ade80, true };
    VoiceStyle::ModalBtnLF amberLook { 0xfff59e0b, false }, notCompatibleLook { 0xffef4444, true };
    VoiceStyle::ModalBtnLF slateLook { 0xff64748b, false }, newSynthLook { 0xffef4444, true };
    GlassComboLF comboLook;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (ParamMappingStrip)
};

} // namespace velmora::ui
