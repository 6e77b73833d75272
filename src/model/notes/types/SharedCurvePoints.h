#pragma once

#include "model/notes/types/CurvePoint.h"
#include "model/notes/types/VectorReads.h"

#include <atomic>
#include <cstddef>
#include <cstdint>
#include <initializer_list>
#include <utility>

#include "model/ModelNamespace.h"

namespace velmora::model
{

/** One curve of a note (pitch, pressure, slide or pan): a list of points that reads like a CurvePointList and
    converts to one.

    The points live in storage of their own. Until the storage is frozen a copy of the curve copies the points,
    as a CurvePointList would. Copies of a frozen curve share its storage, which none of them writes while
    another holds it: the first access that may change the points (any non-const accessor or mutator) gives
    the curve a fresh copy of them first. The flattening freezes the curves of the pattern notes it reads
    (store notes, which every holder reads as const), so that the playback copies of a pattern's notes share
    their curves instead of copying them.

    Reading through a const curve never allocates, frees or locks. Copying a frozen curve and letting a copy go
    change its storage's count of holders; the last holder to let go frees the storage.
*/
class SharedCurvePoints : public VectorReads<SharedCurvePoints, CurvePointList>
{
    using Reads = VectorReads<SharedCurvePoints, CurvePointList>;

public:
    using Reads::at;
    using Reads::back;
    using Reads::begin;
    using Reads::data;
    using Reads::end;
    using Reads::front;
    using Reads::operator[];
    using Reads::rbegin;
    using Reads::rend;

    SharedCurvePoints() noexcept = default;
    SharedCurvePoints (const CurvePointList& points) { replace (points); }
    SharedCurvePoints (CurvePointList&& points) { replace (std::move (points)); }
    SharedCurvePoints (std::initializer_list<CurvePoint> points) { assign (points.begin(), points.end()); }

    SharedCurvePoints (const SharedCurvePoints& other) { copyFrom (other); }
    SharedCurvePoints (SharedCurvePoints&& other) noexcept
        : storage (std::exchange (other.storage, nullptr))
    {
    }

    ~SharedCurvePoints() { release(); }

    SharedCurvePoints& operator= (const SharedCurvePoints& other)
    {
        if (this != &other)
            copyFrom (other);

        return *this;
    }

    SharedCurvePoints& operator= (SharedCurvePoints&& other) noexcept
    {
        if (this != &other)
        {
            release();
            storage = std::exchange (other.storage, nullptr);
        }

        return *this;
    }

    SharedCurvePoints& operator= (const CurvePointList& points)
    {
        if (&points != &list())
            replace (points);

        return *this;
    }

    SharedCurvePoints& operator= (CurvePointList&& points)
    {
        if (&points != &list())
            replace (std::move (points));

        return *this;
    }

    SharedCurvePoints& operator= (std::initializer_list<CurvePoint> points)
    {
        assign (points.begin(), points.end());
        return *this;
    }

    //==============================================================================
    /** The points. */
    const CurvePointList& list() const noexcept { return storage != nullptr ? storage->points : emptyList(); }
    operator const CurvePointList&() const noexcept { return list(); }

    /** The points for a change: a frozen storage that another curve shares is copied first; one that no other
        curve holds is written in place again (thawed), so that references read from it stay good.
    */
    CurvePointList& edit()
    {
        if (storage == nullptr || storage->frozen.load (std::memory_order_relaxed))
            makeWritable();

        return storage->points;
    }

    operator CurvePointList&() { return edit(); }

    /** Freezes the storage: from now on copies share it and changes copy it first. The curve is not changed. */
    void freeze() const noexcept
    {
        if (storage != nullptr)
            storage->frozen.store (true, std::memory_order_relaxed);
    }

    /** True when both curves read the very same storage. */
    bool sharesPointsWith (const SharedCurvePoints& other) const noexcept
    {
        return storage != nullptr && storage == other.storage;
    }

    //==============================================================================
    size_type capacity() const noexcept { return list().capacity(); }

    // An empty curve hands out the iterators of the shared empty list rather than allocating storage to walk
    // nothing.
    iterator begin() { return empty() ? emptyList().begin() : edit().begin(); }
    iterator end() { return empty() ? emptyList().end() : edit().end(); }
    reverse_iterator rbegin() { return reverse_iterator (end()); }
    reverse_iterator rend() { return reverse_iterator (begin()); }

    CurvePoint& operator[] (size_type index) { return edit()[index]; }
    CurvePoint& at (size_type index) { return edit().at (index); }
    CurvePoint& front() { return edit().front(); }
    CurvePoint& back() { return edit().back(); }
    CurvePoint* data() { return empty() ? nullptr : edit().data(); }

    //==============================================================================
    void push_back (const CurvePoint& point);

    template <typename... Args>
    CurvePoint& emplace_back (Args&&... args)
    {
        return edit().emplace_back (std::forward<Args> (args)...);
    }

    void pop_back();

    iterator insert (const_iterator position, const CurvePoint& point);

    template <typename InputIterator>
    iterator insert (const_iterator position, InputIterator first, InputIterator last)
    {
        const auto offset = position - list().begin();
        auto& points = edit();
        return points.insert (points.begin() + offset, first, last);
    }

    iterator erase (const_iterator position);
    iterator erase (const_iterator first, const_iterator last);

    /** Empties the curve and lets go of its storage. */
    void clear() noexcept { release(); }

    void reserve (size_type count);
    void resize (size_type count);
    void resize (size_type count, const CurvePoint& point);

    template <typename InputIterator>
    void assign (InputIterator first, InputIterator last)
    {
        if (first == last)
            release();
        else
            edit().assign (first, last);
    }

    void swap (SharedCurvePoints& other) noexcept { std::swap (storage, other.storage); }

    //==============================================================================
    friend bool operator== (const SharedCurvePoints& a, const SharedCurvePoints& b) noexcept
    {
        return a.storage == b.storage || a.list() == b.list();
    }
    friend bool operator== (const SharedCurvePoints& a, const CurvePointList& b) noexcept { return a.list() == b; }
    friend bool operator== (const CurvePointList& a, const SharedCurvePoints& b) noexcept { return a == b.list(); }
    friend bool operator!= (const SharedCurvePoints& a, const SharedCurvePoints& b) noexcept { return ! (a == b); }
    friend bool operator!= (const SharedCurvePoints& a, const CurvePointList& b) noexcept { return ! (a == b); }
    friend bool operator!= (const CurvePointList& a, const SharedCurvePoints& b) noexcept { return ! (a == b); }

private:
    /** The points and their count of holders, in one block. */
    struct Storage
    {
        Storage() = default;
        explicit Storage (const CurvePointList& p)
            : points (p)
        {
        }
        explicit Storage (CurvePointList&& p) noexcept
            : points (std::move (p))
        {
        }

        std::atomic<std::uint32_t> holders { 1 };
        std::atomic<bool> frozen { false };
        CurvePointList points;
    };

    /** Held (one of its holders) while not null. */
    Storage* storage = nullptr;

    /** Lets go of the storage; the last holder frees it. */
    void release() noexcept
    {
        if (storage != nullptr && storage->holders.fetch_sub (1, std::memory_order_acq_rel) == 1)
            delete storage;

        storage = nullptr;
    }

    /** Lets go of the storage and holds a new one, which this curve holds alone. */
    void hold (Storage* fresh) noexcept
    {
        release();
        storage = fresh;
    }

    static CurvePointList& emptyList() noexcept
    {
        static CurvePointList none;
        return none;
    }

    /** The slow way of edit: a storage for an empty curve, a copy of a shared frozen one, or a thaw. */
    void makeWritable();

    void copyFrom (const SharedCurvePoints& other);
    void replace (const CurvePointList& points);
    void replace (CurvePointList&& points);
};

} // namespace velmora::model
