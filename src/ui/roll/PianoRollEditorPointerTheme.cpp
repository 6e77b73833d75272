/*
 * Keeps note colours in step with the current theme. computeThemeSignature compares the signature
 * kept in noteTheme with that of the theme's present stops; when they differ, applyThemeToNotes
 * takes the new stops, recolours the notes that follow the theme and syncs the working notes from
 * the store.
 */
#include "ui/roll/PianoRollEditor.h"

#include "engine/settings/ThemeManager.h"
#include "model/notes/NoteEdits.h"

#include "ui/UiNamespace.h"

namespace velmora::ui
{

//==============================================================================
void PianoRollEditor::computeThemeSignature()
{
    const auto& theme = getThemeManager().getCurrentTheme();
    const auto stops = theme.getNoteColour();

    // An empty signature means no theme was taken yet, so the colours are only recorded and no
    // note is changed.
    if (noteTheme.getSignature().isEmpty())
    {
        noteTheme.take (stops, theme.note);
        return;
    }

    if (RollNoteTheme::signatureOf (stops) != noteTheme.getSignature())
    {
        // The old colours are read here because take() replaces them inside the call.
        applyThemeToNotes ((int) noteTheme.getBottom(), (int) noteTheme.getTop());
        repaint();
    }
}

void PianoRollEditor::applyThemeToNotes (int oldBottomColour, int oldTopColour)
{
    const auto& theme = getThemeManager().getCurrentTheme();
    const auto stops = theme.getNoteColour();

    noteTheme.take (stops, theme.note);

    if (document.getStore() != nullptr)
    {
        const auto oldBottom = (std::uint32_t) oldBottomColour;
        const auto oldTop = (std::uint32_t) oldTopColour;
        // The loop runs over copies, since the setters change the stored notes meanwhile.
        const auto copies = document.getStore()->copyNotes();
        NoteSequence::ScopedBatch batch (*document.getStore());

        for (const auto& n : copies)
        {
            const bool follows = ! n.customColours || n.designDefault || n.colourTop == oldBottom
                                 || n.colourTop == oldTop || n.colourBottom == oldBottom || n.colourBottom == oldTop;

            if (! follows || stops.empty())
                continue;

            // A single stop fills both ends of the note.
            if (stops.size() >= 3)
                NoteEdits::setNoteColourStops (*document.getStore(), n.id, stops);
            else if (stops.size() == 2)
                NoteEdits::setNoteColours (*document.getStore(), n.id, stops[0].colour, stops[1].colour);
            else
                NoteEdits::setNoteColours (*document.getStore(), n.id, stops[0].colour, stops[0].colour);

            // The setters clear the flag; it marks the note as following the theme
            NoteSequence::ScopedLock lock (document.getStore()->getMutex());

            // The entry in copies is not the stored note, so the flag has to be set on the one
            // found by id.
            if (auto* live = document.getStore()->findNoteLocked (n.id))
            {
                live->designDefault = true;
                document.getStore()->publish();
            }
        }
    }

    syncNotesFromStore();
}

} // namespace velmora::ui
