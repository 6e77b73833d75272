// The window report's lines about the roll's in-canvas panels, in the window's coordinates while the roll shows in
// it: one line per open panel (its name) with the controls the last paint laid out and the values they set, and per
// note its pitch LFOs and its ratio link, which the note menu's LFO and tuning commands change.

#include "ui/editor/EditorWindowReport.h"

#include "ui/editor/VelmoraAudioProcessorEditor.h"
#include "ui/platform/HostVisibleArea.h"
#include "ui/roll/PianoRollEditor.h"
#include "ui/roll/PianoRollEditorPanels.h"
#include "ui/roll/RollAdjustTiming.h"
#include "ui/roll/RollCameraPanel.h"
#include "ui/roll/RollDocument.h"
#include "ui/roll/RollMpeDefaults.h"
#include "ui/roll/RollPanelComponent.h"
#include "ui/roll/RollPlaybackSettings.h"
#include "ui/roll/RollPreferences.h"
#include "ui/roll/RollSetPitchPanel.h"
#include "ui/roll/RollStretchBpm.h"
#include "ui/tuning/TuneFromPanel.h"

#include "ui/UiNamespace.h"

namespace velmora::ui
{

namespace
{
// Writes the lines for single controls, turning roll coordinates into window coordinates. It
// appends to the caller's string by reference, so its lines and those the caller adds directly
// keep the order in which they are written.
class RollPanelsReportLines
{
public:
    RollPanelsReportLines (juce::String& out, const juce::Component& reportWindow, const juce::Component& rollComponent)
        : lines (out)
        , window (reportWindow)
        , roll (rollComponent)
    {
    }

    // Both names go into the line as they are, so they must be single words.
    void area (const char* panel, const char* name, juce::Rectangle<float> bounds)
    {
        // An empty rectangle means the control has no place at the moment; its line is left out
        // rather than written with a zero size.
        if (bounds.isEmpty())
            return;

        lines << "\nroll_panel_area " << panel << " " << name << " at "
              << platform::formatRectangleText (window.getLocalArea (&roll, bounds.toNearestInt()));
    }

private:
    juce::String& lines;
    const juce::Component& window;
    const juce::Component& roll;
};

// A panel counts as open while its view is a direct child of the roll; the panel object itself
// says nothing about it. The template argument picks the view, so each panel type is told apart by
// dynamic_cast.
template <typename PanelType>
bool rollPanelsReportIsOpen (const juce::Component& roll)
{
    for (auto* child : roll.getChildren())
        if (dynamic_cast<const RollPanelView<PanelType>*> (child) != nullptr)
            return true;

    return false;
}
} // namespace

// Collects the lines in a fixed order: notes, names of open panels, the tuning card, then each
// panel's controls. Values that matter with their panel closed, the MPE mode and the playback
// settings, are written outside the open checks.
juce::String writeRollPanelsReportLines (const VelmoraAudioProcessorEditor& editor, const juce::Component& window)
{
    juce::String lines;
    auto& roll = const_cast<VelmoraAudioProcessorEditor&> (editor).getPianoRoll();

    // With the roll hidden or in another window the report has no lines at all, not even those for
    // notes.
    if (! roll.isShowing() || roll.getTopLevelComponent() != &window)
        return lines;

    // Notes with no LFO and no ratio link are skipped. A note 7 with two LFOs, linked to note 4 at
    // 3/2, gives "roll_note_tuning 7 lfos=2 ratio_key=0 ratio_from=4 ratio=3/2" and then lfo_span,
    // which covers the first LFO only and is left out when there is none.
    for (const auto& note : roll.getDocument().notes)
        if (! note.lfos.empty() || note.ratioFrom != 0 || note.ratioKey != 0)
            lines << "\nroll_note_tuning " << note.id << " lfos=" << (int) note.lfos.size()
                  << " ratio_key=" << note.ratioKey << " ratio_from=" << note.ratioFrom << " ratio=" << note.ratioNum
                  << "/" << note.ratioDen
                  << (note.lfos.empty() ? juce::String()
                                        : " lfo_span=" + juce::String (note.lfos.front().t0, 3) + "-"
                                              + juce::String (note.lfos.front().t1, 3));

    // Matches the common base class, so a panel without its own block below is still named here.
    for (auto* child : roll.getChildren())
        if (auto* panel = dynamic_cast<const RollPanelComponent*> (child))
            lines << "\nroll_panel_open " << panel->getName().replaceCharacter (' ', '_');

    // The "Tune from..." card over the roll: its buttons, and each row's note, ratio and the row it is tuned from
    for (auto* child : roll.getChildren())
        if (auto* card = dynamic_cast<TuneFromPanel*> (child); card != nullptr && card->isVisible())
        {
            // The card's bounds are in its own coordinates, so they are converted from the card
            // and not from the roll as the helper below does.
            const auto place = [&window, card] (juce::Rectangle<float> area)
            { return platform::formatRectangleText (window.getLocalArea (card, area.toNearestInt())); };
            lines << "\nroll_tune_from apply at " << place (card->getApplyButtonBounds()) << " cancel at "
                  << place (card->getCancelButtonBounds());

            // One index addresses the row, its ratio field and its source box. The ratio is the
            // text now in the field, which may be half typed, with spaces replaced so that "from="
            // remains a separate word.
            for (int i = 0; i < (int) card->getRows().size(); ++i)
                lines << "\nroll_tune_from_row " << i << " note=" << card->getRows()[(size_t) i].noteId
                      << " ratio=" << card->getRatioField (i).getText().replaceCharacter (' ', '_')
                      << " from=" << card->getFromBox (i).getSelectedId();
        }

    RollPanelsReportLines at (lines, window, roll);
    auto& panels = roll.getPanels();

    // The panel object can be reached whether or not it is open, so this check is what keeps the
    // areas of a closed panel out of the report. The blocks below follow the same pattern.
    if (rollPanelsReportIsOpen<RollAdjustTiming> (roll))
    {
        const auto& a = panels.getAdjustTiming().getHitAreas();
        at.area ("adjust_timing", "close", a.closeBox);
        at.area ("adjust_timing", "apply", a.apply);
        at.area ("adjust_timing", "cancel", a.cancel);
        at.area ("adjust_timing", "minus", a.minus);
        at.area ("adjust_timing", "plus", a.plus);
        at.area ("adjust_timing", "field", a.field);
    }

    // The MPE mode shows whether or not the panel is open: its effect outlasts the panel
    {
        auto& mpe = panels.getMpeDefaults();
        // Every mode other than manual is written as "auto".
        lines << "\nroll_mpe_defaults mode="
              << (mpe.mpeDefaultMode() == RollMpeDefaults::Mode::manual ? "manual" : "auto");

        if (rollPanelsReportIsOpen<RollMpeDefaults> (roll))
        {
            const auto& a = mpe.getHitAreas();
            at.area ("mpe_defaults", "auto", a.autoSegment);
            at.area ("mpe_defaults", "manual", a.manualSegment);
            at.area ("mpe_defaults", "close", a.closeButton);
        }
    }

    if (rollPanelsReportIsOpen<RollCameraPanel> (roll))
    {
        const auto& a = panels.getCameraPanel().getHitAreas();
        at.area ("camera", "close", a.closeBox);
        at.area ("camera", "right_click_follow", a.rightClickRow);
        at.area ("camera", "smooth", a.smoothTrack);
    }

    {
        auto& playback = panels.getPlaybackSettings();
        // Two decimals are written, so a start at bar 1.5 reads 1.50.
        lines << "\nroll_playback start_bar=" << juce::String (playback.getPlayStartBar(), 2)
              << " loop_count=" << juce::String (playback.getPlayLoopCount(), 2);

        if (rollPanelsReportIsOpen<RollPlaybackSettings> (roll))
        {
            const auto& a = playback.getHitAreas();
            at.area ("playback", "close", a.closeBox);
            at.area ("playback", "start_bar", a.startBarBox);
            at.area ("playback", "loop_count", a.loopCountBox);
            at.area ("playback", "cancel", a.cancel);
            at.area ("playback", "apply", a.apply);
        }
    }

    if (rollPanelsReportIsOpen<RollStretchBpm> (roll))
    {
        const auto& a = panels.getStretchBpm().getHitAreas();
        at.area ("stretch_bpm", "close", a.closeBox);
        at.area ("stretch_bpm", "from", a.fromBox);
        at.area ("stretch_bpm", "to", a.toBox);
        at.area ("stretch_bpm", "cancel", a.cancel);
        at.area ("stretch_bpm", "stretch", a.stretch);
    }

    if (rollPanelsReportIsOpen<RollSetPitchPanel> (roll))
    {
        const auto& a = panels.getSetPitchPanel().getHitAreas();
        at.area ("set_pitch", "close", a.closeBox);
        at.area ("set_pitch", "field", a.field);
        at.area ("set_pitch", "cancel", a.cancel);
        at.area ("set_pitch", "apply", a.apply);
    }

    if (rollPanelsReportIsOpen<RollPreferences> (roll))
    {
        // The preferences keep their rectangles in a layout that also holds the tabs, whose number
        // is not fixed here.
        const auto& a = panels.getPreferences().getLayout();
        at.area ("preferences", "close", a.closeGlyph);

        // Tabs are named by index, tab0, tab1 and so on. The temporary string behind toRawUTF8()
        // lives until the call ends, which is enough because area() copies the text into the
        // report; keeping the pointer in a variable first would leave it dangling.
        for (size_t i = 0; i < a.tabs.size(); ++i)
            at.area ("preferences", ("tab" + juce::String ((int) i)).toRawUTF8(), a.tabs[i]);
    }

    return lines;
}

} // namespace velmora::ui
