/*
 * Lays out and paints the playback bar at the top of the roll. One layout is computed from the
 * roll's width, ruler height and tool row, copied into the header strip's press areas and the
 * button rectangles, and then used for painting, so presses land on what was drawn. The bar
 * therefore has to be painted once before its areas hold anything current.
 */
#include "ui/roll/PianoRollEditor.h"
#include "ui/roll/RollHeaderStripPresses.h"
#include "ui/roll/RollTriggerCard.h"

#include "engine/settings/AppSettings.h"
#include "engine/settings/ThemeManager.h"
#include "processor/plugin/RollHost.h"
#include "ui/roll/RollPlaybackBar.h"

#include "ui/UiNamespace.h"

namespace velmora::ui
{

//==============================================================================
void PianoRollEditor::drawPlaybackBar (juce::Graphics& g)
{
    const auto& themes = getThemeManager();
    const auto& theme = themes.getCurrentTheme();

    RollPlaybackBar::Input in;
    in.width = (float) getWidth();
    in.height = (float) headerBands.getRulerHeight();
    in.uiScale = 1.0f;
    in.toolRowX = getToolButtonLayout().x;
    // A roll without a host counts as not running inside one; the null test has to come first.
    in.insideHost = rollHost != nullptr && rollHost->isRunningInHost();
    in.sourceSwitch = hasHost();
    const auto layout = RollPlaybackBar::computeLayout (in);

    // The pattern pill needs the pattern list, which the roll doesn't have
    auto& areas = headerStripPresses->areas;
    areas.gridFeel = layout.gridMenu;
    areas.trigger = layout.trigger;
    areas.triggerSettings = layout.gear;
    areas.space = layout.spacePill;
    areas.patterns = {};
    areas.source[0] = layout.source[0];
    areas.source[1] = layout.source[1];
    // A second copy of two of the areas, by index: 0 is the trigger button, 1 the gear. Both
    // copies must come from the same layout.
    playbackBarButtonRects[0] = layout.trigger;
    playbackBarButtonRects[1] = layout.gear;
    toolPillStripHeight = headerBands.getRulerHeight();

    RollPlaybackBar::Look look;
    look.base = juce::Colour (theme.getToolbarColour());
    // Judged from the toolbar colour's brightness and not from the theme's identity, so any theme
    // with a bright toolbar gets the light look.
    look.light = look.base.getBrightness() > 0.5f;
    look.buttonTop = juce::Colour (themes.getButtonColour (0xe0080c14));
    look.buttonBottom = juce::Colour (themes.getButtonTextColour (0xf0040810));
    look.buttonHighlight = juce::Colour (themes.getButtonLabelColour (0x15ffffff));
    look.buttonOutline = juce::Colour (themes.getButtonHoverColour (0xff475569));
    look.play = juce::Colour (themes.getPlayColour());
    look.accent2 = juce::Colour (themes.getAccent2Colour());
    look.text = juce::Colour (themes.getIconColour (0xffcbd5e1, gesture.hover().playbackBarButton == 2));
    look.dimText = juce::Colour (0xff94a3b8);
    // Only mode 1 counts as trigger mode; every other value shows the bar's other state.
    look.triggerMode = triggerCard->getTriggerMode() == 1;
    look.spaceDrivesHost = headerStripPresses->spaceDrivesHost;
    look.timelineChosen = headerStripPresses->timelineSourceIsTimeline;
    look.hovered = gesture.hover().playbackBarButton;
    RollPlaybackBar::paint (g, layout, look);
}

} // namespace velmora::ui
