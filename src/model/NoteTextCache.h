#pragma once

#include "NotesXml.h"
#include "SharedNoteList.h"

#include <cstdint>
#include <functional>
#include <string>
#include <unordered_map>

/** The text of every note of a store's list as the notes document lays it out, kept per shared note so that a
    save formats only the notes it has not met before: after a one-note edit, that one note.

    A kept text holds its note, so the note is never changed in place while its text is kept (SharedNoteList
    copies a note that another holder shares before changing it). Use it under the store's lock, as the list
    it reads.
*/
namespace notesxml
{
class NoteTextCache
{
public:
    /** Formats the notes of the list that have no text yet and forgets the texts of notes that left it. */
    void update (const notestore::SharedNoteList& notes);

    /** The notes document of the list (the bytes of writeNotesDocumentBytes), handed to consume in pieces of
        about pieceBytes, in order. Call update with the same list first.
    */
    void writeDocumentInPieces (const notestore::SharedNoteList& notes, const NotesDocumentHeader& header,
                                const std::function<void (const char*, size_t)>& consume) const;

    /** The list's notes on one line (the text of appendNotesText), in pieces as above. Call update first. */
    void writeNotesTextInPieces (const notestore::SharedNoteList& notes,
                                 const std::function<void (const char*, size_t)>& consume) const;

    /** Forgets every text (and lets go of the notes). */
    void clear() noexcept { entries.clear(); }

    /** How many notes have a text. */
    size_t size() const noexcept { return entries.size(); }

private:
    struct Entry
    {
        notestore::NotePtr note; // keeps the note unchanged while its text is kept
        std::string text; // as appendNoteText writes it with an indent of 4
        std::uint32_t round = 0;
    };

    const std::string& textOf (const notestore::NotePtr& note) const;

    std::unordered_map<const NoteData*, Entry> entries;
    std::uint32_t round = 0;
};
} // namespace notesxml
