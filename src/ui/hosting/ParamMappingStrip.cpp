/*
 * Lays out and paints the bar that names the loaded instrument, and lends four mapping controls to
 * another panel on request. setPluginHeader is the main entry: it stores the name, note and tier,
 * sets what shows, then calls resized and repaint, which both choose between the instrument face
 * and the browser face by whether headerName is empty. The controls member owns the buttons and
 * runs the learn, while the code here only reads its state for the glow. Whether a lent control
 * belongs to the strip is asked of its parent component at each use, so no separate flag has to be
 * kept in step.
 */
#include "ui/hosting/ParamMappingStrip.h"

#include "engine/settings/AppSettings.h"
#include "engine/settings/ThemeManager.h"
#include "ui/widgets/AppSettingsDesktop.h"
#include "ui/widgets/Fonts.h"

#include <cmath>

#include "ui/UiNamespace.h"

namespace velmora::ui
{

namespace
{
// Measures with the font of the button's current look, so the looks must be set before a layout.
// The result is rounded up, 57.2 giving 58, so the last glyph keeps its fraction of a pixel.
int textWidth (juce::Button& button, const juce::String& text, int height)
{
    auto& look = button.getLookAndFeel();
    auto* textButton = dynamic_cast<juce::TextButton*> (&button);
    const auto font = textButton != nullptr ? look.getTextButtonFont (*textButton, height) : makeUiFontSemiBold (12.0f);
    return (int) std::ceil (getTextWidthWithFallback (font, text));
}
} // namespace

const juce::String ParamMappingStrip::browserHint { "Click a synth to load it   -   the ? opens that synth's guide" };

ParamMappingStrip::ParamMappingStrip()
{
    auto& c = controls;

    // These join as hidden children; clear, Learn, the mapping "?" and the selector are added
    // further down, visible from the start.
    for (auto* button : { &c.headerHelpButton, &c.checkMpeButton, &c.newSynthButton, &c.detachButton, &c.mixerButton,
                          &c.resetSizeButton, &c.spaceLockButton })
        addChildComponent (button);

    // Grey until a header gives the guide "?" its tier's look
    for (auto* button : { &c.clearButton, &c.mappingHelpButton, &c.headerHelpButton, &c.checkMpeButton, &c.detachButton,
                          &c.resetSizeButton })
        button->setLookAndFeel (&greyLook);

    c.mixerButton.setLookAndFeel (&greenLook);
    c.spaceLockButton.setLookAndFeel (&greenLook);
    c.newSynthButton.setLookAndFeel (&newSynthLook);

    auto& themes = getThemeManager();
    auto& box = c.slotSelector;
    box.setColour (juce::ComboBox::backgroundColourId, juce::Colour (themes.getPanelColour()));
    box.setColour (juce::ComboBox::textColourId, GlassComboLF::ownTextColour);
    box.setColour (juce::ComboBox::outlineColourId, juce::Colour (themes.getRaisedColour()));
    box.setColour (juce::ComboBox::arrowColourId, juce::Colour (0xffb0bec5));
    box.setLookAndFeel (&comboLook);

    // The four lent controls start as the strip's own, shown; a host that borrows them takes them as its children
    for (int i = 0; i < 4; ++i)
        addAndMakeVisible (getMappingControl (i));
}

// The looks are declared after controls and so are destroyed before the buttons that point at
// them. Each button and the selector must let go of its look here; Learn is absent because the
// controls object detaches it itself.
ParamMappingStrip::~ParamMappingStrip()
{
    stopTimer();

    for (auto* button : { &controls.headerHelpButton, &controls.checkMpeButton, &controls.newSynthButton,
                          &controls.detachButton, &controls.mixerButton, &controls.resetSizeButton,
                          &controls.spaceLockButton, &controls.clearButton, &controls.mappingHelpButton })
        button->setLookAndFeel (nullptr);

    controls.slotSelector.setLookAndFeel (nullptr);
}

// Returns a member by reference, since a component keeps only a pointer to its look. A tier
// outside 0 to 2, negative ones included, gets the slate look.
VoiceStyle::ModalBtnLF& ParamMappingStrip::lookOfTier (int tier)
{
    switch (tier)
    {
        case 0:
            return greenLook; // MPE compatible
        case 1:
            return amberLook; // basic MIDI only
        case 2:
            return notCompatibleLook; // not compatible / effects
        default:
            return slateLook; // unknown
    }
}

juce::Component& ParamMappingStrip::getMappingControl (int index)
{
    juce::Component* lent[] = { &controls.slotSelector, &controls.clearButton, &controls.learnButton,
                                &controls.mappingHelpButton };
    // The index is clamped instead of rejected: -1 gives the slot selector and 7 gives the mapping
    // help button.
    return *lent[juce::jlimit (0, 3, index)];
}

// The fields are stored first because resized and paint read them, and the hook is called last, so
// a listener finds the strip already in its new state.
void ParamMappingStrip::setPluginHeader (const juce::String& name, const juce::String& note, int tier)
{
    headerName = name;
    headerNote = note;
    headerTier = tier;
    controls.headerHelpButton.setLookAndFeel (&lookOfTier (tier));

    const bool loaded = name.isNotEmpty();

    // The casts give the braced list a single element type, as buttons and a combo box have none
    // in common by themselves. Visibility is set whoever the parent is, so a lent control also
    // hides inside its host when no instrument is loaded.
    for (juce::Component* part :
         { (juce::Component*) &controls.headerHelpButton, (juce::Component*) &controls.checkMpeButton,
           (juce::Component*) &controls.newSynthButton, (juce::Component*) &controls.detachButton,
           (juce::Component*) &controls.slotSelector, (juce::Component*) &controls.learnButton,
           (juce::Component*) &controls.clearButton, (juce::Component*) &controls.mappingHelpButton })
        part->setVisible (loaded);

    controls.spaceLockButton.setVisible (loaded);
    controls.resetSizeButton.setVisible (loaded && ! editorDetached);
    // Passes the flag's present value back through the controls so that the detach button's label
    // agrees with it before the layout.
    controls.setDetached (editorDetached);

    resized();
    repaint();

    if (onTierChanged != nullptr)
        onTierChanged (tier);
}

float ParamMappingStrip::getAttentionAlpha() const
{
    if (! controls.isLearning())
        return -1.0f;

    // The sine keeps this between 0.05 and 0.55, so a running learn never yields a negative value
    // and paint can take a negative one to mean no glow.
    return std::sin (controls.getPulsePhase()) * 0.25f + 0.3f;
}

juce::Component* ParamMappingStrip::controlAt (juce::Point<int> point) const
{
    // Runs from the last child to the first, which is front to back, so the control drawn on top
    // wins where two overlap. Lent controls that sit in a host are not children and are not found.
    for (int i = getNumChildComponents(); --i >= 0;)
        if (auto* child = getChildComponent (i);
            child->isVisible() && ! child->getBounds().isEmpty() && child->getBounds().contains (point))
            return child;

    return nullptr;
}

//==============================================================================
void ParamMappingStrip::resized()
{
    // Cleared before the width test, so the early return counts as a finished layout too.
    needsLayout = false;
    const float s = uiScaleLeftFor (*this); // the Sound page shows in the editor or detached
    const int pad = juce::roundToInt (6.0f * s), gap = juce::roundToInt (4.0f * s);
    // With s at 1 a bar 40 high gives controls 32 high, starting at y = 4. The max keeps a bar
    // lower than its two gaps from producing a negative height.
    const int h = std::max (0, getHeight() - 2 * gap), y = gap;
    const int w = std::max (0, getWidth() - 2 * pad);
    const bool loaded = headerName.isNotEmpty();

    // Too narrow for any control: none keeps bounds, so a press picks nothing
    if (getWidth() < juce::roundToInt ((float) minimumWidth * s))
    {
        // Only children are emptied; a control lent to a host keeps its bounds.
        for (auto* child : getChildren())
            child->setBounds ({});

        return;
    }

    auto& c = controls;
    // Worked out again at each layout, so after a change of editorDetached a call to resized is
    // enough to update these three.
    const bool rightGroupShown = loaded && ! editorDetached;
    c.detachButton.setVisible (rightGroupShown);
    c.spaceLockButton.setVisible (rightGroupShown);
    c.resetSizeButton.setVisible (rightGroupShown);

    // The right group, from the right edge inwards
    if (loaded)
    {
        int right = pad + w;

        // Places one button and moves the right edge inwards past it. With s at 1 and a strip 800
        // wide, right starts at 794; a button wanting 100 takes 690 to 790, and the next one ends
        // at 686. When the room runs out the width shrinks to 0 instead of going negative, and
        // controlAt skips such empty bounds.
        const auto place = [&] (juce::Button& button, int wanted)
        {
            right -= gap;
            const int width = juce::jlimit (0, std::max (0, right - pad), wanted);
            button.setBounds (right - width, y, width, h);
            right -= width;
        };

        const auto wide = [&] (juce::Button& button, const juce::String& text)
        { return textWidth (button, text, h) + juce::roundToInt (22.0f * s); };

        place (c.newSynthButton, wide (c.newSynthButton, c.newSynthButton.getButtonText()));

        if (! editorDetached)
        {
            // Measured with a fixed text, as is the Space button below, so a changed label does
            // not shift the neighbouring buttons.
            place (c.detachButton, wide (c.detachButton, "Re-dock"));
            place (c.resetSizeButton, wide (c.resetSizeButton, c.resetSizeButton.getButtonText()));
            place (c.spaceLockButton, wide (c.spaceLockButton, "Space: Synth"));
        }
        else
        {
            c.detachButton.setBounds ({});
            c.resetSizeButton.setBounds ({});
            c.spaceLockButton.setBounds ({});
        }

        // The name, its guide "?" and "Check MPE" at the left
        const int nameWidth = (int) (getTextWidthWithFallback (makeUiFontSemiBold (15.0f), headerName) + 10.0f * s);
        int x = pad + nameWidth + gap;
        const int help = juce::roundToInt (24.0f * s);
        c.headerHelpButton.setBounds (x, y, help, h);
        x += help + gap;
        c.checkMpeButton.setBounds (
            x, y, (int) (getTextWidthWithFallback (makeUiFontSemiBold (12.0f), "Check MPE") + 20.0f * s), h);
    }
    else
    {
        for (auto* button : { &c.newSynthButton, &c.detachButton, &c.resetSizeButton, &c.spaceLockButton,
                              &c.headerHelpButton, &c.checkMpeButton })
            button->setBounds ({});
    }

    layoutMappingGroup (s, gap, y, h);
}

// Centres the four mapping controls as one group in the full width, without regard to the groups
// at either side. The selector's parent stands for the whole group in the first test.
void ParamMappingStrip::layoutMappingGroup (float s, int gap, int y, int h)
{
    auto& c = controls;

    // Only the controls that are the strip's own: a host that borrowed them lays them out
    if (c.slotSelector.getParentComponent() != this)
        return;

    int learnWidth = 0;

    // Learn is sized for the widest of these texts, so it keeps its width while the countdown and
    // the notices replace one another.
    for (const auto* text : { "No knob move seen", "Load a synth first", "Move a knob  12s" })
        learnWidth = std::max (learnWidth, textWidth (c.learnButton, text, h));

    learnWidth += juce::roundToInt (22.0f * s);
    const int square = juce::roundToInt (24.0f * s);
    // A quarter of the strip within limits: with s at 1, a width of 300 gives 90, 600 gives 150
    // and 1000 gives 180.
    const int combo = juce::jlimit (juce::roundToInt (90.0f * s), juce::roundToInt (180.0f * s), getWidth() / 4);
    const int total = square + gap + combo + gap + square + gap + learnWidth;
    // With s at 1, a width of 600 and a Learn width of 132, the total is 24 + 4 + 150 + 4 + 24 + 4
    // + 132 = 342, and x starts at 300 - 171 = 129.
    int x = getWidth() / 2 - total / 2;

    for (auto [part, width] : { std::pair<juce::Component*, int> { &c.mappingHelpButton, square },
                                { &c.slotSelector, combo },
                                { &c.clearButton, square },
                                { &c.learnButton, learnWidth } })
    {
        // The two square buttons are recognised by their width, which the selector (at least 90 x
        // s) and Learn (its text plus 22 x s) exceed. Their height is capped, so a tall bar does
        // not stretch them.
        if (part->getParentComponent() == this)
            part->setBounds (x, y, width, width == square ? std::min (h, square) : h);

        // Moves on even past a control that was not placed, so the others hold their positions.
        x += width + gap;
    }
}

void ParamMappingStrip::paint (juce::Graphics& g)
{
    auto& themes = getThemeManager();
    const auto& theme = themes.getCurrentTheme();
    const float s = uiScaleLeftFor (*this); // the Sound page shows in the editor or detached

    if (headerName.isNotEmpty())
    {
        g.fillAll (juce::Colour (theme.getShadedBackground()));
        g.setColour (juce::Colour (themes.getRaisedColour()));
        g.fillRect (0, 0, getWidth(), 1);

        const auto font = makeUiFontSemiBold (15.0f);
        g.setFont (font);
        g.setColour (juce::Colour (themes.isLightTheme() ? 0xff111111 : 0xfff1f5f9));
        g.drawText (headerName,
                    juce::Rectangle<float> (6.0f * s, 4.0f * s, getTextWidthWithFallback (font, headerName) + 10.0f * s,
                                            (float) getHeight() - 8.0f * s)
                        .toNearestInt(),
                    juce::Justification::centredLeft, true);

        // The learn glow around Learn while it is the strip's own
        if (const float a = getAttentionAlpha(); a >= 0.0f && controls.learnButton.getParentComponent() == this)
        {
            // Both rings lie outside the button's bounds, because children are painted over their
            // parent and would hide anything beneath them. The outer ring has 0.4 of the inner
            // one's strength.
            const auto learn = controls.learnButton.getBounds().toFloat();
            g.setColour (juce::Colour (0xff22c55e).withAlpha (a));
            g.drawRoundedRectangle (learn.expanded (3.0f * s), 6.0f * s, 2.5f * s);
            g.setColour (juce::Colour (0xff22c55e).withAlpha (0.4f * a));
            g.drawRoundedRectangle (learn.expanded (6.0f * s), 8.0f * s, 1.5f * s);
        }

        return;
    }

    g.fillAll (juce::Colour (themes.getSunkenColour()));
    g.setColour (juce::Colour (0x1affffff));
    g.fillRect (0, 0, getWidth(), 1);

    const auto label = makeLabelFontSemiBold (13.0f), hintFont = makeUiFont (11.0f);
    const juce::String lead ("// "), heading ("INSTRUMENT BROWSER");
    const float leadWidth = getTextWidthWithFallback (label, lead);
    const float headingWidth = getTextWidthWithFallback (label, heading);
    const float hintWidth = getTextWidthWithFallback (hintFont, browserHint);
    const float hintGap = 18.0f * s;
    // The hint is dropped whole when it does not fit with 40 x s to spare. With s at 1 and texts
    // measuring 20, 150 and 300, the sum with the gap is 488, so the strip must be wider than 528.
    const bool withHint = (float) getWidth() - 40.0f * s > leadWidth + headingWidth + hintGap + hintWidth;
    const float total = leadWidth + headingWidth + (withHint ? hintGap + hintWidth : 0.0f);
    float x = ((float) getWidth() - total) * 0.5f;
    // Captures x by reference, so each call starts at the current position; x must be advanced
    // between the draws. The extra pixel keeps rounding from cutting the last glyph.
    const auto segment = [&] (float width)
    { return juce::Rectangle<float> (x, 0.0f, width + 1.0f, (float) getHeight()); };

    g.setFont (label);
    g.setColour (juce::Colour (themes.getAccentColour()));
    g.drawText (lead, segment (leadWidth), juce::Justification::centredLeft, false);
    x += leadWidth;
    g.setColour (juce::Colour (0xfff1f5f9));
    g.drawText (heading, segment (headingWidth), juce::Justification::centredLeft, false);
    x += headingWidth;

    if (withHint)
    {
        x += hintGap;
        g.setFont (hintFont);
        g.setColour (juce::Colour (0xffb0bec5));
        g.drawText (browserHint, segment (hintWidth), juce::Justification::centredLeft, false);
    }
}

// The timer serves only the glow, so it stops while the strip is hidden. The parent is laid out
// again because the room the strip takes up may have changed.
void ParamMappingStrip::visibilityChanged()
{
    if (isVisible())
        startTimer (ParamMappingStripControls::timerMs);
    else
        stopTimer();

    if (auto* parent = getParentComponent())
        parent->resized();
}

// Only repaints: the phase and the countdown advance in the timer of the controls object.
void ParamMappingStrip::timerCallback()
{
    // The glow pulses while a learn runs on the strip's own Learn
    if (controls.isLearning() && controls.learnButton.getParentComponent() == this)
        repaint();
}

} // namespace velmora::ui
