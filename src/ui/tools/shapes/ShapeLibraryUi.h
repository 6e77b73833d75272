#pragma once

#include "model/notes/curves/ShapeFiles.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <functional>
#include <utility>
#include <vector>

#include "ui/UiNamespace.h"

namespace velmora::ui
{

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
/** The saved-shapes menu of the listed entries: one row per entry (ids 1..n), or the disabled empty text, then the
    extra items after a separator. A row's delete cross calls onRowDelete with the row's file.
*/
juce::PopupMenu buildSavedShapesMenu (juce::LookAndFeel* look, const juce::String& emptyText,
                                      const std::vector<std::pair<int, juce::String>>& extraItems,
                                      const std::vector<shapefiles::SavedShapeEntry>& entries,
                                      std::function<void (const juce::File&)> onRowDelete);

/** Opens a saved-shapes menu at the anchor: one row per saved shape (ids 1..n), or the disabled empty text, then
    the extra items after a separator. A row's delete moves its file to the trash; when one ran while the menu was
    open, a posted call runs reopen (to show the list again) instead of onResult. Otherwise onResult gets the chosen
    id (0 when dismissed) and the listed entries. Both callbacks guard their owner's lifetime themselves.
*/
void showSavedShapesMenu (juce::Component& anchor, juce::LookAndFeel* look, const juce::String& emptyText,
                          const std::vector<std::pair<int, juce::String>>& extraItems, std::function<void()> reopen,
                          std::function<void (int, const std::vector<shapefiles::SavedShapeEntry>&)> onResult);
} // namespace shapelib

} // namespace velmora::ui
