#pragma once

#include "model/ShapeFiles.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <functional>

/** The library folders, the thumbnails and the menu rows of the saved-shape library. */
namespace shapelib
{
/** The Documents folder's "Shapes" sub-folder, made when missing. */
juce::File getShapesFolder();

/** The Documents folder's "LFO Presets" sub-folder, made when missing. */
juce::File getLfoPresetsFolder();

/** A 56 x 22 picture of the curve (49 samples, unipolar curves spread over the same height), in the accent. */
juce::Image makeShapeThumbnail (const CurvePointList& points, bool range01);

/** Moves a saved file to the trash; when the trash refuses it, asks before deleting it for good. done runs once
    the file is gone or kept.
*/
void deleteSavedFile (const juce::File& file, std::function<void()> done);

/** One entry of a saved-shapes menu: a thumbnail, the name, and a delete cross at its right end. */
class SavedShapeRow : public juce::PopupMenu::CustomComponent
{
public:
    SavedShapeRow (juce::String name, juce::Image thumbnail, std::function<void()> onDelete);

    void mouseMove (const juce::MouseEvent&) override;
    void mouseExit (const juce::MouseEvent&) override;
    void mouseUp (const juce::MouseEvent&) override;
    void paint (juce::Graphics&) override;
    void getIdealSize (int& idealWidth, int& idealHeight) override;

    bool isOverDelete() const noexcept { return overDelete; }

private:
    int deleteZoneWidth() const noexcept { return std::min (getWidth(), 26); }

    juce::String name;
    juce::Image thumbnail;
    std::function<void()> onDelete;
    bool overDelete = false;
};
} // namespace shapelib
