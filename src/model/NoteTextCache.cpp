/*
 * Keeps formatted note text keyed by the address of the shared note, so the writers only join
 * stored strings. update has to run on a list before either writer gets it, because textOf looks
 * up and never formats.
 */
#include "NoteTextCache.h"

#include "NotesXmlText.h"

namespace notesxml
{
void NoteTextCache::update (const notestore::SharedNoteList& notes)
{
    ++round;
    std::string formatted;

    for (auto& note : notes.pointers())
    {
        auto& entry = entries[note.get()];

        // A new entry starts without a note, which marks it as still to be formatted. Holding the
        // note afterwards also stops its address from being reused for another note, which would
        // then find this text.
        if (entry.note == nullptr)
        {
            formatted.clear();
            appendNoteText (formatted, *note, 4);
            entry.note = note;
            entry.text.assign (formatted); // just the bytes, without the room a growing string keeps
        }

        entry.round = round;
    }

    // Needed only when the map outgrows the list: with 10 entries and 9 notes, the entry still
    // carrying an older round goes.
    if (entries.size() > notes.size())
    {
        for (auto it = entries.begin(); it != entries.end();)
        {
            if (it->second.round != round)
                it = entries.erase (it);
            else
                ++it;
        }
    }
}

const std::string& NoteTextCache::textOf (const notestore::NotePtr& note) const
{
    static const std::string none;
    const auto found = entries.find (note.get());
    jassert (found != entries.end()); // update first
    return found != entries.end() ? found->second.text : none;
}

void NoteTextCache::writeDocumentInPieces (const notestore::SharedNoteList& notes, const NotesDocumentHeader& header,
                                           const std::function<void (const char*, size_t)>& consume) const
{
    notesxml::writeNotesDocumentInPieces (
        notes.size(), header, [&] (std::string& text, size_t n) { text += textOf (notes.pointerAt (n)); }, consume);
}

void NoteTextCache::writeNotesTextInPieces (const notestore::SharedNoteList& notes,
                                            const std::function<void (const char*, size_t)>& consume) const
{
    std::string text;
    // A piece is handed over after a whole note, so it can pass pieceBytes; the extra quarter
    // leaves room for that.
    text.reserve (pieceBytes + pieceBytes / 4);

    for (auto& note : notes.pointers())
    {
        const auto& kept = textOf (note);
        appendSingleLine (text, kept.data(), kept.size());

        if (text.size() >= pieceBytes)
        {
            consume (text.data(), text.size());
            text.clear();
        }
    }

    if (! text.empty())
        consume (text.data(), text.size());
}
} // namespace notesxml
