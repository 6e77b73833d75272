/*
 * Runs the SAVED menu and carries the showing canvas's curve to and from ".vlwav" files. The menu
 * hands its pick to savedShapesMenuResult, which loads a saved row or opens a file chooser whose
 * answer ends in importWaveformFrom or exportWaveformTo. Menu and choosers answer later, so their
 * callbacks hold a SafePointer and do nothing once the window is gone.
 */
#include "ui/tools/LFODialog.h"

#include "ui/tools/shapes/ShapeLibraryUi.h"

#include "ui/UiNamespace.h"

namespace velmora::ui
{

void LFODialog::showSavedShapesMenu()
{
    juce::Component::SafePointer<LFODialog> safe (this);
    shapelib::showSavedShapesMenu (
        controls.savedButton, &controls.comboLook, "No saved shapes yet",
        { { importWaveformItem, "Import shape from file..." }, { exportWaveformItem, "Export current shape..." } },
        [safe]
        {
            if (safe != nullptr)
                safe->showSavedShapesMenu();
        },
        [safe] (int result, const std::vector<shapefiles::SavedShapeEntry>& entries)
        {
            if (safe != nullptr)
                safe->savedShapesMenuResult (result, entries);
        });
}

void LFODialog::savedShapesMenuResult (int itemId, const std::vector<shapefiles::SavedShapeEntry>& entries)
{
    juce::Component::SafePointer<LFODialog> safe (this);

    if (itemId == importWaveformItem)
    {
        // Kept in a member because launchAsync returns at once and the chooser has to live until
        // it answers.
        chooser = std::make_unique<juce::FileChooser> ("Import Waveform", shapelib::getLfoPresetsFolder(), "*.vlwav");
        chooser->launchAsync (juce::FileBrowserComponent::openMode | juce::FileBrowserComponent::canSelectFiles,
                              [safe] (const juce::FileChooser& fc)
                              {
                                  // A cancelled chooser answers with an empty File.
                                  if (safe != nullptr && fc.getResult() != juce::File())
                                      safe->importWaveformFrom (fc.getResult());
                              });
        return;
    }

    if (itemId == exportWaveformItem)
    {
        chooser = std::make_unique<juce::FileChooser> ("Export Waveform", shapelib::getLfoPresetsFolder(), "*.vlwav");
        chooser->launchAsync (juce::FileBrowserComponent::saveMode | juce::FileBrowserComponent::warnAboutOverwriting,
                              [safe] (const juce::FileChooser& fc)
                              {
                                  if (safe != nullptr && fc.getResult() != juce::File())
                                      safe->exportWaveformTo (fc.getResult());
                              });
        return;
    }

    // Row ids count from 1, so id 1 is entries[0]; a dismissed menu (0) falls through here.
    if (itemId >= 1 && itemId <= (int) entries.size())
        loadSavedShape (entries[(size_t) itemId - 1]);
}

bool LFODialog::importWaveformFrom (const juce::File& file)
{
    // Looked up when the chooser answers, so the page showing at that moment takes the curve.
    auto& canvas = currentCanvas();
    CurvePointList points;

    // Reads into a local list, which leaves the canvas as it was on failure.
    if (! shapefiles::loadWaveformFile (file, canvas.getSettings().valueMin, canvas.getSettings().valueMax, points))
        return false;

    canvas.setPoints (std::move (points));

    // The shape selection belongs to page 0, so an import on DEPTH or SPEED leaves it alone.
    if (state.page == 0)
        setSelectedShape (-1);

    updateReadouts();
    return true;
}

juce::Result LFODialog::exportWaveformTo (const juce::File& file)
{
    return shapefiles::saveWaveformFile (file, currentCanvas().points);
}

} // namespace velmora::ui
