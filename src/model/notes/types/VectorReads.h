#pragma once

#include "model/ModelNamespace.h"

namespace velmora::model
{

/** The read-only half of std::vector's interface for a holder of a vector (CRTP): Derived gives
    `const Vector& list() const noexcept`, and every read here goes through it. A holder that also hands out
    non-const accessors of the same names brings these in with using-declarations.
*/
template <typename Derived, typename Vector>
class VectorReads
{
public:
    using vector_type = Vector;
    using value_type = typename Vector::value_type;
    using size_type = typename Vector::size_type;
    using difference_type = typename Vector::difference_type;
    using reference = value_type&;
    using const_reference = const value_type&;
    using iterator = typename Vector::iterator;
    using const_iterator = typename Vector::const_iterator;
    using reverse_iterator = typename Vector::reverse_iterator;
    using const_reverse_iterator = typename Vector::const_reverse_iterator;

    size_type size() const noexcept { return readList().size(); }
    bool empty() const noexcept { return readList().empty(); }

    const_iterator begin() const noexcept { return readList().begin(); }
    const_iterator end() const noexcept { return readList().end(); }
    const_iterator cbegin() const noexcept { return readList().begin(); }
    const_iterator cend() const noexcept { return readList().end(); }
    const_reverse_iterator rbegin() const noexcept { return readList().rbegin(); }
    const_reverse_iterator rend() const noexcept { return readList().rend(); }

    const value_type& operator[] (size_type index) const noexcept { return readList()[index]; }
    const value_type& at (size_type index) const { return readList().at (index); }
    const value_type& front() const noexcept { return readList().front(); }
    const value_type& back() const noexcept { return readList().back(); }
    const value_type* data() const noexcept { return readList().data(); }

protected:
    VectorReads() noexcept = default;
    VectorReads (const VectorReads&) noexcept = default;
    VectorReads& operator= (const VectorReads&) noexcept = default;
    ~VectorReads() = default;

private:
    const Vector& readList() const noexcept { return static_cast<const Derived&> (*this).list(); }
};

} // namespace velmora::model
