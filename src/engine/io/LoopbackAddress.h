#pragma once

#include <juce_core/juce_core.h>

#include "engine/EngineNamespace.h"

namespace velmora::engine
{

/** True exactly when the address is "https://127.0.0.1/..." or "https://127.0.0.1:PORT/..." (PORT 1 to 5 digits),
    and with plainHttpToo also "http://" ones: the only places a test may point a download at, so that a changed
    environment can never send one to another host ("@", ".", a letter after the address name another host).
*/
bool isLoopbackAddress (const juce::String& address, bool plainHttpToo);

} // namespace velmora::engine
