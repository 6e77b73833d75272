/*
 * Builds floating synth window parts and hands sole ownership to the caller. A layer window has
 * its shadow turned off and applyPinned() called before it is returned.
 */
#include "ui/hosting/FloatingSynthWindows.h"

#include "ui/hosting/FloatContentHost.h"
#include "ui/rack/LoomworkLayerWindow.h"

#include "ui/UiNamespace.h"

namespace velmora::ui
{

std::unique_ptr<LoomworkLayerWindow> createLayerWindow (const juce::String& title)
{
    auto window = std::make_unique<LoomworkLayerWindow> (title);
    window->setDropShadowEnabled (false);
    window->applyPinned();
    return window;
}

std::unique_ptr<FloatContentHost> createFloatContentHost() { return std::make_unique<FloatContentHost>(); }

} // namespace velmora::ui
