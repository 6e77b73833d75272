#pragma once

#include "ui/roll/design/RollNoteTheme.h"

#include "ui/UiNamespace.h"

namespace velmora::ui
{

struct RollContext;
class RollNoteDesign;
class RollPlayheadPicture;

/**
    The theme as the roll last applied it: the note colours given to the notes that follow the theme, and the
    grid opacity the grid painters read.

    Works on a RollContext: a theme change recolours the document's store and repaints through the context's
    services. Message thread only.
*/
class RollThemeLook
{
public:
    explicit RollThemeLook (const RollContext& context) noexcept
        : ctx (context)
    {
    }

    /** Takes the theme's note colours the first time; afterwards, when they changed, applies them to the notes
        and repaints.
    */
    void computeThemeSignature();

    /** Takes the theme's note colours and gives them to every note that follows the theme (one without colours of
        its own, on the theme's design, or in one of the old colours); the note Design panel's colours, its
        picker and an active default look take them too, and the working copy refreshes.
    */
    void applyThemeToNotes (int oldBottomColour, int oldTopColour);

    /** Takes the grid opacity of the current theme (or the user's value for it) and clears the theme manager's
        changed flag.
    */
    void refreshThemeMetric();
    float getGridOpacity() const noexcept { return gridOpacity; }
    void setGridOpacity (float opacity) noexcept { gridOpacity = opacity; }

    /** The playhead look whose colour becomes the new theme's playhead colour at every theme change (null: none). */
    void setPlayheadLookTarget (RollPlayheadPicture* picture) noexcept { playheadLookTarget = picture; }

    /** The note Design panel and default look that follow the theme's note colours at every change (null: none). */
    void setNoteDesignTarget (RollNoteDesign* design) noexcept { noteDesignTarget = design; }

    /** The theme's note colours as last applied to the notes. */
    const RollNoteTheme& getNoteTheme() const noexcept { return noteTheme; }

private:
    const RollContext& ctx;
    RollNoteTheme noteTheme;
    float gridOpacity = 0.65f;
    RollPlayheadPicture* playheadLookTarget = nullptr;
    RollNoteDesign* noteDesignTarget = nullptr;

    JUCE_DECLARE_NON_COPYABLE (RollThemeLook)
};

} // namespace velmora::ui
