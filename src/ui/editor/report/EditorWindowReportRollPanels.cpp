// The window report's lines about the roll's in-canvas panels, in the window's coordinates while the roll shows in
// it: one line per open panel (its name) with the controls the last paint laid out and the values they set, and per
// note its pitch LFOs and its ratio link, which the note menu's LFO and tuning commands change.

#include "ui/editor/report/EditorWindowReport.h"
#include "ui/editor/report/EditorWindowReportLines.h"

#include "ui/editor/shell/VelmoraAudioProcessorEditor.h"
#include "ui/roll/canvas/PianoRollEditor.h"
#include "ui/roll/canvas/PianoRollEditorPanels.h"
#include "ui/roll/document/RollWorkingCopy.h"
#include "ui/roll/panels/RollCameraPanel.h"
#include "ui/roll/panels/RollPanelComponent.h"
#include "ui/roll/panels/RollPreferences.h"
#include "ui/roll/playback/RollMpeDefaults.h"
#include "ui/roll/playback/RollPlaybackSettings.h"
#include "ui/roll/tools/RollAdjustTiming.h"
#include "ui/roll/tools/RollSetPitchPanel.h"
#include "ui/roll/tools/RollStretchBpm.h"
#include "ui/tuning/TuneFromPanel.h"

#include <map>

#include "ui/UiNamespace.h"

namespace velmora::ui
{

namespace
{
/** Writes the "roll_panel_area" lines of the panels open over the roll. */
class RollPanelsReportLines
{
public:
    RollPanelsReportLines (juce::String& out, const juce::Component& reportWindow, const juce::Component& rollComponent)
        : lines (out)
        , window (reportWindow)
        , roll (rollComponent)
    {
    }

    /** True while a panel of the type is open over the roll (its getter makes a panel: ask this first). */
    template <typename PanelType>
    bool isOpen() const
    {
        for (auto* child : roll.getChildren())
            if (dynamic_cast<const RollPanelView<PanelType>*> (child) != nullptr)
                return true;

        return false;
    }

    /** One line for an area of a panel, none when it is empty. */
    void area (const char* panel, const juce::String& name, juce::Rectangle<float> bounds)
    {
        if (! bounds.isEmpty())
            lines << "\nroll_panel_area " << panel << " " << name << " at "
                  << reportlines::areaIn (roll, window, bounds);
    }

    /** A line for each named area of a panel, in order. */
    void areas (const char* panel, std::initializer_list<std::pair<const char*, juce::Rectangle<float>>> named)
    {
        for (const auto& [name, bounds] : named)
            area (panel, name, bounds);
    }

private:
    juce::String& lines;
    const juce::Component& window;
    const juce::Component& roll;
};
} // namespace

juce::String writeRollPanelsReportLines (const VelmoraAudioProcessorEditor& editor, const juce::Component& window)
{
    juce::String lines;
    auto& roll = const_cast<VelmoraAudioProcessorEditor&> (editor).getPianoRoll();

    if (! roll.isShowing() || roll.getTopLevelComponent() != &window)
        return lines;

    for (const auto& note : roll.getWorkingCopy().notes)
        if (! note.lfos.empty() || note.ratioFrom != 0 || note.ratioKey != 0)
            lines << "\nroll_note_tuning " << note.id << " lfos=" << (int) note.lfos.size()
                  << " ratio_key=" << note.ratioKey << " ratio_from=" << note.ratioFrom << " ratio=" << note.ratioNum
                  << "/" << note.ratioDen
                  << (note.lfos.empty() ? juce::String()
                                        : " lfo_span=" + juce::String (note.lfos.front().t0, 3) + "-"
                                              + juce::String (note.lfos.front().t1, 3));

    for (auto* child : roll.getChildren())
        if (auto* panel = dynamic_cast<const RollPanelComponent*> (child))
            lines << "\nroll_panel_open " << panel->getName().replaceCharacter (' ', '_');

    // The "Tune from..." card over the roll: its buttons, and each row's note, ratio and the row it is tuned from
    for (auto* child : roll.getChildren())
        if (auto* card = dynamic_cast<TuneFromPanel*> (child); card != nullptr && card->isVisible())
        {
            const auto place = [&window, card] (juce::Rectangle<float> area)
            { return reportlines::areaIn (*card, window, area); };
            lines << "\nroll_tune_from apply at " << place (card->getApplyButtonBounds()) << " cancel at "
                  << place (card->getCancelButtonBounds());

            for (int i = 0; i < (int) card->getRows().size(); ++i)
                lines << "\nroll_tune_from_row " << i << " note=" << card->getRows()[(size_t) i].noteId
                      << " ratio=" << card->getRatioField (i).getText().replaceCharacter (' ', '_')
                      << " from=" << card->getFromBox (i).getSelectedId();
        }

    RollPanelsReportLines at (lines, window, roll);
    auto& panels = roll.getPanels();

    if (at.isOpen<RollAdjustTiming>())
    {
        const auto& a = panels.getAdjustTiming().getHitAreas();
        at.areas ("adjust_timing", { { "close", a.closeBox },
                                     { "apply", a.apply },
                                     { "cancel", a.cancel },
                                     { "minus", a.minus },
                                     { "plus", a.plus },
                                     { "field", a.field } });
        // The mode segments: Move by (0) and Move to (1)
        for (size_t i = 0; i < a.modes.size(); ++i)
            at.area ("adjust_timing", "mode" + juce::String ((int) i), a.modes[i]);
    }

    // The MPE mode shows whether or not the panel is open: its effect outlasts the panel
    {
        auto& mpe = panels.getMpeDefaults();
        lines << "\nroll_mpe_defaults mode="
              << (mpe.mpeDefaultMode() == RollMpeDefaults::Mode::manual ? "manual" : "auto");

        if (at.isOpen<RollMpeDefaults>())
        {
            const auto& a = mpe.getHitAreas();
            at.areas ("mpe_defaults",
                      { { "auto", a.autoSegment }, { "manual", a.manualSegment }, { "close", a.closeButton } });
        }
    }

    if (at.isOpen<RollCameraPanel>())
    {
        const auto& a = panels.getCameraPanel().getHitAreas();
        at.areas ("camera",
                  { { "close", a.closeBox }, { "right_click_follow", a.rightClickRow }, { "smooth", a.smoothTrack } });
    }

    {
        auto& playback = panels.getPlaybackSettings();
        lines << "\nroll_playback start_bar=" << juce::String (playback.playStartBar(), 2)
              << " loop_count=" << juce::String (playback.playLoopCount(), 2);

        if (at.isOpen<RollPlaybackSettings>())
        {
            const auto& a = playback.getHitAreas();
            at.areas ("playback", { { "close", a.closeBox },
                                    { "start_bar", a.startBarBox },
                                    { "loop_count", a.loopCountBox },
                                    { "cancel", a.cancel },
                                    { "apply", a.apply } });
        }
    }

    if (at.isOpen<RollStretchBpm>())
    {
        const auto& a = panels.getStretchBpm().getHitAreas();
        at.areas ("stretch_bpm", { { "close", a.closeBox },
                                   { "from", a.fromBox },
                                   { "to", a.toBox },
                                   { "cancel", a.cancel },
                                   { "stretch", a.stretch } });
    }

    if (at.isOpen<RollSetPitchPanel>())
    {
        const auto& a = panels.getSetPitchPanel().getHitAreas();
        at.areas ("set_pitch",
                  { { "close", a.closeBox }, { "field", a.field }, { "cancel", a.cancel }, { "apply", a.apply } });

        // The names it shows: the current pitch, and the label of the reference pitch's field
        if (a.currentText.isNotEmpty())
            lines << "\nroll_set_pitch_text " << a.currentText << " | " << a.referenceLabel;
    }

    if (at.isOpen<RollPreferences>())
    {
        const auto& a = panels.getPreferences().getLayout();
        at.area ("preferences", "close", a.closeGlyph);

        for (size_t i = 0; i < a.tabs.size(); ++i)
            at.area ("preferences", "tab" + juce::String ((int) i), a.tabs[i]);

        // The rows in view that write a setting, each choice of a row counted from 0 in its order
        std::map<juce::String, int> choices;

        for (const auto& element : a.elements)
            if (element.settingKey.isNotEmpty() && a.viewport.contains (element.area.getCentre()))
                at.area ("preferences", element.settingKey + "." + juce::String (choices[element.settingKey]++),
                         element.area);

        // The page shown, and the buttons in view by their text
        lines << "\nroll_prefs_page " << RollPreferences::currentPage();

        for (const auto& element : a.elements)
            if (element.settingKey.isEmpty() && element.label.isNotEmpty()
                && a.viewport.contains (element.area.getCentre()))
                at.area ("preferences", "button." + element.label.replace (" ", "_"), element.area);

        // The version line the window's footer shows
        if (a.versionLine.isNotEmpty())
            lines << "\nroll_prefs_version " << a.versionLine;
    }

    return lines;
}

} // namespace velmora::ui
