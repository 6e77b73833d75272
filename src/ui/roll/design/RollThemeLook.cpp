/*
 * Carries a theme change into the notes, the Design panel and default look, the playhead and the
 * grid opacity. computeThemeSignature compares the theme's colour stops with those in noteTheme
 * and, when they differ, hands the old colours to applyThemeToNotes. That method records the new
 * colours, recolours the store's following notes, updates the two optional targets and ends by
 * refreshing the working copy. refreshThemeMetric works separately and settles the opacity the
 * grid is drawn with.
 */
#include "ui/roll/design/RollThemeLook.h"

#include "ui/roll/canvas/RollCanvasServices.h"
#include "ui/roll/canvas/RollContext.h"
#include "ui/roll/design/RollNoteDesign.h"
#include "ui/roll/document/RollWorkingCopy.h"
#include "ui/roll/paint/RollPlayheadPicture.h"

#include "engine/settings/AppSettings.h"
#include "engine/settings/ThemeManager.h"
#include "model/notes/sequence/NoteEdits.h"
#include "model/notes/text/NumberText.h"

#include <cmath>

#include "ui/UiNamespace.h"

namespace velmora::ui
{

namespace
{
/** Gives a note a design's colours: one stop colours the whole note, two set its top and bottom, three or more
    become its gradient (sorted, the ends setting top and bottom). No stops: nothing.
*/
void applyDesignColoursToNote (NoteSequence& store, int noteId, const ColourStopList& stops)
{
    if (stops.size() >= 3)
        NoteEdits::setNoteColourStops (store, noteId, stops);
    else if (stops.size() == 2)
        NoteEdits::setNoteColours (store, noteId, stops.front().colour, stops.back().colour);
    else if (stops.size() == 1)
        NoteEdits::setNoteColours (store, noteId, stops.front().colour, stops.front().colour);
}
} // namespace

//==============================================================================
void RollThemeLook::computeThemeSignature()
{
    const auto& theme = getThemeManager().getCurrentTheme();
    const auto stops = theme.getNoteColour();

    // The first reading only records the colours, as there are no earlier ones to recognise on the
    // notes.
    if (noteTheme.getSignature().isEmpty())
    {
        noteTheme.take (stops, theme.note);
        return;
    }

    if (RollNoteTheme::signatureOf (stops) != noteTheme.getSignature())
    {
        // The old colours travel as arguments because applyThemeToNotes overwrites noteTheme
        // before it looks at the notes.
        applyThemeToNotes ((int) noteTheme.getBottom(), (int) noteTheme.getTop());
        ctx.services.repaintCanvas();
    }
}

void RollThemeLook::applyThemeToNotes (int oldBottomColour, int oldTopColour)
{
    const auto& theme = getThemeManager().getCurrentTheme();
    const auto stops = theme.getNoteColour();

    // Recorded even when no store is present, so the next signature comparison starts from this
    // theme.
    noteTheme.take (stops, theme.note);

    if (auto* store = ctx.document.getStore(); store != nullptr)
    {
        const auto oldBottom = (std::uint32_t) oldBottomColour;
        const auto oldTop = (std::uint32_t) oldTopColour;
        // The loop walks a copy because the setters change the store's own notes meanwhile.
        const auto copies = store->copyNotes();
        NoteSequence::ScopedBatch batch (*store);

        for (const auto& n : copies)
        {
            // Either end matching either old colour is enough, so a note coloured by hand with
            // just one of them is recoloured too.
            const bool follows = ! n.customColours || n.designDefault || n.colourTop == oldBottom
                                 || n.colourTop == oldTop || n.colourBottom == oldBottom || n.colourBottom == oldTop;

            // Without stops the notes keep their colours, while the panel and default look below
            // still take the theme's single note colour.
            if (! follows || stops.empty())
                continue;

            applyDesignColoursToNote (*store, n.id, stops);

            // The setters clear the flag; it marks the note as following the theme
            NoteSequence::ScopedLock lock (store->getMutex());

            // n is only a copy, so the flag has to be set on the store's note, looked up again
            // under the lock.
            if (auto* live = store->findNoteLocked (n.id))
            {
                live->designDefault = true;
                store->publish();
            }
        }
    }

    // The Design panel's two colours and its picker, and an active default look, take the theme's note colours
    if (noteDesignTarget != nullptr)
    {
        const auto top = noteTheme.getTop(), bottom = noteTheme.getBottom();
        auto& design = noteDesignTarget->getDefaultDesign();

        if (design.designActive)
        {
            design.designColourTop = top;
            design.designColourBottom = bottom;
            // Two stops or fewer are described by top and bottom alone, so the gradient list stays
            // empty for them.
            design.designColourStops = stops.size() >= 3 ? stops : ColourStopList();
            // One stop equal to the note colour gives false; three stops give true even when both
            // ends are equal.
            design.designTwoColour = ! (top == bottom && stops.size() < 3);
        }

        auto& panel = noteDesignTarget->getState();
        panel.designTopColour = top;
        panel.designBottomColour = bottom;
        noteDesignTarget->setPickerFromColour (top);
    }

    // The document's playhead colour takes the new theme's; its opacity and size stay
    if (playheadLookTarget != nullptr)
    {
        auto look = playheadLookTarget->getLook();
        look.colour = getThemeManager().getPlayheadColour();
        playheadLookTarget->setLook (look);
    }

    ctx.document.syncNotesFromStore();
}

//==============================================================================
void RollThemeLook::refreshThemeMetric()
{
    auto& themes = getThemeManager();
    const auto& theme = themes.getCurrentTheme();
    const bool light = juce::Colour (theme.bg).getBrightness() > 0.5f;
    float opacity = light ? theme.gridOpacityLight : theme.gridOpacityDark;

    const auto overrides = getAppSettings().getValue ("themeGridOpacity");

    // The user's values are keyed by theme name. An entry that is not a number leaves the theme's
    // own opacity in place.
    if (auto* map = overrides.getDynamicObject())
        if (const auto name = themes.getCurrentThemeName(); map->hasProperty (name))
            if (const auto& value = map->getProperty (name); value.isDouble() || value.isInt() || value.isInt64())
                opacity = narrowToFloat ((double) value, 0.0f, 1.0f, opacity);

    // A NaN or infinite opacity is dropped and the previous grid opacity stays.
    if (std::isfinite (opacity))
        gridOpacity = juce::jlimit (0.0f, 1.0f, opacity);

    themes.setChanged (false);
}

} // namespace velmora::ui
