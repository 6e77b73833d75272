// The window report's lines about the roll's chrome that a test presses or reads without a picture: the loop's
// placeholder flag and the dimmed note area outside the loop, the playback bar's pattern pill and the sliders of the
// MPE Expression Defaults panel, the stretch mode's bar and the lattice's state and
// the notes the computer keyboard holds and the quick action rail's extensions button, in the window's coordinates while the roll shows in it.

#include "ui/editor/report/EditorWindowReport.h"

#include "ui/editor/report/EditorWindowReportLines.h"
#include "ui/editor/shell/VelmoraAudioProcessorEditor.h"
#include "ui/roll/canvas/PianoRollEditor.h"
#include "ui/roll/canvas/PianoRollEditorCommands.h"
#include "ui/roll/canvas/PianoRollEditorPanels.h"
#include "ui/roll/canvas/PianoRollEditorTools.h"
#include "ui/roll/canvas/RollCanvasChrome.h"
#include "ui/roll/commands/RollComputerKeyboard.h"
#include "ui/roll/paint/RollPaintPass.h"
#include "ui/roll/panels/RollOpenPanels.h"
#include "ui/roll/playback/RollLoop.h"
#include "ui/roll/playback/RollMpeDefaults.h"
#include "ui/roll/tools/RollFreeTransform.h"
#include "ui/roll/tools/RollFreeTransformPainter.h"
#include "ui/roll/tools/RollQuickActionRail.h"

#include "ui/UiNamespace.h"

namespace velmora::ui
{

juce::String writeRollChromeReportLines (const VelmoraAudioProcessorEditor& editor, const juce::Component& window)
{
    juce::String lines;
    auto& roll = const_cast<VelmoraAudioProcessorEditor&> (editor).getPianoRoll();

    if (! reportlines::showsIn (roll, window))
        return lines;

    const auto onWindow = [&window, &roll] (juce::Rectangle<float> area)
    { return reportlines::areaIn (roll, window, area); };

    // The placeholder flag that drags out a loop (its x, -1 while not drawn) and each dimmed rectangle of the note
    // area outside the loop, as painted
    {
        auto& loop = roll.getCommands().getLoop();
        const auto placeholder = loop.getFlagPlace (RollLoop::Flag::placeholder);
        lines << "\nroll_loop_dim placeholder_x="
              << (placeholder.shown
                      ? juce::roundToInt (window.getLocalPoint (&roll, juce::Point<float> (placeholder.x, 0.0f)).x)
                      : -1);

        for (const auto& area : loop.getLoopDimRegion())
            lines << " dim " << onWindow (area);
    }

    // The pattern pill of the playback bar, which opens the Patterns menu
    if (const auto& bar = roll.getPaintPass().getCanvasChrome().getPlaybackBarLayout(); ! bar.patternPill.isEmpty())
        lines << "\nroll_pattern_pill at " << onWindow (bar.patternPill);

    // The MPE Expression Defaults panel's three sliders (pressure, slide, pan) while it is open
    if (auto& panels = roll.getPanels(); panels.getOpenPanels().isOpen<RollMpeDefaults>())
    {
        const auto& areas = panels.getMpeDefaults().getHitAreas();
        const char* names[] = { "pressure", "slide", "pan" };

        for (size_t i = 0; i < areas.sliders.size(); ++i)
            if (! areas.sliders[i].isEmpty())
                lines << "\nroll_panel_area mpe_defaults " << names[i] << " at " << onWindow (areas.sliders[i]);
    }

    // The Free Transform: whether its lattice is laid and whether the stretch mode runs, and the stretch bar over the
    // selection with its STRETCH, WARP and DONE pills as last painted
    {
        auto& transform = roll.getTools().getFreeTransform();
        lines << "\nroll_free_transform active=" << (transform.isActive() ? 1 : 0)
              << " stretch_mode=" << (transform.isStretchMode() ? 1 : 0);

        if (const auto& bar = transform.getStretchBarRects(); ! bar.stretchBarBounds.isEmpty())
            lines << " bar " << onWindow (bar.stretchBarBounds) << " stretch " << onWindow (bar.stretchBarStretchButton)
                  << " warp " << onWindow (bar.stretchBarWarpButton) << " done " << onWindow (bar.stretchBarDoneButton);
    }

    // The quick action rail's extensions button, where it was last laid out while it shows
    if (const auto& rail = roll.getPaintPass().getCanvasChrome().getQuickActionRail(); rail.isExtensionsButtonShown())
        if (const auto button = rail.getButtonRect (RollQuickActionRail::extensionsButton); ! button.isEmpty())
            lines << "\nroll_rail_extensions at " << onWindow (button);

    // The notes the computer keyboard's held keys sound
    {
        juce::StringArray held;

        for (const auto& [code, note] : roll.getTools().getComputerKeyboard().heldKeyNotes)
            held.add (juce::String (note));

        lines << "\nroll_computer_keyboard held=" << (held.isEmpty() ? juce::String ("-") : held.joinIntoString (","));
    }

    return lines;
}

} // namespace velmora::ui
