#pragma once

#include "ui/editor/shell/EditorSection.h"
#include "ui/rack/LoomworkPage.h"

#include "ui/UiNamespace.h"

namespace velmora::ui
{

/** The rack page: the Loomwork page, whose host is the editor's LoomworkPageBridge (snapshots and rack actions).
    The PageStack holds it; the editor places it in the Sound page's content area and the bridge shows it as a
    whole in the rack step. The Loomwork page is the page's child and fills it; the page itself takes no clicks and
    paints nothing.
*/
class RackPage : public EditorSection
{
public:
    RackPage() { addChildComponent (loomworkPage); }

    /** The Loomwork page fills the page. */
    void resized() override { loomworkPage.setBounds (getLocalBounds()); }

    /** The Loomwork page is shown and hidden with the page. */
    void visibilityChanged() override { loomworkPage.setVisible (isVisible()); }

    LoomworkPage loomworkPage;

private:
    JUCE_DECLARE_NON_COPYABLE (RackPage)
};

} // namespace velmora::ui
