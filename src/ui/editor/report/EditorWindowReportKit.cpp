// The window report's lines about the built-in kit: what the kit holds, what its panel told the user last and the
// card open over the panel.

#include "ui/editor/report/EditorWindowReport.h"

#include "engine/instruments/sampler/KitPlayer.h"
#include "ui/editor/pages/SoundPage.h"
#include "ui/editor/shell/VelmoraAudioProcessorEditor.h"
#include "ui/instruments/BuiltInKitPanel.h"
#include "ui/widgets/ConfirmDialog.h"

#include "ui/UiNamespace.h"

namespace velmora::ui
{

juce::String writeKitReportLines (const VelmoraAudioProcessorEditor& editor)
{
    auto& panel = const_cast<VelmoraAudioProcessorEditor&> (editor).getSoundPage().builtInKitPanel;
    const auto* kit = panel.getKit();
    juce::String lines;

    if (kit == nullptr)
        return lines;

    lines << "\nkit_pads name=" << kit->getKitName().quoted() << " file=" << kit->getKitFilePath().quoted()
          << " loaded=" << kit->countLoadedPads() << " missing=" << kit->countMissingSamples()
          << " slices=" << kit->getSliceCount() << " unsaved=" << (kit->hasUnsavedChanges() ? 1 : 0);

    // The pads sounding as the audio thread's last block left them (a pad held down, a hit ringing out)
    juce::StringArray sounding;

    for (int pad = 0; pad < KitPlayer::numPads; ++pad)
        if (kit->isPadActive (pad))
            sounding.add (juce::String (pad + 1));

    lines << "\nkit_sounding pads=" << (sounding.isEmpty() ? juce::String ("-") : sounding.joinIntoString (","));

    auto& dialogs = panel.getDialogs();

    for (const auto& shown : dialogs.getRecentStatuses())
        lines << "\nkit_status_shown " << shown;

    if (const auto* card = dialogs.getOverlay(); card != nullptr)
        lines << "\nkit_dialog " << card->getTitle();

    return lines;
}

} // namespace velmora::ui
