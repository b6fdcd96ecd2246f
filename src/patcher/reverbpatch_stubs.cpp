// Temporary: presets, data refs and messages until their own files land.

#include "reverbpatch.h"

namespace halcyra
{

void reverbpatch::writePreset (PatcherState&) {}
void reverbpatch::readPreset (MillisecondTime, PatcherState&) {}
std::string reverbpatch::tagName (MessageTag) const { return {}; }
void reverbpatch::processMidiEvent (MillisecondTime, int, const std::uint8_t*, std::size_t) {}
void reverbpatch::onNumberMessage (MessageTag, MessageTag, MillisecondTime, double) {}
void reverbpatch::onListMessage (MessageTag, MessageTag, MillisecondTime, const PatchList&) {}
void reverbpatch::onBangMessage (MessageTag, MessageTag, MillisecondTime) {}

} // namespace halcyra
