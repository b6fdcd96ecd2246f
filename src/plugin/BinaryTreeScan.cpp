#include "BinaryTreeScan.h"

#include <cstdint>
#include <cstring>

namespace
{
// The type markers juce::var writes in front of each value.
enum VarMarker : std::uint8_t
{
    intMarker = 1,
    boolTrueMarker = 2,
    boolFalseMarker = 3,
    doubleMarker = 4,
    stringMarker = 5,
    int64Marker = 6,
    arrayMarker = 7,
    binaryMarker = 8,
    undefinedMarker = 9
};

constexpr int maxNestingDepth = 32;

/// Walks the bytes in the order ValueTree::readFromStream reads them; any step that would run past the
/// end or read a count that does not fit makes the whole scan fail.
class TreeScanner
{
public:
    TreeScanner (const std::uint8_t* bytes, std::size_t size) noexcept : position (bytes), end (bytes + size) {}

    bool scanTree (int depth) noexcept
    {
        int numProperties = 0, numChildren = 0;

        if (depth > maxNestingDepth || ! skipNonEmptyString() || ! readCount (numProperties))
            return false;

        for (int i = 0; i < numProperties; ++i)
            if (! skipNonEmptyString() || ! scanVar (depth))
                return false;

        if (! readCount (numChildren))
            return false;

        for (int i = 0; i < numChildren; ++i)
            if (! scanTree (depth + 1))
                return false;

        return true;
    }

    std::size_t bytesScanned (const std::uint8_t* start) const noexcept
    {
        return static_cast<std::size_t> (position - start);
    }

private:
    std::size_t remaining() const noexcept { return static_cast<std::size_t> (end - position); }

    /// A zero-terminated UTF-8 string of at least one character.
    bool skipNonEmptyString() noexcept
    {
        const auto* terminator = static_cast<const std::uint8_t*> (std::memchr (position, 0, remaining()));

        if (terminator == nullptr || terminator == position)
            return false;

        position = terminator + 1;
        return true;
    }

    /// OutputStream::writeCompressedInt: a size byte (bit 7 = negative, low bits = 0..4 value bytes), then
    /// the value little-endian. Fails for negative values and for counts the remaining bytes cannot hold
    /// (every counted item takes at least one byte).
    bool readCount (int& count) noexcept
    {
        if (remaining() < 1)
            return false;

        const auto sizeByte = *position++;
        const auto numBytes = static_cast<std::size_t> (sizeByte & 0x7f);

        if ((sizeByte & 0x80) != 0 || numBytes > 4 || remaining() < numBytes)
            return false;

        std::uint32_t value = 0;

        for (std::size_t i = 0; i < numBytes; ++i)
            value |= static_cast<std::uint32_t> (position[i]) << (8 * i);

        position += numBytes;

        if (value > 0x7fffffffu || value > remaining())
            return false;

        count = static_cast<int> (value);
        return true;
    }

    /// var::writeToStream: a byte count, then (when not zero) a marker and the payload.
    bool scanVar (int depth) noexcept
    {
        int numBytes = 0;

        if (! readCount (numBytes))
            return false;

        if (numBytes == 0)
            return true;

        const auto* payloadEnd = position + numBytes;
        const auto marker = *position++;
        const auto payloadSize = static_cast<std::size_t> (numBytes - 1);

        switch (marker)
        {
            case intMarker:       return skipExactly (payloadSize, 4);
            case int64Marker:
            case doubleMarker:    return skipExactly (payloadSize, 8);
            case boolTrueMarker:
            case boolFalseMarker:
            case undefinedMarker: return payloadSize == 0;
            case stringMarker:
            case binaryMarker:    position = payloadEnd; return true;
            case arrayMarker:     return scanArray (depth, payloadEnd);
            default:              return false;
        }
    }

    bool scanArray (int depth, const std::uint8_t* payloadEnd) noexcept
    {
        int numElements = 0;

        if (depth > maxNestingDepth || ! readCount (numElements))
            return false;

        for (int i = 0; i < numElements; ++i)
            if (! scanVar (depth + 1))
                return false;

        // The array reader ignores the byte count, so it must agree with the elements.
        return position == payloadEnd;
    }

    bool skipExactly (std::size_t payloadSize, std::size_t expectedSize) noexcept
    {
        if (payloadSize != expectedSize)
            return false;

        position += payloadSize;
        return true;
    }

    const std::uint8_t* position;
    const std::uint8_t* const end;
};
} // namespace

std::optional<std::size_t> findBinaryTreeSize (const void* data, std::size_t size) noexcept
{
    if (data == nullptr || size == 0)
        return std::nullopt;

    const auto* bytes = static_cast<const std::uint8_t*> (data);
    TreeScanner scanner { bytes, size };

    if (! scanner.scanTree (0))
        return std::nullopt;

    return scanner.bytesScanned (bytes);
}
