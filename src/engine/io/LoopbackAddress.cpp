/*
 * Matches the address against two fixed prefixes, then allows just an optional port before a
 * required slash.
 */
#include "engine/io/LoopbackAddress.h"

#include "engine/EngineNamespace.h"

namespace velmora::engine
{

bool isLoopbackAddress (const juce::String& address, bool plainHttpToo)
{
    for (const juce::String host : { "https://127.0.0.1", "http://127.0.0.1" })
    {
        if (! address.startsWith (host) || (! plainHttpToo && host.startsWith ("http:")))
            continue;

        auto rest = address.substring (host.length());

        if (rest.startsWithChar (':'))
        {
            // Takes leading digits only: ":80x/" leaves "x/", which fails the slash test below.
            const auto port = rest.substring (1).initialSectionContainingOnly ("0123456789");

            if (port.isEmpty() || port.length() > 5)
                return false;

            rest = rest.substring (1 + port.length());
        }

        return rest.startsWithChar ('/');
    }

    return false;
}

} // namespace velmora::engine
