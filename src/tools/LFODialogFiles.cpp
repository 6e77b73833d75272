/*
 * Offers the saved shapes in a popup menu and moves curves between the current canvas and waveform
 * files. The menu, the file choosers and the reopening after a deletion are asynchronous, so their
 * callbacks hold a SafePointer and do nothing once the dialog is gone. showSavedShapesMenu hands
 * its result to savedShapesMenuResult, which loads a shape, opens a chooser or shows the menu
 * again.
 */
#include "LFODialog.h"

#include "tools/shapes/ShapeLibraryUi.h"

#include <memory>

void LFODialog::showSavedShapesMenu()
{
    juce::PopupMenu menu;
    menu.setLookAndFeel (&comboLook);
    const auto entries = shapefiles::listSavedShapes (shapelib::getShapesFolder());
    // Shared by the row callbacks and the menu callback, which run after this function has
    // returned.
    auto rowDeleted = std::make_shared<bool> (false);

    if (entries.empty())
        menu.addItem (-1, "No saved shapes yet", false);

    for (size_t i = 0; i < entries.size(); ++i)
    {
        const auto file = entries[i].file;
        auto row = std::make_unique<shapelib::SavedShapeRow> (
            entries[i].name, shapelib::makeShapeThumbnail (entries[i].points, entries[i].range01),
            [file, rowDeleted]
            {
                *rowDeleted = true;
                shapelib::deleteSavedFile (file, {});
            });
        // Ids start at 1 because a popup menu reports 0 when it is dismissed; id 1 stands for
        // entries[0].
        menu.addCustomItem ((int) i + 1, std::move (row), nullptr, entries[i].name);
    }

    menu.addSeparator();
    menu.addItem (importWaveformItem, "Import shape from file...");
    menu.addItem (exportWaveformItem, "Export current shape...");

    juce::Component::SafePointer<LFODialog> safe (this);
    // entries is captured by copy, so an id still selects the shape that was listed, even if the
    // folder has changed since.
    menu.showMenuAsync (juce::PopupMenu::Options().withTargetComponent (&savedButton),
                        [safe, entries, rowDeleted] (int result)
                        {
                            if (safe != nullptr)
                                safe->savedShapesMenuResult (result, entries, *rowDeleted);
                        });
}

void LFODialog::savedShapesMenuResult (int itemId, const std::vector<shapefiles::SavedShapeEntry>& entries,
                                       bool rowDeleted)
{
    // Tested before the id, so a deletion is never taken as the choice of a shape. The menu opens
    // again from a later message, with the folder listed afresh.
    if (rowDeleted)
    {
        juce::Component::SafePointer<LFODialog> safe (this);
        juce::MessageManager::callAsync (
            [safe]
            {
                if (safe != nullptr)
                    safe->showSavedShapesMenu();
            });
        return;
    }

    juce::Component::SafePointer<LFODialog> safe (this);

    if (itemId == importWaveformItem)
    {
        // Held in a member because a FileChooser must stay alive while its asynchronous dialog is
        // open. A cancelled dialog yields an empty File.
        chooser = std::make_unique<juce::FileChooser> ("Import Waveform", shapelib::getLfoPresetsFolder(), "*.vlwav");
        chooser->launchAsync (juce::FileBrowserComponent::openMode | juce::FileBrowserComponent::canSelectFiles,
                              [safe] (const juce::FileChooser& fc)
                              {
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

    if (itemId >= 1 && itemId <= (int) entries.size())
        loadSavedShape (entries[(size_t) itemId - 1]);
}

bool LFODialog::importWaveformFrom (const juce::File& file)
{
    auto& canvas = currentCanvas();
    CurvePointList points;

    // Loads into a local list, so a failed load leaves the canvas unchanged.
    if (! shapefiles::loadWaveformFile (file, canvas.valueMin, canvas.valueMax, points))
        return false;

    canvas.setPoints (std::move (points));

    if (page == 0)
        setSelectedShape (-1);

    updateReadouts();
    return true;
}

juce::Result LFODialog::exportWaveformTo (const juce::File& file)
{
    // Only the points are passed on, not the canvas's value range.
    return shapefiles::saveWaveformFile (file, currentCanvas().points);
}
