/*
 * Stores a preset tree as a sorted map whose values are a number, a string or an owned child
 * state. Copying and comparing recurse through the children, because each sits behind a
 * unique_ptr. Setting a key replaces whatever it held, and reading a number or string never
 * inserts; getSubState, by contrast, creates the child it is asked for.
 */
#include "PatcherState.h"

namespace halcyra
{

namespace
{
    using Entries = std::map<std::string, std::variant<double, std::string, std::unique_ptr<PatcherState>>>;

    // Recurses through the copy constructor, which calls this again for each child. Children are
    // dereferenced unchecked because a child pointer is only stored from make_unique, here or in
    // getSubState.
    Entries deepCopy (const Entries& source)
    {
        Entries copy;

        for (const auto& [key, value] : source)
        {
            if (const auto* nested = std::get_if<std::unique_ptr<PatcherState>> (&value))
                copy.emplace (key, std::make_unique<PatcherState> (**nested));
            else if (const auto* number = std::get_if<double> (&value))
                copy.emplace (key, *number);
            else
                copy.emplace (key, std::get<std::string> (value));
        }

        return copy;
    }
} // namespace

PatcherState::PatcherState() = default;
PatcherState::~PatcherState() = default;
PatcherState::PatcherState (PatcherState&&) noexcept = default;
PatcherState& PatcherState::operator= (PatcherState&&) noexcept = default;

PatcherState::PatcherState (const PatcherState& other) : entries (deepCopy (other.entries)) {}

PatcherState& PatcherState::operator= (const PatcherState& other)
{
    // The copy is complete before the old entries go, so a state can be assigned from its own
    // child, and a copy that throws leaves it unchanged.
    if (this != &other)
        entries = deepCopy (other.entries);

    return *this;
}

bool PatcherState::isEmpty() const noexcept { return entries.empty(); }
std::size_t PatcherState::size() const noexcept { return entries.size(); }
bool PatcherState::contains (const std::string& key) const { return entries.count (key) != 0; }

bool PatcherState::isNumber (const std::string& key) const
{
    const auto entry = entries.find (key);
    return entry != entries.end() && std::holds_alternative<double> (entry->second);
}

bool PatcherState::isString (const std::string& key) const
{
    const auto entry = entries.find (key);
    return entry != entries.end() && std::holds_alternative<std::string> (entry->second);
}

bool PatcherState::isSubState (const std::string& key) const
{
    const auto entry = entries.find (key);
    return entry != entries.end() && std::holds_alternative<std::unique_ptr<PatcherState>> (entry->second);
}

// Overwriting a child destroys it, so references obtained from getSubState for that key dangle
// afterwards.
void PatcherState::setNumber (const std::string& key, double value) { entries[key] = value; }
void PatcherState::setString (const std::string& key, const std::string& value) { entries[key] = value; }

double PatcherState::getNumber (const std::string& key) const
{
    const auto entry = entries.find (key);
    if (entry == entries.end())
        return 0.0;

    const auto* number = std::get_if<double> (&entry->second);
    return number != nullptr ? *number : 0.0;
}

const std::string& PatcherState::getString (const std::string& key) const
{
    // Static so that the returned reference outlives the call.
    static const std::string none;

    const auto entry = entries.find (key);
    if (entry == entries.end())
        return none;

    const auto* text = std::get_if<std::string> (&entry->second);
    return text != nullptr ? *text : none;
}

PatcherState& PatcherState::getSubState (const std::string& key)
{
    // A missing key is inserted as the number 0, the variant's first alternative, then replaced
    // below just like an existing number.
    auto& value = entries[key];

    if (auto* nested = std::get_if<std::unique_ptr<PatcherState>> (&value))
        return **nested;

    value = std::make_unique<PatcherState>();
    return *std::get<std::unique_ptr<PatcherState>> (value);
}

bool PatcherState::operator== (const PatcherState& other) const
{
    if (entries.size() != other.entries.size())
        return false;

    for (auto a = entries.begin(), b = other.entries.begin(); a != entries.end(); ++a, ++b)
    {
        // Both maps iterate in key order, so equal states line up whatever their insertion order.
        // Matching indices also ensure that the std::get below cannot throw.
        if (a->first != b->first || a->second.index() != b->second.index())
            return false;

        if (const auto* nested = std::get_if<std::unique_ptr<PatcherState>> (&a->second))
        {
            // Compares contents; comparing the variants would compare pointers, which differ
            // between a state and its copy.
            if (**nested != *std::get<std::unique_ptr<PatcherState>> (b->second))
                return false;
        }
        else if (a->second != b->second)
        {
            return false;
        }
    }

    return true;
}

} // namespace halcyra
