#pragma once

#include <map>
#include <memory>
#include <string>
#include <variant>

namespace halcyra
{

/** A keyed tree of numbers, strings and nested states: the form in which a patcher writes and reads presets.

    Asking for a nested state by key returns the existing one or creates an empty one there. Numbers and
    strings are read only under a key known to hold one (check with isNumber / isString first).
*/
class PatcherState
{
public:
    PatcherState();
    ~PatcherState();
    PatcherState (const PatcherState&);
    PatcherState& operator= (const PatcherState&);
    PatcherState (PatcherState&&) noexcept;
    PatcherState& operator= (PatcherState&&) noexcept;

    bool isEmpty() const noexcept;
    std::size_t size() const noexcept;
    bool contains (const std::string& key) const;
    bool isNumber (const std::string& key) const;
    bool isString (const std::string& key) const;
    bool isSubState (const std::string& key) const;

    void setNumber (const std::string& key, double value);
    void setString (const std::string& key, const std::string& value);

    /// The number under key; 0 unless isNumber (key).
    double getNumber (const std::string& key) const;
    /// The string under key; empty unless isString (key).
    const std::string& getString (const std::string& key) const;

    /// The nested state under key, created empty (replacing a number or string) when there is none.
    PatcherState& getSubState (const std::string& key);

    bool operator== (const PatcherState& other) const;
    bool operator!= (const PatcherState& other) const { return ! (*this == other); }

private:
    using Value = std::variant<double, std::string, std::unique_ptr<PatcherState>>;
    std::map<std::string, Value> entries;
};

} // namespace halcyra
