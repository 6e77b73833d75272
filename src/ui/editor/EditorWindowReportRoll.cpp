// The window report's lines about the roll's small panels: the Layers card's ghost pattern rows, the Note Design
// card's Global pitch range, the STATES panel's rows with their note miniatures, the Stamp tool's side panel with
// its tabs, stamp cards and audition key chip, and the custom chord card with its keys.

#include "ui/editor/EditorWindowReport.h"

#include <algorithm>

#include "ui/editor/VelmoraAudioProcessorEditor.h"
#include "ui/platform/GamepadManager.h"
#include "ui/platform/HostVisibleArea.h"
#include "ui/roll/PianoRollEditor.h"
#include "ui/roll/RollChordTool.h"
#include "ui/roll/RollGamepadCursor.h"
#include "ui/roll/RollLayersPanel.h"
#include "ui/roll/RollNoteDesign.h"
#include "ui/roll/RollNoteDesignPresses.h"
#include "ui/roll/RollPreferences.h"
#include "ui/roll/RollStates.h"
#include "ui/roll/stamp/RollChordAudition.h"
#include "ui/roll/stamp/RollCustomChordCard.h"
#include "ui/roll/stamp/RollStampBrowser.h"
#include "ui/roll/stamp/RollStampPanel.h"
#include "ui/tools/stamps/SavedStamp.h"
#include "ui/tools/stamps/StampLibrary.h"

#include "ui/UiNamespace.h"

namespace velmora::ui
{

juce::String writeRollPanelReportLines (const VelmoraAudioProcessorEditor& editor, const juce::Component& window)
{
    auto& roll = const_cast<VelmoraAudioProcessorEditor&> (editor).getPianoRoll();
    juce::String lines;

    if (! roll.isShowing() || roll.getTopLevelComponent() != &window)
        return lines;

    const auto onWindow = [&window, &roll] (juce::Rectangle<float> area)
    { return platform::formatRectangleText (window.getLocalArea (&roll, area.toNearestInt())); };

    // The game controller: whether it polls, the open controller and the "Game Controller" switch's last line
    {
        const auto& pad = GamepadManager::getInstance();
        const auto* cursor = roll.findGamepadCursor();
        lines << "\nroll_gamepad running=" << (pad.isRunning() ? 1 : 0)
              << " connected=" << (pad.getState().connected ? 1 : 0)
              << " crosshair=" << (cursor != nullptr && cursor->padCursor.active ? 1 : 0) << " message "
              << (pad.getSwitchMessage().isEmpty() ? juce::String ("-") : pad.getSwitchMessage());

        // The "Game Controller" switch's row while User Preferences shows it inside its scrolled page
        if (auto& prefs = roll.getPreferences(); prefs.isOpen())
        {
            const auto& layout = prefs.getLayout();

            for (const auto& element : layout.elements)
                if (element.settingKey == "gamepadEnabled" && layout.viewport.contains (element.area.getCentre()))
                    lines << "\nroll_prefs_row gamepadEnabled at " << onWindow (element.area);
        }
    }

    // The Layers card's pattern rows while it is open: each ghost pattern's colour chip
    if (auto& layers = roll.getLayersPanel(); layers.isOpen())
        for (const auto& hit : layers.getAreas().patternSwatches)
            lines << "\nroll_layers_pattern " << hit.patternId << " swatch " << onWindow (hit.area);

    // The open Note Design card's Global pitch range: its mapping, both bounds and the MIN and MAX chips
    if (const auto& st = roll.getNoteDesign().getState(); st.designPanelOpen)
    {
        const auto& hits = roll.getNoteDesignPresses().getHits();
        lines << "\nroll_design_range global=" << (st.exprPitchGlobal ? 1 : 0) << " hz=" << (st.exprPitchHz ? 1 : 0)
              << " min=" << juce::String (st.exprPitchMin, 3) << " max=" << juce::String (st.exprPitchMax, 3)
              << " min_chip " << onWindow (hits.pitchLow) << " max_chip " << onWindow (hits.pitchHigh);
    }

    // The STATES panel's rows while it shows: each state's row and the miniature of its notes
    for (const auto& row : roll.getStates().getHits().rows)
        lines << "\nroll_state_row " << row.stateId << " box " << onWindow (row.bounds) << " thumbnail "
              << onWindow (row.thumbnail);

    // The Stamp tool's side panel while it shows: its tab, form and the chord chosen, then each chip of its Chords tab
    if (const auto& stamp = roll.getStampPanel(); ! stamp.stampPanelBounds.isEmpty())
    {
        const auto& chords = roll.getChordTool();
        const auto& areas = stamp.getLayout();
        lines << "\nroll_stamp_panel tab=" << stamp.stampPanelTab << " collapsed=" << (areas.collapsed ? 1 : 0)
              << " family=" << chords.chordFamilyIndex << " type=" << chords.chordTypeIndex
              << " inversion=" << chords.chordInversion
              << " chord=" << juce::String (chords.getSelectedChordType().name).replace (" ", "_") << " box "
              << onWindow (stamp.stampPanelBounds);

        for (const auto& chip : areas.chips)
            lines << "\nroll_stamp_chip " << (int) chip.kind << " " << chip.value << " " << (chip.chosen ? 1 : 0) << " "
                  << chip.text.replace (" ", "_") << " at " << onWindow (chip.bounds);

        // The panel's two tabs (absent on the compact bar), then on the Stamps tab each card of the visible list:
        // its place in the shown list, whether it is the chosen stamp, its name and its rectangle
        if (! areas.collapsed)
            lines << "\nroll_stamp_tab 0 " << (stamp.stampPanelTab == 0 ? 1 : 0) << " Chords at "
                  << onWindow (areas.chordsTab) << "\nroll_stamp_tab 1 " << (stamp.stampPanelTab == 1 ? 1 : 0)
                  << " Stamps at " << onWindow (areas.stampsTabBox);

        if (areas.stampsTab && ! areas.collapsed)
        {
            auto& browser = roll.getStampBrowser();
            const auto& cards = browser.getLayout();
            const auto& library = StampLibrary::getInstance();
            const auto visible =
                juce::Rectangle<float> (cards.list.getX(), cards.listTop, cards.list.getWidth(), cards.viewHeight);

            for (int n = 0; n < (int) cards.shown.size(); ++n)
            {
                const auto box = cards.cardBox (n, browser.stampScroll).getIntersection (visible);
                const auto* saved = library.getStamp (cards.shown[(size_t) n]);

                if (saved == nullptr || box.isEmpty())
                    continue;

                const bool chosen = saved->file != juce::File() && saved->file == browser.stampPanelSelection;
                lines << "\nroll_stamp_card " << n << " " << (chosen ? 1 : 0) << " " << saved->name.replace (" ", "_")
                      << " at " << onWindow (box);
            }
        }

        // The audition key chip ("capturing=1" while it waits for a key) and its Reset chip, shown beside a key the
        // user chose
        if (! areas.keyChip.isEmpty())
        {
            const auto& audition = roll.getChordAudition();
            lines << "\nroll_stamp_key capturing=" << (audition.auditionKeyCapturing ? 1 : 0) << " chip "
                  << onWindow (areas.keyChip);

            if (! areas.resetChip.isEmpty())
                lines << " reset " << onWindow (areas.resetChip);
        }
    }

    // The open Create / Edit Custom Chord card: the chord being edited (-1: a new one), the intervals chosen, its
    // name field and buttons, then each key of its keyboard with its interval and whether it is lit
    if (roll.isCustomChordDialogOpen())
    {
        const auto& card = roll.getCustomChordCard();
        juce::StringArray intervals;

        for (const int interval : card.customChordDraftIntervals)
            intervals.add (juce::String (interval));

        lines << "\nroll_custom_chord_card edit=" << card.customChordEditIndex
              << " intervals=" << intervals.joinIntoString (",") << " name " << onWindow (card.nameFieldRect())
              << " cancel " << onWindow (card.cancelRect()) << " save " << onWindow (card.saveRect());

        const auto& chosen = card.customChordDraftIntervals;

        for (int interval = 0; interval <= 24; ++interval)
        {
            const bool lit = std::find (chosen.begin(), chosen.end(), interval) != chosen.end();
            lines << "\nroll_custom_chord_key " << interval << " " << (lit ? 1 : 0) << " at "
                  << onWindow (card.keyRect (interval));
        }
    }

    return lines;
}

} // namespace velmora::ui
