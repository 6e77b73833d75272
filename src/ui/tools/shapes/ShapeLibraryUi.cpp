/*
 * Serves the saved-shape library: it finds its folders, draws the thumbnails, and builds and runs
 * the popup menu of saved curves. showSavedShapesMenu lists the entries, buildSavedShapesMenu
 * turns each into a SavedShapeRow, and the menu's result comes back asynchronously. A click on a
 * row's cross runs its delete callback first and then closes the menu, so a flag shared by the two
 * callbacks tells the result handler whether to reopen the list or pass on a choice.
 */
#include "ui/tools/shapes/ShapeLibraryUi.h"

#include "engine/settings/AppFolders.h"
#include "engine/settings/ThemeManager.h"
#include "model/notes/curves/CurveEval.h"
#include "model/platform/Trash.h"
#include "ui/widgets/Fonts.h"

#include <memory>

#include "ui/UiNamespace.h"

namespace velmora::ui
{

namespace shapelib
{
namespace
{
juce::File documentsSubFolder (const char* name)
{
    // The outcome of createDirectory isn't checked, so the caller can get a folder that doesn't
    // exist when it couldn't be made. For a folder already there the call changes nothing.
    const auto folder = getUserDocumentsFolder().getChildFile (name);
    folder.createDirectory();
    return folder;
}
} // namespace

juce::File getShapesFolder() { return documentsSubFolder ("Shapes"); }

juce::File getLfoPresetsFolder() { return documentsSubFolder ("LFO Presets"); }

juce::Image makeShapeThumbnail (const CurvePointList& points, bool range01)
{
    juce::Image image (juce::Image::ARGB, 56, 22, true);
    juce::Graphics g (image);
    juce::Path path;

    for (int i = 0; i <= 48; ++i)
    {
        const double t = i / 48.0;
        double v = evaluatePointCurve (points, t);

        // Stretches 0..1 onto the -1..1 the drawing below expects: 0.25 becomes -0.5.
        if (range01)
            v = 2.0 * v - 1.0;

        // Leaves 2 pixels free on each side for the stroke: t runs from x 2 to x 54, and values 1
        // and -1 land at y 2 and y 20. The clamp holds a curve that overshoots inside the picture.
        const juce::Point<float> p ((float) (52.0 * t + 2.0), (float) (11.0 - 9.0 * juce::jlimit (-1.0, 1.0, v)));

        if (i == 0)
            path.startNewSubPath (p);
        else
            path.lineTo (p);
    }

    g.setColour (juce::Colour (getThemeManager().getAccentColour()));
    g.strokePath (path, juce::PathStrokeType (1.6f));
    return image;
}

void deleteSavedFile (const juce::File& file, std::function<void()> done)
{
    // A file that is already gone counts as deleted, so the question below comes up only when the
    // file is still there after the trash refused it.
    if (trash::moveToTrash (file) || ! file.exists())
    {
        if (done)
            done();

        return;
    }

    auto options = juce::MessageBoxOptions()
                       .withIconType (juce::MessageBoxIconType::WarningIcon)
                       .withTitle ("Delete for good?")
                       .withMessage ("\"" + file.getFileName()
                                     + "\" can't be moved to the trash. Delete it for good? This can't be undone.")
                       .withButton ("Delete")
                       .withButton ("Keep");

    // The box answers after this function has returned, so file and done are captured by value.
    juce::AlertWindow::showAsync (options,
                                  [file, done] (int result)
                                  {
                                      // Result 1 is the first button, Delete; any other answer
                                      // keeps the file. done runs either way.
                                      if (result == 1)
                                          file.deleteFile();

                                      if (done)
                                          done();
                                  });
}

//==============================================================================
SavedShapeRow::SavedShapeRow (juce::String nameIn, juce::Image thumbnailIn, std::function<void()> onDeleteIn)
    : juce::PopupMenu::CustomComponent (false)
    , name (std::move (nameIn))
    , thumbnail (std::move (thumbnailIn))
    , onDelete (std::move (onDeleteIn))
{
}

void SavedShapeRow::getIdealSize (int& idealWidth, int& idealHeight)
{
    idealWidth = 214;
    idealHeight = 24;
}

void SavedShapeRow::mouseMove (const juce::MouseEvent& e)
{
    // The last 26 pixels are the delete zone, so on a row 214 wide it starts at x 188. The row
    // repaints only when the pointer crosses that edge.
    const bool over = e.x >= getWidth() - deleteZoneWidth() && getLocalBounds().contains (e.getPosition());

    if (over != overDelete)
    {
        overDelete = over;
        repaint();
    }
}

void SavedShapeRow::mouseExit (const juce::MouseEvent&)
{
    overDelete = false;
    repaint();
}

void SavedShapeRow::mouseUp (const juce::MouseEvent& e)
{
    const auto zone = getLocalBounds().removeFromRight (deleteZoneWidth());

    if (zone.contains (e.getPosition()) && onDelete)
        onDelete();

    // The base class was told not to trigger on its own, so the row closes the menu itself. It
    // does so after onDelete, which lets the menu's result handler see that a delete took place.
    triggerMenuItem();
}

void SavedShapeRow::paint (juce::Graphics& g)
{
    const int w = getWidth(), h = getHeight();
    const bool lit = isItemHighlighted() || isMouseOver();

    if (lit)
    {
        g.setColour (juce::Colour (0x22ffffff));
        g.fillRoundedRectangle (1.0f, 1.0f, (float) std::max (w - 2, 0), (float) std::max (h - 2, 0), 3.0f);
    }

    if (thumbnail.isValid())
        g.drawImageWithin (thumbnail, 5, 1, 56, h - 2, juce::RectanglePlacement::centred);

    g.setFont (makeUiFont (12.0f));
    g.setColour (lit ? juce::Colours::white : juce::Colour (0xffcbd5e1));
    // The text starts 7 pixels after the thumbnail. At a width of 214 it gets 116 pixels and ends
    // at 184, just short of the delete zone; the minimum of 10 keeps the width positive on a very
    // narrow row.
    g.drawText (name, 68, 0, std::max (w - deleteZoneWidth() - 72, 10), h, juce::Justification::centredLeft, true);

    if (lit)
    {
        // On a 214 x 24 row the cross spans x 197 to 205 and y 9 to 15.
        const float x0 = (float) (w - deleteZoneWidth() + 9);
        const float dx = (float) std::max (deleteZoneWidth() - 18, 0);
        const float dy = (float) std::max (h - 18, 0);
        g.setColour (juce::Colour (overDelete ? 0xfff87171 : 0xff64748b));
        g.drawLine (x0, 9.0f, x0 + dx, 9.0f + dy, 1.4f);
        g.drawLine (x0, 9.0f + dy, x0 + dx, 9.0f, 1.4f);
    }
}
juce::PopupMenu buildSavedShapesMenu (juce::LookAndFeel* look, const juce::String& emptyText,
                                      const std::vector<std::pair<int, juce::String>>& extraItems,
                                      const std::vector<shapefiles::SavedShapeEntry>& entries,
                                      std::function<void (const juce::File&)> onRowDelete)
{
    juce::PopupMenu menu;
    menu.setLookAndFeel (look);

    if (entries.empty())
        menu.addItem (-1, emptyText, false);

    for (size_t i = 0; i < entries.size(); ++i)
    {
        const auto file = entries[i].file;
        auto row = std::make_unique<SavedShapeRow> (entries[i].name,
                                                    makeShapeThumbnail (entries[i].points, entries[i].range01),
                                                    [file, onRowDelete]
                                                    {
                                                        if (onRowDelete)
                                                            onRowDelete (file);
                                                    });
        // Ids start at 1 because a dismissed menu reports 0, so entry i comes back as i + 1. The
        // ids in extraItems have to stay clear of 1..n to be told apart.
        menu.addCustomItem ((int) i + 1, std::move (row), nullptr, entries[i].name);
    }

    if (! extraItems.empty())
        menu.addSeparator();
    for (const auto& [id, text] : extraItems)
        menu.addItem (id, text);

    return menu;
}

void showSavedShapesMenu (juce::Component& anchor, juce::LookAndFeel* look, const juce::String& emptyText,
                          const std::vector<std::pair<int, juce::String>>& extraItems, std::function<void()> reopen,
                          std::function<void (int, const std::vector<shapefiles::SavedShapeEntry>&)> onResult)
{
    // The result handler keeps its own copy of this list, so a chosen id still matches the row
    // that was shown even if the folder changes while the menu is open.
    const auto entries = shapefiles::listSavedShapes (getShapesFolder());
    // Shared ownership is needed because both callbacks outlive this function: the row's one sets
    // the flag and the result handler reads it.
    auto rowDeleted = std::make_shared<bool> (false);
    auto menu = buildSavedShapesMenu (look, emptyText, extraItems, entries,
                                      [rowDeleted] (const juce::File& file)
                                      {
                                          *rowDeleted = true;
                                          deleteSavedFile (file, {});
                                      });

    menu.showMenuAsync (juce::PopupMenu::Options().withTargetComponent (&anchor),
                        [reopen = std::move (reopen), onResult = std::move (onResult), entries, rowDeleted] (int result)
                        {
                            if (*rowDeleted)
                            {
                                // Posted rather than called, so the new menu opens only after this
                                // handler has returned.
                                if (reopen)
                                    juce::MessageManager::callAsync (reopen);
                                return;
                            }
                            if (onResult)
                                onResult (result, entries);
                        });
}
} // namespace shapelib

} // namespace velmora::ui
