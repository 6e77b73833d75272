#pragma once

#include "model/notes/NotesXml.h"
#include "model/notes/NotesXmlPlain.h"
#include "model/notes/SharedNoteList.h"

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

#include "model/ModelNamespace.h"

namespace velmora::model
{

/** The text of every note of a store's list as the notes document lays it out, kept per shared note so that a
    save formats only the notes it has not met before: after a one-note edit, that one note.

    A kept text holds its note, so the note is never changed in place while its text is kept (SharedNoteList
    copies a note that another holder shares before changing it). Use it under the store's lock, as the list
    it reads.
*/
namespace notesxml
{
/** The texts of a read's notes, copied from the text read in pieces of moderate size (the allocator reuses
    those, where one block of tens of megabytes would be fresh memory every time).
*/
struct ReadNoteTexts
{
    std::shared_ptr<const std::vector<std::string>> pieces; // no note's text is split between two
    std::vector<std::pair<const char*, std::uint32_t>> notes; // each note's text, in pieces

    /** Copies the texts of the notes read at ranges of text (readRootPlainNotes). */
    static ReadNoteTexts copyFrom (const char* text, const NoteTextRanges& ranges);
};

class NoteTextCache
{
public:
    /** Formats the notes of the list that have no text yet and forgets the texts of notes that left it. */
    void update (const notestore::SharedNoteList& notes);

    /** Offers the texts the notes of the list were read from, the n-th text for the n-th note (nothing is
        offered when the counts differ). The next update takes such a text as the note's only where it is the
        very text the note is formatted to, which it compares without keeping a copy.
    */
    void offerReadTexts (const notestore::SharedNoteList& notes, ReadNoteTexts read);

    /** The notes document of the list (the bytes of writeNotesDocumentBytes), handed to consume in pieces of
        about pieceBytes, in order. Call update with the same list first.
    */
    void writeDocumentInPieces (const notestore::SharedNoteList& notes, const NotesDocumentHeader& header,
                                const std::function<void (const char*, size_t)>& consume) const;

    /** The list's notes on one line (the text of appendNotesText), in pieces as above. Call update first. */
    void writeNotesTextInPieces (const notestore::SharedNoteList& notes,
                                 const std::function<void (const char*, size_t)>& consume) const;

    /** Forgets every text (and lets go of the notes). */
    void clear() noexcept;

    /** How many notes have a text. */
    size_t size() const noexcept { return entries.size(); }

private:
    struct Entry
    {
        notestore::NotePtr note; // keeps the note unchanged while its text is kept
        std::string text; // as appendNoteText writes it on one line, unless readText serves
        const char* readText = nullptr; // in the offered read text
        std::uint32_t readSize = 0;
        bool readChecked = false; // readText is the note's text
        std::uint32_t round = 0;

        void settle (std::string& scratch);
    };

    struct TextView
    {
        const char* data;
        size_t size;
    };

    TextView textOf (const notestore::NotePtr& note) const;

    std::unordered_map<const NoteData*, Entry> entries;
    std::shared_ptr<const std::vector<std::string>> readPieces; // while an entry points into them
    std::uint32_t round = 0;
};
} // namespace notesxml

} // namespace velmora::model
