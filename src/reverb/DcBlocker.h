#pragma once

namespace halcyra
{

/// Removes DC with a pole at 0.9997: y = x - x1 + 0.9997 * y1.
class DcBlocker final
{
public:
    double process (double x) noexcept
    {
        const double y = x - x1 + 0.9997 * y1;
        x1 = x;
        y1 = y;
        return y;
    }

    void reset() noexcept
    {
        x1 = 0.0;
        y1 = 0.0;
    }

private:
    double x1 = 0.0;
    double y1 = 0.0;
};

} // namespace halcyra
