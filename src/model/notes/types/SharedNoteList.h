#pragma once

#include "model/notes/types/NoteData.h"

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
    yielding const NoteData&). Copying it copies neither notes nor pointers: copies share one table of pointers
    until one of them changes, which then takes a table of its own (so a snapshot of the live notes costs one
    count, not one per note).

    A note is changed only through edit, which first copies the note when any other list holds it (copy on
    write). Every holder of the store's notes and of their tables lives under the store's mutex, or is a
    snapshot that the store frees on its own thread, so the counts of holders the changes read are exact.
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
    explicit SharedNoteList (std::vector<NotePtr> pointers);

    //==============================================================================
    size_type size() const noexcept { return pointers().size(); }
    bool empty() const noexcept { return pointers().empty(); }

    const NoteData& operator[] (size_type index) const noexcept { return *pointers()[index]; }
    const NoteData& front() const noexcept { return *pointers().front(); }
    const NoteData& back() const noexcept { return *pointers().back(); }

    const_iterator begin() const noexcept { return const_iterator (pointers().begin()); }
    const_iterator end() const noexcept { return const_iterator (pointers().end()); }
    const_iterator cbegin() const noexcept { return begin(); }
    const_iterator cend() const noexcept { return end(); }

    /** The shared pointer of one note. */
    const NotePtr& pointerAt (size_type index) const noexcept { return pointers()[index]; }

    /** The pointers, in order. */
    const std::vector<NotePtr>& pointers() const noexcept { return items != nullptr ? *items : noPointers(); }

    /** True when both lists read the very same table of pointers. */
    bool sharesPointersWith (const SharedNoteList& other) const noexcept
    {
        return items != nullptr && items == other.items;
    }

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
    void push_back (NotePtr note) { own().push_back (std::move (note)); }

    /** Inserts the notes before index. */
    void insert (size_type index, NoteData note);
    void insert (size_type index, const NoteList& notes);

    void erase (size_type index)
    {
        auto& list = own();
        list.erase (list.begin() + (std::ptrdiff_t) index);
    }

    /** Erases every note for which predicate (const NoteData&) is true, keeping the order of the rest;
        returns how many went.
    */
    template <typename Predicate>
    size_type eraseIf (Predicate&& predicate)
    {
        // Read until the first note to go, so that a list that loses none keeps sharing its table
        const auto& read = pointers();
        size_type first = 0;

        while (first < read.size() && ! predicate (static_cast<const NoteData&> (*read[first])))
            ++first;

        if (first == read.size())
            return 0;

        auto& list = own();
        const auto before = list.size();
        size_type kept = first;

        for (size_type i = first + 1; i < list.size(); ++i)
            if (! predicate (static_cast<const NoteData&> (*list[i])))
                list[kept++] = std::move (list[i]);

        list.resize (kept);
        return before - kept;
    }

    void clear() noexcept { items.reset(); }
    void reserve (size_type count) { own().reserve (count); }

private:
    /** The table, null while the list is empty; shared with the list's copies until one of them changes. */
    std::shared_ptr<std::vector<NotePtr>> items;

    /** The table for a change: a table another list shares is copied first, and an empty list gets one. */
    std::vector<NotePtr>& own();

    static const std::vector<NotePtr>& noPointers() noexcept;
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
