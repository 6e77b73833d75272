// The window report's lines about the roll's commands, in the window's coordinates while the roll shows in it: each
// item the keyboard reaches in the last note or selection menu shown (with the keys that reach it, so that a script
// picks an item by its label), the notes the roll holds with their link marks, the tool windows open over it with
// their buttons, the Expression window with its lane chip, the expression panel's lane tabs and header buttons, the
// open lane's notice when the instrument does not hear it, and whether the transform (its stretch box or its lattice)
// and the Adjust Timing panel are on.

#include "ui/editor/report/EditorWindowReport.h"

#include "model/notes/curves/ExprShapeSettings.h"
#include "processor/plugin/sides/EditorSide.h"
#include "ui/editor/shell/VelmoraAudioProcessorEditor.h"
#include "ui/platform/HostVisibleArea.h"
#include "ui/roll/canvas/PianoRollEditor.h"
#include "ui/roll/canvas/PianoRollEditorPanels.h"
#include "ui/roll/canvas/PianoRollEditorTools.h"
#include "ui/roll/canvas/RollCanvasChrome.h"
#include "ui/roll/commands/RollMenuModel.h"
#include "ui/roll/document/RollWorkingCopy.h"
#include "ui/roll/expression/RollExpressionPanel.h"
#include "ui/roll/lanes/LaneHearing.h"
#include "ui/roll/paint/RollLinkBadges.h"
#include "ui/roll/paint/RollNotePainter.h"
#include "ui/roll/paint/RollPaintPass.h"
#include "ui/roll/tools/RollAdjustTiming.h"
#include "ui/roll/tools/RollFreeTransform.h"
#include "ui/roll/tools/RollToolWindows.h"
#include "ui/roll/view/RollHitTest.h"
#include "ui/roll/view/RollViewport.h"
#include "ui/tools/ChopDialog.h"
#include "ui/tools/ExpressionToolDialog.h"
#include "ui/tools/GrooveDialog.h"
#include "ui/tools/LFODialog.h"
#include "ui/tools/PitchSimplifyDialog.h"
#include "ui/tools/QuantizeDialog.h"
#include "ui/tools/SimplifyDialog.h"
#include "ui/tools/StrumDialog.h"
#include "ui/tools/UnisonDialog.h"
#include "ui/tuning/TuneDialog.h"

#include <tuple>

#include "ui/UiNamespace.h"

namespace velmora::ui
{

namespace
{
void addRollPageButtons (juce::String& lines, const juce::String& name, juce::Component& parent,
                         const juce::Component& window)
{
    for (auto* child : parent.getChildren())
    {
        if (! child->isVisible())
            continue;

        if (auto* button = dynamic_cast<juce::Button*> (child);
            button != nullptr && button->getButtonText().isNotEmpty())
            lines << "\nroll_tool_window_button " << name << " at "
                  << platform::formatRectangleText (window.getLocalArea (&parent, button->getBounds())) << " "
                  << button->getButtonText();

        // A slider with its range and value, so that a press can be aimed at a value
        if (auto* slider = dynamic_cast<juce::Slider*> (child))
            lines << "\nroll_tool_window_slider " << name << " at "
                  << platform::formatRectangleText (window.getLocalArea (&parent, slider->getBounds())) << " "
                  << slider->getMinimum() << " " << slider->getMaximum() << " " << slider->getValue();

        addRollPageButtons (lines, name, *child, window);
    }
}
} // namespace

juce::String writeRollMenuReportLines (const VelmoraAudioProcessorEditor& editor, const juce::Component& window)
{
    juce::String lines;

    for (const auto& path : RollMenu::lastShownKeyPaths())
        lines << "\nroll_menu_item " << path;

    auto& roll = const_cast<VelmoraAudioProcessorEditor&> (editor).getPianoRoll();

    if (! roll.isShowing() || roll.getTopLevelComponent() != &window)
        return lines;

    // The notes, the first 64 (a command's effect is read from them)
    int listed = 0;

    for (const auto& note : roll.getWorkingCopy().notes)
    {
        if (++listed > 64)
            break;

        lines << "\nroll_note " << note.id << " " << note.pitch << " " << juce::String (note.start, 4) << " "
              << juce::String (note.length, 4) << " points=" << (int) note.pitchPoints.size()
              << " chop=" << (note.hasChop ? 1 : 0) << " group=" << note.stackGroup << " att=" << note.attachedTo;
        // The colour the note painter gives its middle
        lines << "\nroll_note_colour " << note.id << " "
              << roll.getPaintPass().getNotePainter().getNoteColourAt (note, 0.5f).toDisplayString (false);
    }

    // Where the marks left of those notes' starts lie in the note area, each only while a click at its
    // middle opens its menu: a linked note's link icon, a lead's or an attached note's badge
    listed = 0;

    for (const auto& note : roll.getWorkingCopy().notes)
    {
        if (++listed > 64)
            break;

        const auto link = RollLinkBadges::linkIconRect (roll.getViewport(), note);
        const auto badge = roll.getPaintPass().getCanvasChrome().getAttachBadgeRect (note);
        const auto area = roll.getViewport().getNoteArea();

        if (note.stackGroup > 0 && area.contains (link)
            && roll.getHitTest().noteBadgeAt (link.getCentreX(), link.getCentreY()) == note.id)
            lines << "\nroll_note_mark " << note.id << " link at "
                  << platform::formatRectangleText (window.getLocalArea (&roll, link.toNearestInt()));

        if (area.contains (badge)
            && roll.getPaintPass().getCanvasChrome().stackGroupAt (badge.getCentreX(), badge.getCentreY()) == note.id)
            lines << "\nroll_note_mark " << note.id << " attach at "
                  << platform::formatRectangleText (window.getLocalArea (&roll, badge.toNearestInt()));
    }

    auto& windows = roll.getToolWindows();
    const std::pair<const char*, juce::Component*> open[] = {
        { "tune", windows.tuneDialog.get() },         { "strum", windows.strumDialog.get() },
        { "chop", windows.chopDialog.get() },         { "quantize", windows.quantizeDialog.get() },
        { "groove", windows.grooveDialog.get() },     { "unison", windows.unisonDialog.get() },
        { "simplify", windows.simplifyDialog.get() }, { "pitch_simplify", windows.pitchSimplifyDialog.get() },
        { "lfo", windows.lfoDialog.get() },
    };

    for (const auto& [name, component] : open)
    {
        if (component == nullptr || ! component->isShowing())
            continue;

        lines << "\nroll_tool_window " << name << " at "
              << platform::formatRectangleText (
                     window.getLocalArea (component->getParentComponent(), component->getBounds()));
        addRollPageButtons (lines, name, *component, window);
    }

    // The Expression window: the lane it edits, the page shown and its lane chip (a click opens the lane menu), with
    // its buttons
    if (auto* expression = windows.expressionTool.get(); expression != nullptr && expression->isShowing())
    {
        const auto target = juce::String (expressionTargetName (expression->getSettings().target)).toLowerCase();
        lines << "\nroll_expression_window at "
              << platform::formatRectangleText (
                     window.getLocalArea (expression->getParentComponent(), expression->getBounds()))
              << " target=" << target << " page=" << expression->getEditPage()
              << " edited=" << (expression->edited ? 1 : 0) << " chip "
              << platform::formatRectangleText (
                     window.getLocalArea (expression, expression->getLayout().targetChip.toNearestInt()));
        addRollPageButtons (lines, "expression", *expression, window);
    }

    // The expression panel's lane tabs as its last layout placed them: 0 velocity, 1 pressure, 2 slide, 3 pan, then
    // the CC lanes' tabs from 4
    const auto& lanes = roll.getExpressionPanel().getLayout();
    const auto tabOnWindow = [&window, &roll] (juce::Rectangle<float> area)
    { return platform::formatRectangleText (window.getLocalArea (&roll, area.toNearestInt())); };

    for (size_t i = 0; i < lanes.exprTabBounds.size(); ++i)
        if (! lanes.exprTabBounds[i].isEmpty())
            lines << "\nroll_lane_tab " << (int) i << " at " << tabOnWindow (lanes.exprTabBounds[i]);

    for (size_t i = 0; i < lanes.ccTabBounds.size(); ++i)
        if (! lanes.ccTabBounds[i].isEmpty())
            lines << "\nroll_lane_tab " << (int) (4 + i) << " at " << tabOnWindow (lanes.ccTabBounds[i]);

    // The buttons at the right of the panel's header row, LOCK and SNAP with whether they are on
    const auto& panel = roll.getExpressionPanel();
    const std::tuple<const char*, juce::Rectangle<float>, juce::String> laneButtons[] = {
        { "simp", lanes.simpButtonBounds, {} },
        { "rec", lanes.recButtonBounds, {} },
        { "lock", lanes.lockButtonBounds, panel.isLockOn() ? " on=1" : " on=0" },
        { "snap", lanes.snapButtonBounds, panel.isSnapOn() ? " on=1" : " on=0" },
    };

    for (const auto& [name, area, on] : laneButtons)
        if (! area.isEmpty())
            lines << "\nroll_lane_button " << name << " at " << tabOnWindow (area) << on;

    // The open lane's notice when the instrument does not hear what is drawn there
    if (panel.isOpen())
        if (const auto notice = LaneHearing::notHeardNotice (
                panel.getTab(), panel.getVelocitySubTab(),
                &const_cast<VelmoraAudioProcessorEditor&> (editor).getSide().getRollHost());
            notice.isNotEmpty())
            lines << "\nroll_lane_not_heard " << panel.getTab() << " " << notice;

    const auto& transform = roll.getTools().getFreeTransform();
    lines << "\nroll_commands transform=" << (transform.isActive() || transform.isStretchMode() ? 1 : 0)
          << " adjust_timing=" << (roll.getPanels().getAdjustTiming().isOpen() ? 1 : 0);
    return lines;
}

} // namespace velmora::ui
