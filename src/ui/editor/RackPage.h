#pragma once

#include "ui/rack/LoomworkPage.h"

#include "ui/UiNamespace.h"

namespace velmora::ui
{

/** The rack page: the Loomwork page, whose host is the editor's LoomworkPageBridge (snapshots and rack actions).
    The PageStack holds it; its page is a child of the editor, which shows it in the rack step.
*/
class RackPage
{
public:
    RackPage() = default;

    /** The Loomwork page fills the Sound page's content area. */
    void layout (juce::Rectangle<int> contentArea) { loomworkPage.setBounds (contentArea); }

    LoomworkPage loomworkPage;

private:
    JUCE_DECLARE_NON_COPYABLE (RackPage)
};

} // namespace velmora::ui
