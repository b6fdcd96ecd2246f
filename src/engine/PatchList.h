#pragma once

#include <cstddef>
#include <initializer_list>
#include <vector>

namespace halcyra
{

/** The list of numbers that list messages carry and message boxes store.

    Reading past the end is not an error: it yields 0, and the first such read in the life of the process
    prints a one-line diagnostic.
*/
class PatchList
{
public:
    PatchList() = default;
    PatchList (std::initializer_list<double> values) : items (values) {}

    std::size_t size() const noexcept { return items.size(); }
    bool empty() const noexcept { return items.empty(); }

    /// The element at i, or 0 (with the one-time diagnostic) when i is past the end.
    double operator[] (std::size_t i) const;

    void push (double value) { items.push_back (value); }
    void clear() noexcept { items.clear(); }

    const std::vector<double>& values() const noexcept { return items; }

    bool operator== (const PatchList& other) const { return items == other.items; }

private:
    std::vector<double> items;
};

} // namespace halcyra
