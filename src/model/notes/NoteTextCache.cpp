/*
 * Keeps one formatted text per shared note and writes whole documents from them. update adds
 * entries for new notes, drops those of notes gone from the list and settles the pending ones,
 * sharing large amounts of work among threads. Texts offered from a read only become usable once
 * update has compared them, so the order is offerReadTexts, update, then the writers. The writers
 * look texts up through textOf and format no note themselves.
 */
#include "model/notes/NoteTextCache.h"

#include "model/notes/NotesXmlText.h"

#include <algorithm>
#include <cstring>
#include <future>
#include <thread>

#include "model/ModelNamespace.h"

namespace velmora::model
{

namespace notesxml
{
namespace
{
/** From this many notes to format on, the work is shared with workers. */
constexpr size_t sharedFormattingNotes = 512;
constexpr size_t maxFormattingThreads = 4;
} // namespace

// Formats the note into scratch, whose room is reused from note to note. If the offered text has
// the same bytes, the entry goes on pointing to it and stores no copy; otherwise it keeps its own.
void NoteTextCache::Entry::settle (std::string& scratch)
{
    scratch.clear();
    appendNoteText (scratch, *note, -1);

    if (readText != nullptr && readSize == scratch.size() && std::memcmp (readText, scratch.data(), readSize) == 0)
    {
        readChecked = true;
        return;
    }

    readText = nullptr;
    text.assign (scratch); // just the bytes, without the room a growing string keeps
}

void NoteTextCache::update (const notestore::SharedNoteList& notes)
{
    ++round;
    // Pointers to unordered_map elements survive rehashing, and the sweep below erases only
    // entries not marked in this round, so these stay valid.
    std::vector<Entry*> pending;

    for (auto& note : notes.pointers())
    {
        // The address can serve as the key because the entry holds the note, so no other note can
        // take that address meanwhile.
        auto& entry = entries[note.get()];

        if (entry.note == nullptr)
        {
            entry.note = note;
            pending.push_back (&entry);
        }
        else if (entry.readText != nullptr && ! entry.readChecked)
        {
            pending.push_back (&entry);
        }

        entry.round = round;
    }

    // Every listed note has an entry by now, so a larger map must hold notes that have left the
    // list.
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

    // Each entry is settled by one thread; the map is not changed meanwhile.
    const auto settleRange = [&pending] (size_t from, size_t to)
    {
        std::string scratch;

        for (auto i = from; i < to; ++i)
            pending[i]->settle (scratch);
    };

    // hardware_concurrency may return 0, which the clamp lifts to 1.
    const auto threads =
        pending.size() < sharedFormattingNotes
            ? (size_t) 1
            : std::clamp ((size_t) std::thread::hardware_concurrency(), (size_t) 1, maxFormattingThreads);
    // Rounded up so that no entry is left over: 1000 entries on 3 threads give a share of 334 and
    // the ranges 0-334, 334-668 and 668-1000.
    const auto share = (pending.size() + threads - 1) / threads;
    // Declared after pending on purpose or not, the order matters: if this thread throws, the
    // futures wait for their tasks on destruction, while pending still exists.
    std::vector<std::future<void>> workers;

    for (size_t t = 1; t < threads; ++t)
    {
        const auto from = std::min (pending.size(), t * share), to = std::min (pending.size(), from + share);

        try
        {
            workers.push_back (std::async (std::launch::async, settleRange, from, to));
        }
        catch (...)
        {
            settleRange (from, to); // no worker to be had
        }
    }

    settleRange (0, std::min (pending.size(), share));

    for (auto& worker : workers)
        worker.get();

    // The read text is let go once no entry points into it.
    if (readPieces != nullptr
        && std::none_of (entries.begin(), entries.end(), [] (auto& e) { return e.second.readText != nullptr; }))
        readPieces.reset();
}

ReadNoteTexts ReadNoteTexts::copyFrom (const char* text, const NoteTextRanges& ranges)
{
    constexpr size_t pieceSize = 1 << 20;
    auto pieces = std::make_shared<std::vector<std::string>>();
    ReadNoteTexts read;
    read.notes.reserve (ranges.size());

    for (auto [offset, length] : ranges)
    {
        // A new piece is begun when the text would outgrow the reserved room, since reallocation
        // would break the pointers already handed out. A text longer than 1048576 bytes gets a
        // piece reserved to its own length.
        if (pieces->empty() || pieces->back().size() + length > pieces->back().capacity())
            pieces->emplace_back().reserve (std::max (pieceSize, (size_t) length));

        auto& piece = pieces->back();
        read.notes.emplace_back (piece.data() + piece.size(), length); // the piece is never moved or grown
        piece.append (text + offset, length);
    }

    read.pieces = std::move (pieces);
    return read;
}

void NoteTextCache::offerReadTexts (const notestore::SharedNoteList& notes, ReadNoteTexts read)
{
    if (read.pieces == nullptr || read.notes.size() != notes.size())
        return;

    for (size_t i = 0; i < notes.size(); ++i)
    {
        auto& entry = entries[notes.pointerAt (i).get()];

        if (entry.note == nullptr)
            entry.note = notes.pointerAt (i);

        entry.text.clear();
        entry.readText = read.notes[i].first;
        entry.readSize = read.notes[i].second;
        // Makes the next update compare the offered text, even for a note that already had a text.
        entry.readChecked = false;
    }

    readPieces = std::move (read.pieces);
}

void NoteTextCache::clear() noexcept
{
    entries.clear();
    readPieces.reset();
}

// The view points into the entry or the read pieces, so it holds only until the cache changes.
NoteTextCache::TextView NoteTextCache::textOf (const notestore::NotePtr& note) const
{
    const auto found = entries.find (note.get());
    jassert (found != entries.end()); // update first

    if (found == entries.end())
        return { "", 0 };

    const auto& entry = found->second;
    jassert (entry.readText == nullptr || entry.readChecked);
    return entry.readText != nullptr ? TextView { entry.readText, entry.readSize }
                                     : TextView { entry.text.data(), entry.text.size() };
}

void NoteTextCache::writeDocumentInPieces (const notestore::SharedNoteList& notes, const NotesDocumentHeader& header,
                                           const std::function<void (const char*, size_t)>& consume) const
{
    notesxml::writeNotesDocumentInPieces (
        notes.size(), header,
        [&] (std::string& text, size_t n)
        {
            const auto kept = textOf (notes.pointerAt (n));
            appendIndented (text, kept.data, kept.size, 4);
        },
        consume);
}

void NoteTextCache::writeNotesTextInPieces (const notestore::SharedNoteList& notes,
                                            const std::function<void (const char*, size_t)>& consume) const
{
    std::string text;
    text.reserve (pieceBytes + pieceBytes / 4);

    for (auto& note : notes.pointers())
    {
        const auto kept = textOf (note);
        text.append (kept.data, kept.size);

        // Checked after whole notes, so a piece can exceed pieceBytes by part of its last note.
        if (text.size() >= pieceBytes)
        {
            consume (text.data(), text.size());
            text.clear();
        }
    }

    // Hands on the remainder; an empty list never calls consume.
    if (! text.empty())
        consume (text.data(), text.size());
}
} // namespace notesxml

} // namespace velmora::model
