#pragma once

#include <array>
#include <cstddef>
#include <initializer_list>
#include <memory>
#include <utility>
#include <vector>

#include "model/ModelNamespace.h"
#include "model/notes/types/VectorReads.h"

namespace velmora::model
{

/** A value that most notes leave at its default, kept on the heap only once something asked to change it.

    Reads through a const holder give the value, or a shared default when there is none: they never allocate,
    free or lock (the audio thread reads notes so). The non-const accessors (edit, operator->) make the value
    first. Copies are deep; a holder without a value copies nothing. Assigning a T equal to the default lets the
    value go.
*/
template <typename T>
class HeapValue
{
public:
    HeapValue() noexcept = default;
    HeapValue (const T& v) { *this = v; }
    HeapValue (T&& v) { *this = std::move (v); }

    HeapValue (const HeapValue& other)
        : value (other.value != nullptr ? std::make_unique<T> (*other.value) : nullptr)
    {
    }

    HeapValue (HeapValue&&) noexcept = default;
    HeapValue& operator= (HeapValue&&) noexcept = default;

    // Copies what the other holds, as the copy constructor does: no block for no block, a block for a block
    HeapValue& operator= (const HeapValue& other)
    {
        if (this == &other)
            return *this;

        if (other.value == nullptr)
            value.reset();
        else if (value != nullptr)
            *value = *other.value;
        else
            value = std::make_unique<T> (*other.value);

        return *this;
    }

    HeapValue& operator= (const T& v)
    {
        if (&v == value.get())
            return *this;

        if (v == defaultValue())
            value.reset();
        else if (value != nullptr)
            *value = v;
        else
            value = std::make_unique<T> (v);

        return *this;
    }

    HeapValue& operator= (T&& v)
    {
        if (&v == value.get())
            return *this;

        if (v == defaultValue())
            value.reset();
        else if (value != nullptr)
            *value = std::move (v);
        else
            value = std::make_unique<T> (std::move (v));

        return *this;
    }

    /** The value, or the default when there is none. */
    const T& get() const noexcept { return value != nullptr ? *value : defaultValue(); }
    operator const T&() const noexcept { return get(); }
    const T* operator->() const noexcept { return &get(); }

    /** The value for a change, made from the default first when there is none. */
    T& edit()
    {
        if (value == nullptr)
            value = std::make_unique<T>();

        return *value;
    }

    T* operator->() { return &edit(); }

    /** True while the holder has a value of its own (which may still equal the default). */
    bool isHeld() const noexcept { return value != nullptr; }

    bool operator== (const HeapValue& o) const { return get() == o.get(); }
    bool operator!= (const HeapValue& o) const { return ! (get() == o.get()); }
    bool operator== (const T& o) const { return get() == o; }
    bool operator!= (const T& o) const { return ! (get() == o); }

    static const T& defaultValue() noexcept
    {
        static const T none {};
        return none;
    }

private:
    std::unique_ptr<T> value;
};

//==============================================================================
/** A list that most notes leave empty: one pointer wide, with the items in a std::vector on the heap only while
    there are any to keep.

    It reads like a std::vector and converts to a const one. Reads through a const list never allocate, free or
    lock; the non-const accessors that may change the items make the vector first (begin and end of a list
    without one give the iterators of a shared empty vector, which insert and erase accept). Copies are deep and
    copy nothing for an empty list.
*/
template <typename T>
class CompactVector : public VectorReads<CompactVector<T>, std::vector<T>>
{
    using Reads = VectorReads<CompactVector<T>, std::vector<T>>;

public:
    using Reads::at;
    using Reads::back;
    using Reads::begin;
    using Reads::end;
    using Reads::front;
    using typename Reads::const_iterator;
    using typename Reads::const_reverse_iterator;
    using typename Reads::iterator;
    using typename Reads::reverse_iterator;
    using typename Reads::size_type;
    using typename Reads::vector_type;
    using Reads::operator[];
    using Reads::rbegin;
    using Reads::rend;

    CompactVector() noexcept = default;
    CompactVector (const vector_type& v) { *this = v; }
    CompactVector (vector_type&& v) { *this = std::move (v); }
    CompactVector (std::initializer_list<T> v) { *this = v; }
    CompactVector (const CompactVector& other) { *this = other.list(); }
    CompactVector (CompactVector&&) noexcept = default;
    CompactVector& operator= (CompactVector&&) noexcept = default;

    CompactVector& operator= (const CompactVector& other)
    {
        if (this != &other)
            *this = other.list();

        return *this;
    }

    CompactVector& operator= (const vector_type& v)
    {
        if (&v == items.get())
            return *this;

        if (v.empty())
            items.reset();
        else if (items != nullptr)
            *items = v;
        else
            items = std::make_unique<vector_type> (v);

        return *this;
    }

    CompactVector& operator= (vector_type&& v)
    {
        if (&v == items.get())
            return *this;

        if (v.empty())
            items.reset();
        else if (items != nullptr)
            *items = std::move (v);
        else
            items = std::make_unique<vector_type> (std::move (v));

        return *this;
    }

    CompactVector& operator= (std::initializer_list<T> v) { return *this = vector_type (v); }

    //==============================================================================
    /** The items. */
    const vector_type& list() const noexcept { return items != nullptr ? *items : emptyList(); }
    operator const vector_type&() const noexcept { return list(); }

    /** The items for a change, made empty first when there is no vector. */
    vector_type& edit()
    {
        if (items == nullptr)
            items = std::make_unique<vector_type>();

        return *items;
    }

    //==============================================================================
    iterator begin() noexcept { return items != nullptr ? items->begin() : emptyList().begin(); }
    iterator end() noexcept { return items != nullptr ? items->end() : emptyList().end(); }
    reverse_iterator rbegin() noexcept { return reverse_iterator (end()); }
    reverse_iterator rend() noexcept { return reverse_iterator (begin()); }

    T& operator[] (size_type index) { return edit()[index]; }
    T& at (size_type index) { return edit().at (index); }
    T& front() { return edit().front(); }
    T& back() { return edit().back(); }

    //==============================================================================
    void clear() noexcept { items.reset(); }
    void reserve (size_type n) { edit().reserve (n); }
    void resize (size_type n) { n == 0 ? clear() : edit().resize (n); }
    void resize (size_type n, const T& v) { n == 0 ? clear() : edit().resize (n, v); }
    void push_back (const T& v) { edit().push_back (v); }
    void push_back (T&& v) { edit().push_back (std::move (v)); }
    void pop_back() { edit().pop_back(); }

    template <typename... Args>
    T& emplace_back (Args&&... args)
    {
        return edit().emplace_back (std::forward<Args> (args)...);
    }

    template <typename... Args>
    iterator insert (const_iterator pos, Args&&... args)
    {
        const auto at = toOwnIterator (pos);
        return items->insert (at, std::forward<Args> (args)...);
    }

    iterator insert (const_iterator pos, std::initializer_list<T> v)
    {
        const auto at = toOwnIterator (pos);
        return items->insert (at, v);
    }

    iterator erase (const_iterator pos) { return items->erase (pos); }

    iterator erase (const_iterator first, const_iterator last)
    {
        if (items == nullptr)
            return end();

        return items->erase (first, last);
    }

    template <typename Iterator>
    void assign (Iterator first, Iterator last)
    {
        *this = vector_type (first, last);
    }

    void swap (CompactVector& other) noexcept { items.swap (other.items); }

    bool operator== (const CompactVector& o) const { return list() == o.list(); }
    bool operator!= (const CompactVector& o) const { return list() != o.list(); }
    bool operator== (const vector_type& o) const { return list() == o; }
    bool operator!= (const vector_type& o) const { return list() != o; }

private:
    std::unique_ptr<vector_type> items;

    static vector_type& emptyList() noexcept
    {
        static vector_type none;
        return none;
    }

    // An iterator into this list's own vector, made first when there is none (an iterator of the shared empty
    // vector then stands for its start).
    const_iterator toOwnIterator (const_iterator pos)
    {
        if (items != nullptr)
            return pos;

        edit();
        return items->cbegin();
    }
};

template <typename T>
bool operator== (const std::vector<T>& a, const CompactVector<T>& b)
{
    return b == a;
}

template <typename T>
bool operator!= (const std::vector<T>& a, const CompactVector<T>& b)
{
    return b != a;
}

//==============================================================================
/** A short UTF-8 text of at most capacity - 1 bytes and a number beside it, which most notes leave empty and 0: one
    pointer wide, with one block on the heap (a zero-filled buffer of capacity bytes and the number) only while either
    was set. Reads through a const holder never allocate; without a block they read a shared zero-filled buffer and 0.
*/
template <int capacity>
class CompactTextAndNumber
{
public:
    CompactTextAndNumber() noexcept = default;
    CompactTextAndNumber (const CompactTextAndNumber& other)
        : block (other.block != nullptr ? std::make_unique<Block> (*other.block) : nullptr)
    {
    }

    CompactTextAndNumber (CompactTextAndNumber&&) noexcept = default;
    CompactTextAndNumber& operator= (CompactTextAndNumber&&) noexcept = default;

    CompactTextAndNumber& operator= (const CompactTextAndNumber& other)
    {
        if (this != &other)
            block = other.block != nullptr ? std::make_unique<Block> (*other.block) : nullptr;

        return *this;
    }

    /** The capacity bytes of the text (zeros when none were set). */
    const char* data() const noexcept { return block != nullptr ? block->text.data() : zeros().data(); }
    operator const char*() const noexcept { return data(); }

    /** The capacity bytes for writing, zero-filled first when there were none. */
    char* edit() { return make().text.data(); }

    /** Empties the text: the block goes when the number is 0 too. */
    void clear() noexcept
    {
        if (block == nullptr)
            return;

        if (block->number == 0.0)
            block.reset();
        else
            block->text.fill (0);
    }

    double number() const noexcept { return block != nullptr ? block->number : 0.0; }

    /** True while the holder has a block of its own. */
    bool isHeld() const noexcept { return block != nullptr; }

    /** Sets the number: 0 with an empty text lets the block go. */
    void setNumber (double n)
    {
        if (block == nullptr && n == 0.0)
            return;

        make().number = n;

        if (n == 0.0 && block->text[0] == 0)
            block.reset();
    }

private:
    struct Block
    {
        double number = 0.0;
        std::array<char, (std::size_t) capacity> text {};
    };

    std::unique_ptr<Block> block;

    Block& make()
    {
        if (block == nullptr)
            block = std::make_unique<Block>();

        return *block;
    }

    static const std::array<char, (std::size_t) capacity>& zeros() noexcept
    {
        static const std::array<char, (std::size_t) capacity> none {};
        return none;
    }
};

} // namespace velmora::model
