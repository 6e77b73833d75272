/*
 * Holds the copying and changing side of a copy-on-write point list. Changes go through edit(),
 * which calls makeWritable when the storage is missing or frozen, while copyFrom shares frozen
 * storage and copies the rest. This keeps one rule: storage with more than one holder is frozen.
 */
#include "model/notes/types/SharedCurvePoints.h"

#include "model/ModelNamespace.h"

namespace velmora::model
{

void SharedCurvePoints::makeWritable()
{
    if (storage == nullptr)
        storage = new Storage();
    else if (storage->frozen.load (std::memory_order_relaxed))
    {
        // The acquire pairs with the decrement in release(), so reads by a former holder on
        // another thread are finished before this curve writes in place.
        if (storage->holders.load (std::memory_order_acquire) == 1)
            storage->frozen.store (false, std::memory_order_relaxed);
        else
            hold (new Storage (storage->points));
    }
}

void SharedCurvePoints::push_back (const CurvePoint& point) { edit().push_back (point); }

void SharedCurvePoints::pop_back() { edit().pop_back(); }

SharedCurvePoints::iterator SharedCurvePoints::insert (const_iterator position, const CurvePoint& point)
{
    // Taken before edit(), which may switch to new storage and leave position pointing into the
    // old list.
    const auto offset = position - list().begin();
    auto& points = edit();
    return points.insert (points.begin() + offset, point);
}

SharedCurvePoints::iterator SharedCurvePoints::erase (const_iterator position)
{
    const auto offset = position - list().begin();
    auto& points = edit();
    return points.erase (points.begin() + offset);
}

SharedCurvePoints::iterator SharedCurvePoints::erase (const_iterator first, const_iterator last)
{
    const auto from = first - list().begin(), to = last - list().begin();
    auto& points = edit();
    return points.erase (points.begin() + from, points.begin() + to);
}

void SharedCurvePoints::reserve (size_type count)
{
    // Asking for no more than the present capacity leaves shared storage shared.
    if (count > capacity())
        edit().reserve (count);
}

void SharedCurvePoints::resize (size_type count)
{
    if (count != size())
        edit().resize (count);
}

void SharedCurvePoints::resize (size_type count, const CurvePoint& point)
{
    if (count != size())
        edit().resize (count, point);
}

//==============================================================================
void SharedCurvePoints::copyFrom (const SharedCurvePoints& other)
{
    if (other.storage != nullptr && other.storage->frozen.load (std::memory_order_relaxed))
    {
        if (storage != other.storage)
        {
            // The count rises before hold() swaps the pointer; relaxed order is enough because
            // other keeps the storage alive meanwhile.
            other.storage->holders.fetch_add (1, std::memory_order_relaxed);
            hold (other.storage);
        }
    }
    else
        replace (other.list());
}

void SharedCurvePoints::replace (const CurvePointList& points)
{
    // Empty input leaves no storage at all. Frozen storage is swapped for a new one instead of
    // going through edit(), which could copy points only to overwrite them.
    if (points.empty())
        release();
    else if (storage != nullptr && ! storage->frozen.load (std::memory_order_relaxed))
        storage->points = points;
    else
        hold (new Storage (points));
}

void SharedCurvePoints::replace (CurvePointList&& points)
{
    if (points.empty())
        release();
    else if (storage != nullptr && ! storage->frozen.load (std::memory_order_relaxed))
        storage->points = std::move (points);
    else
        hold (new Storage (std::move (points)));
}

} // namespace velmora::model
