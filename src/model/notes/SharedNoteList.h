#pragma once

#include "model/notes/NoteData.h"

#include <cstddef>
#include <deque>
#include <iterator>
#include <memory>
#include <vector>

#include "model/ModelNamespace.h"

namespace velmora::model
{

/** The lists the NoteSequence keeps its notes in. Each note is held by a shared pointer and never changed
    once another list holds it: the live notes, the published snapshots and the saved undo states share
    every note they have in common, and an edit copies only the note it changes.
*/
namespace notestore
{
using NoteList = std::vector<NoteData>;

/** One note as the store shares it. */
using NotePtr = std::shared_ptr<const NoteData>;

/** An iterator over shared pointers that yields the notes they point at. */
template <typename PointerIterator>
class NotePointerIterator
{
public:
    using iterator_category = std::random_access_iterator_tag;
    using value_type = NoteData;
    using difference_type = std::ptrdiff_t;
    using pointer = const NoteData*;
    using reference = const NoteData&;

    NotePointerIterator() = default;
    explicit NotePointerIterator (PointerIterator it) noexcept
        : position (it)
    {
    }

    reference operator*() const noexcept { return **position; }
    pointer operator->() const noexcept { return position->get(); }
    reference operator[] (difference_type n) const noexcept { return *position[n]; }

    NotePointerIterator& operator++() noexcept
    {
        ++position;
        return *this;
    }
    NotePointerIterator& operator--() noexcept
    {
        --position;
        return *this;
    }
    NotePointerIterator operator++ (int) noexcept
    {
        auto old = *this;
        ++position;
        return old;
    }
    NotePointerIterator operator-- (int) noexcept
    {
        auto old = *this;
        --position;
        return old;
    }
    NotePointerIterator& operator+= (difference_type n) noexcept
    {
        position += n;
        return *this;
    }
    NotePointerIterator& operator-= (difference_type n) noexcept
    {
        position -= n;
        return *this;
    }

    friend NotePointerIterator operator+ (NotePointerIterator it, difference_type n) noexcept { return it += n; }
    friend NotePointerIterator operator+ (difference_type n, NotePointerIterator it) noexcept { return it += n; }
    friend NotePointerIterator operator- (NotePointerIterator it, difference_type n) noexcept { return it -= n; }
    friend difference_type operator- (const NotePointerIterator& a, const NotePointerIterator& b) noexcept
    {
        return a.position - b.position;
    }

    friend bool operator== (const NotePointerIterator& a, const NotePointerIterator& b) noexcept
    {
        return a.position == b.position;
    }
    friend bool operator!= (const NotePointerIterator& a, const NotePointerIterator& b) noexcept
    {
        return a.position != b.position;
    }
    friend bool operator<(const NotePointerIterator& a, const NotePointerIterator& b) noexcept
    {
        return a.position < b.position;
    }
    friend bool operator> (const NotePointerIterator& a, const NotePointerIterator& b) noexcept
    {
        return a.position > b.position;
    }
    friend bool operator<= (const NotePointerIterator& a, const NotePointerIterator& b) noexcept
    {
        return a.position <= b.position;
    }
    friend bool operator>= (const NotePointerIterator& a, const NotePointerIterator& b) noexcept
    {
        return a.position >= b.position;
    }

    /** The underlying position. */
    PointerIterator base() const noexcept { return position; }

private:
    PointerIterator position {};
};

//==============================================================================
/** Notes a list no longer holds, kept so that their storage (the note and its curves' capacity) is used again
    once nothing else holds them: a preview that replaces the same notes on every step then neither allocates
    new notes nor frees the ones the last snapshot but one still showed. Lives with its lists under their
    owner's lock; a note is written again only while this is its one holder.
*/
class NoteRecycler
{
public:
    /** A shared copy of note: in the oldest kept note's storage when nothing else holds it, else a new one. */
    std::shared_ptr<const NoteData> make (const NoteData& note);

    /** Keeps a replaced note (at most maxSpare, the oldest let go first). */
    void keep (std::shared_ptr<const NoteData> note);

    std::size_t size() const noexcept { return spare.size(); }
    static constexpr std::size_t maxSpare = 4096;

private:
    std::deque<std::shared_ptr<const NoteData>> spare;
};

//==============================================================================
/** A list of shared, immutable notes that reads like a std::vector<NoteData> (size, operator[], iteration
    yielding const NoteData&). Copying it copies pointers, not notes.

    A note is changed only through edit, which first copies the note when any other list holds it (copy on
    write). Every holder of the store's notes lives under the store's mutex, or is a snapshot that the store
    frees on its own thread, so the count of holders edit reads is exact.
*/
class SharedNoteList
{
public:
    using value_type = NoteData;
    using size_type = std::size_t;
    using const_iterator = NotePointerIterator<std::vector<NotePtr>::const_iterator>;
    using iterator = const_iterator;

    SharedNoteList() = default;
    explicit SharedNoteList (const NoteList& notes);
    explicit SharedNoteList (NoteList&& notes);
    explicit SharedNoteList (std::vector<NotePtr> pointers) noexcept
        : items (std::move (pointers))
    {
    }

    //==============================================================================
    size_type size() const noexcept { return items.size(); }
    bool empty() const noexcept { return items.empty(); }

    const NoteData& operator[] (size_type index) const noexcept { return *items[index]; }
    const NoteData& front() const noexcept { return *items.front(); }
    const NoteData& back() const noexcept { return *items.back(); }

    const_iterator begin() const noexcept { return const_iterator (items.begin()); }
    const_iterator end() const noexcept { return const_iterator (items.end()); }
    const_iterator cbegin() const noexcept { return begin(); }
    const_iterator cend() const noexcept { return end(); }

    /** The shared pointer of one note. */
    const NotePtr& pointerAt (size_type index) const noexcept { return items[index]; }

    /** The pointers, in order. */
    const std::vector<NotePtr>& pointers() const noexcept { return items; }

    /** A deep copy of the notes. */
    NoteList toNoteList() const;

    //==============================================================================
    /** The note at index for a change: copied first when another list holds it too. The reference dies with
        the next change of the list or the next copy of the list.
    */
    NoteData& edit (size_type index);

    /** Replaces the note at index. */
    void set (size_type index, NoteData note);
    /** Replaces the note at index with a copy of note made by the recycler, which keeps the old one. */
    void set (size_type index, const NoteData& note, NoteRecycler& recycler);

    void push_back (NoteData note);
    void push_back (NotePtr note) { items.push_back (std::move (note)); }

    /** Inserts the notes before index. */
    void insert (size_type index, NoteData note);
    void insert (size_type index, const NoteList& notes);

    void erase (size_type index) { items.erase (items.begin() + (std::ptrdiff_t) index); }

    /** Erases every note for which predicate (const NoteData&) is true, keeping the order of the rest;
        returns how many went.
    */
    template <typename Predicate>
    size_type eraseIf (Predicate&& predicate)
    {
        const auto before = items.size();
        size_type kept = 0;

        for (size_type i = 0; i < items.size(); ++i)
            if (! predicate (static_cast<const NoteData&> (*items[i])))
                items[kept++] = std::move (items[i]);

        items.resize (kept);
        return before - kept;
    }

    void clear() noexcept { items.clear(); }
    void reserve (size_type count) { items.reserve (count); }

private:
    std::vector<NotePtr> items;
};

//==============================================================================
/** Reads a list of notes by index, whether it keeps them one after another (a NoteList) or by shared
    pointers (a SharedNoteList). It owns nothing and must not outlive the list; lock-free and allocation-free,
    so the audio thread reads snapshots through it.
*/
class NoteListView
{
public:
    NoteListView() noexcept = default;

    NoteListView (const NoteData* first, int numNotes) noexcept
        : contiguous (first)
        , count (first != nullptr && numNotes > 0 ? (std::size_t) numNotes : 0)
    {
    }

    /** A bare array of note pointers (no identity). */
    NoteListView (const NotePtr* pointers, int numNotes) noexcept
        : shared (pointers)
        , count (pointers != nullptr && numNotes > 0 ? (std::size_t) numNotes : 0)
    {
    }

    NoteListView (const NoteList& list) noexcept
        : contiguous (list.data())
        , count (list.size())
        , identity (&list)
    {
    }

    NoteListView (const SharedNoteList& list) noexcept
        : shared (list.pointers().data())
        , count (list.size())
        , identity (&list)
    {
    }

    std::size_t size() const noexcept { return count; }
    bool empty() const noexcept { return count == 0; }

    const NoteData& operator[] (std::size_t index) const noexcept
    {
        return shared != nullptr ? *shared[index] : contiguous[index];
    }

    /** The list the view reads (its address), or null for a bare array or an empty view: tells lists apart. */
    const void* listIdentity() const noexcept { return identity; }

    class const_iterator
    {
    public:
        const_iterator (const NoteListView& v, std::size_t i) noexcept
            : view (&v)
            , index (i)
        {
        }

        const NoteData& operator*() const noexcept { return (*view)[index]; }
        const NoteData* operator->() const noexcept { return &(*view)[index]; }
        const_iterator& operator++() noexcept
        {
            ++index;
            return *this;
        }
        bool operator== (const const_iterator& o) const noexcept { return index == o.index; }
        bool operator!= (const const_iterator& o) const noexcept { return index != o.index; }

    private:
        const NoteListView* view;
        std::size_t index;
    };

    const_iterator begin() const noexcept { return const_iterator (*this, 0); }
    const_iterator end() const noexcept { return const_iterator (*this, count); }

private:
    const NoteData* contiguous = nullptr;
    const NotePtr* shared = nullptr;
    std::size_t count = 0;
    const void* identity = nullptr;
};

//==============================================================================
/** The notes of a saved undo state: runs of shared pointers, grouped in blocks of runs, each run and block
    shared with the state it was saved like wherever they hold the same notes in the same order. A one-note
    edit between two saves costs the new state one new run, one new block and the short table of blocks, not
    a pointer for every note.

    A save takes every run and block of the earlier state that comes round again unchanged; the rest go into
    new runs of at most 32 notes (and blocks of at most 32 runs), and a short one joins its neighbour.
*/
class SavedNoteList
{
public:
    SavedNoteList() = default;

    /** Saves the notes, taking every run and block that like (may be null) holds unchanged from it. */
    static SavedNoteList save (const SharedNoteList& notes, const SavedNoteList* like);

    /** The saved notes as a list again (sharing every note). */
    SharedNoteList restore() const;

    std::size_t size() const noexcept { return count; }

private:
    using Run = std::vector<NotePtr>;
    using Block = std::vector<std::shared_ptr<const Run>>;

    std::vector<std::shared_ptr<const Block>> blocks;
    std::size_t count = 0;
};
} // namespace notestore

} // namespace velmora::model
