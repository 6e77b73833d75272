/*
 * Keeps note colours in step with the current theme. The theme's colour stops are reduced to a
 * text signature, and a signature that differs from the recorded one recolours the notes that
 * still follow the theme. Recolouring also records the new signature and colours, which the next
 * comparison relies on.
 */
#include "PianoRollEditor.h"

#include "app/ThemeManager.h"

//==============================================================================
juce::String PianoRollEditor::themeSignatureOf (const std::vector<ColourStop>& stops)
{
    juce::String signature;

    // Positions keep three decimals, so 0.5001 and 0.5004 both read 0.500 and compare as equal.
    for (const auto& s : stops)
        signature << juce::String (s.position, 3) << ":" << juce::String::toHexString ((juce::int64) s.colour) << ",";

    return signature;
}

void PianoRollEditor::computeThemeSignature()
{
    const auto& theme = getThemeManager().getCurrentTheme();
    const auto stops = theme.getNoteColour();
    const auto signature = themeSignatureOf (stops);

    // With nothing recorded yet, the call only stores the starting colours and leaves the notes
    // alone.
    if (themeSignature.isEmpty())
    {
        themeSignature = signature;
        themeNoteTop = stops.empty() ? theme.note : stops.front().colour;
        themeNoteBottom = theme.note;
        return;
    }

    if (signature != themeSignature)
    {
        // The old colours go in by value because the call overwrites both members before it tests
        // the notes against them.
        applyThemeToNotes ((int) themeNoteBottom, (int) themeNoteTop);
        repaint();
    }
}

void PianoRollEditor::applyThemeToNotes (int oldBottomColour, int oldTopColour)
{
    const auto& theme = getThemeManager().getCurrentTheme();
    const auto stops = theme.getNoteColour();

    themeNoteTop = stops.empty() ? theme.note : stops.front().colour;
    themeNoteBottom = theme.note;
    themeSignature = themeSignatureOf (stops);

    if (noteStore != nullptr)
    {
        const auto oldBottom = (std::uint32_t) oldBottomColour;
        const auto oldTop = (std::uint32_t) oldTopColour;
        const auto copies = noteStore->copyNotes();
        NoteSequence::ScopedBatch batch (*noteStore);

        for (const auto& n : copies)
        {
            // One end matching either old colour is enough, even on a note with custom colours.
            const bool follows = ! n.customColours || n.designDefault || n.colourTop == oldBottom
                                 || n.colourTop == oldTop || n.colourBottom == oldBottom || n.colourBottom == oldTop;

            if (! follows || stops.empty())
                continue;

            if (stops.size() >= 3)
                noteStore->setNoteColourStops (n.id, stops);
            else if (stops.size() == 2)
                noteStore->setNoteColours (n.id, stops[0].colour, stops[1].colour);
            else
                noteStore->setNoteColours (n.id, stops[0].colour, stops[0].colour);

            // The setters clear the flag; it marks the note as following the theme
            NoteSequence::ScopedLock lock (noteStore->getMutex());

            // The loop works on copies, so the flag must be set on the stored note, looked up
            // under the lock.
            if (auto* live = noteStore->findNoteLocked (n.id))
            {
                live->designDefault = true;
                noteStore->publish();
            }
        }
    }

    syncNotesFromStore();
}
