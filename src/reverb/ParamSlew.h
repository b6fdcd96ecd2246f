#pragma once

namespace halcyra
{

/// A one-pole smoother of a control value, stepped once per sample before the value is used.
class ParamSlew final
{
public:
    double next (double target, double coefficient) noexcept
    {
        value = value + (target - value) * coefficient;
        return value;
    }

    double getValue() const noexcept { return value; }

    /// Takes the value at once, as if it had been smoothed there.
    void jumpTo (double target) noexcept { value = target; }

private:
    double value = 0.0;
};

} // namespace halcyra
