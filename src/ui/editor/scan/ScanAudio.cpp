/*
 * Runs the Scan Audio card, from opening it to handing its result on. showScanAudio builds the
 * card's content, wires its callbacks and puts it in a modal that scanModal owns. A render goes to
 * the audio exporter, while a chosen or a dropped file ends in loadScanAudioFile, which opens the
 * roll's confirm card. The callbacks hold a safe pointer to the editor and look this object up
 * through it, instead of capturing it directly.
 */
#include "ui/editor/scan/ScanAudio.h"

#include "engine/analysis/spectral/ScanLayerList.h"
#include "processor/plugin/sides/EditorSide.h"
#include "ui/choosers/ChooserTable.h"
#include "ui/editor/files/AudioExporter.h"
#include "ui/editor/scan/ScanEntryComp.h"
#include "ui/editor/shell/HouseModal.h"
#include "ui/editor/shell/VelmoraAudioProcessorEditor.h"
#include "ui/editor/shell/WindowChrome.h"
#include "ui/roll/canvas/PianoRollEditor.h"
#include "ui/roll/playback/RollLoop.h"
#include "ui/roll/scan/RollScan.h"
#include "ui/roll/scan/RollScanConfirm.h"

#include "ui/UiNamespace.h"

namespace velmora::ui
{

namespace
{
/** A song length at or above this many beats is unbounded (the roll reports 999999 for one). */
constexpr double scanAudioUnboundedBeats = 100000.0;

using ScanSafeEditor = juce::Component::SafePointer<VelmoraAudioProcessorEditor>;
} // namespace

ScanAudio::ScanAudio (VelmoraAudioProcessorEditor& owner)
    : editor (owner)
{
}

ScanAudio::~ScanAudio() = default;

// The pointer is borrowed from the open card and is valid only as long as that card; it is null
// when no card is open.
ScanEntryComp* ScanAudio::getScanEntry() const noexcept
{
    return scanModal != nullptr ? dynamic_cast<ScanEntryComp*> (scanModal->getContent()) : nullptr;
}

// The card's own callbacks end up here, so deleting it at once would destroy the object whose
// handler is still running.
void ScanAudio::closeScanCard() { removeOwnedChildAndDeleteLater (editor, scanModal); }

void ScanAudio::layoutScanCard (juce::Rectangle<int> area)
{
    if (scanModal != nullptr)
        scanModal->setBounds (area);
}

// Static, so that callbacks holding only the editor can use it. It returns silently when the roll
// has no scan layers, the file is empty or the scan refuses it.
void ScanAudio::loadScanAudioFile (VelmoraAudioProcessorEditor& e, const juce::File& file)
{
    auto& roll = e.getPianoRoll();

    // A folder changes nothing; a file on a mount that does not answer is not waited for
    if (roll.getTools().getScan().getScanLayers() == nullptr || file == juce::File()
        || ! roll.getTools().getScan().isScannableFile (file))
        return;

    roll.getPanels().getScanConfirm().openScanConfirm (file.getFullPathName());
    roll.repaint();
}

// The checks and the page switch come first, then the content with its callbacks, and the modal
// last.
void ScanAudio::showScanAudio()
{
    auto& exporter = editor.getAudioExporter();
    // A reference, because the card receives pointers into these options and writes the user's
    // choices straight to them; the render later reads the same object.
    auto& options = exporter.getAudioExport().options;

    // Returns before anything is touched, so the current page and a card already open stay as they
    // are.
    if (exporter.getAudioExport().running)
    {
        editor.getServices().showToast ("A render is already running", "Wait for it to finish or cancel it");
        return;
    }

    editor.showPianoRollPage();

    const bool canRender = exporter.isInstrumentReady();
    // A song of 64 beats offers the loop; the roll's 999999 does not.
    const bool loopAvailable =
        editor.getPianoRoll().getCommands().getLoop().getEffectiveSongLengthBeats() < scanAudioUnboundedBeats;
    const bool hasLayers = ! editor.getSide().getScanLayers().getLayers().empty();

    // The options outlive the card, so a range picked on an earlier opening could still be set
    // when the loop is no longer available.
    if (! loopAvailable)
        options.scanRange = 0;

    auto entry =
        std::make_unique<ScanEntryComp> (canRender, loopAvailable, hasLayers, &options.scanRange, &options.scanAddAs);
    const ScanSafeEditor safe (&editor);

    entry->onRender = [safe]
    {
        if (safe == nullptr)
            return;

        // Closing only schedules the deletion, so the captured pointer, which lives inside the
        // card, can still be used on the next line.
        safe->getScanAudio().closeScanCard();
        safe->getAudioExporter().startAudioExportRender (true);
    };
    entry->onLoadFile = [safe]
    {
        if (safe == nullptr)
            return;

        safe->getScanAudio().closeScanCard();
        safe->getScanAudio().launchScanAudioChooser();
    };
    entry->onFileDropped = [safe] (const juce::File& file)
    {
        if (safe == nullptr)
            return;

        safe->getScanAudio().closeScanCard();
        loadScanAudioFile (*safe, file);
    };

    // The card takes the slot: one opened before it goes
    closeScanCard();
    // The callbacks are set before this point because the move leaves entry empty.
    scanModal = std::make_unique<HouseModal> ("Scan Audio", std::move (entry), "Close");
    scanModal->onDismiss = [safe]
    {
        if (safe != nullptr)
            safe->getScanAudio().closeScanCard();
    };

    // The card becomes a child of the editor first, so its bounds are in the editor's coordinates
    // and toFront raises it above the other children and gives it the keyboard focus.
    editor.addAndMakeVisible (*scanModal);
    scanModal->setBounds (editor.getLocalBounds());
    scanModal->toFront (true);
}

void ScanAudio::launchScanAudioChooser()
{
    const ScanSafeEditor safe (&editor);

    // The answer can come after the editor has closed, hence the safe pointer in the callback.
    editor.getServices().launchChooser (getChooserRequest (ChooserKind::scanAudio),
                                        [safe] (const juce::File& file)
                                        {
                                            // A cancelled chooser or a folder changes nothing
                                            if (safe != nullptr && file != juce::File())
                                                loadScanAudioFile (*safe, file);
                                        });
}

} // namespace velmora::ui
