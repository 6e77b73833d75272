// The window report's lines about the MIDI Settings dialog: the processor's bend ranges and playback offset, and
// the dialog's range chips, offset box, tabs and value entry card in the window's coordinates, of the open dialog
// or, while none is open, of one opened now (laid out as it first shows its MPE & PITCH tab, then MIDI OUT).

#include "ui/editor/report/EditorWindowReport.h"

#include "engine/notes/InstanceSettings.h"
#include "processor/plugin/sides/EditorSide.h"
#include "ui/editor/devices/MidiSettingsCommands.h"
#include "ui/editor/shell/VelmoraAudioProcessorEditor.h"
#include "ui/midi/RoutingDialog.h"
#include "ui/platform/HostVisibleArea.h"

#include "ui/UiNamespace.h"

namespace velmora::ui
{

namespace
{
/** Lays a dialog out as one paint does, without a screen. */
void midiEntryReportPaint (RoutingDialog& dialog)
{
    juce::Image image (juce::Image::ARGB, juce::jmax (1, dialog.getWidth()), juce::jmax (1, dialog.getHeight()), true);
    juce::Graphics g (image);
    dialog.paintEntireComponent (g, false);
}
} // namespace

juce::String writeMidiEntryReportLines (const VelmoraAudioProcessorEditor& editor, const juce::Component& window)
{
    auto& mutableEditor = const_cast<VelmoraAudioProcessorEditor&> (editor);
    const auto& settings = mutableEditor.getSide().getSettings();
    juce::String lines;
    lines << "\nmidi_values per_note=" << settings.mpePitchBendRange.load()
          << " global=" << settings.mpeManagerBendRange.load() << " wheel=" << settings.monoBendRange.load()
          << " mode=" << settings.midiOutputMode.load() << " offset=" << settings.playOffsetMs.load();

    auto& commands = mutableEditor.getMidiSettings();
    auto* open = commands.getMidiSettingsDialog();
    const juce::Component* areaOwner = open;
    std::unique_ptr<RoutingDialog> preview;

    if (open == nullptr)
    {
        // The dialog covers the editor: a fresh one with the editor's settings lays out where the real one will
        preview = std::make_unique<RoutingDialog>();
        commands.copyMidiSettingsInto (*preview);
        preview->showHostSection = ! mutableEditor.isStandaloneWrapper();
        preview->setBounds (editor.getLocalBounds());
        areaOwner = &editor;
    }

    auto& dialog = open != nullptr ? *open : *preview;
    const auto place = [&window, areaOwner] (RoutingDialog::Area area)
    { return platform::formatRectangleText (window.getLocalArea (areaOwner, area.toNearestInt())); };

    lines << "\nmidi_settings open=" << (open != nullptr ? 1 : 0) << " tab=" << dialog.activeTab
          << " entry=" << dialog.editKind << " text=" << (dialog.editText.isEmpty() ? "-" : dialog.editText);

    const auto tabAreas = [&]
    {
        juce::String tabs;

        for (auto& tab : dialog.getHitAreas().tabs)
            tabs << " " << place (tab);

        return tabs;
    };

    if (preview != nullptr)
    {
        // As the dialog first opens: the MPE & PITCH tab (drawn twice, as the panel settles on its height), then
        // MIDI OUT
        preview->activeTab = 0;
        midiEntryReportPaint (*preview);
        midiEntryReportPaint (*preview);
    }

    if (dialog.activeTab == 0)
    {
        for (int row = 0; row < 3; ++row)
        {
            lines << "\nmidi_settings_chips " << row;

            for (auto& chip : dialog.getHitAreas().chips[(size_t) row])
                lines << " " << place (chip);
        }
    }

    lines << "\nmidi_settings_tabs" << tabAreas();

    if (preview != nullptr)
    {
        preview->activeTab = 2;
        midiEntryReportPaint (*preview);
        midiEntryReportPaint (*preview);
    }

    if (dialog.activeTab == 2)
        lines << "\nmidi_settings_offset_box " << place (dialog.getHitAreas().offsetValue);

    lines << "\nmidi_settings_panel " << place (dialog.getHitAreas().panel);

    if (const auto& hits = dialog.getHitAreas(); ! hits.card.isEmpty())
        lines << "\nmidi_settings_card " << place (hits.card) << " apply " << place (hits.cardApply) << " cancel "
              << place (hits.cardCancel);

    return lines;
}

} // namespace velmora::ui
