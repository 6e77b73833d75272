#pragma once

#include "ui/choosers/ChooserRequest.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <functional>
#include <memory>

#include "ui/UiNamespace.h"

namespace velmora::ui
{

/** A member holding at most one file chooser of its owner: launching a new one replaces (and deletes) the one
    before. The answer comes on the message thread, with the chosen file or an empty File when dismissed, and
    never once the slot (with its owner) is gone.
*/
class ChooserSlot
{
public:
    ChooserSlot();
    ~ChooserSlot();

    using Result = std::function<void (const juce::File&)>;

    /** Launches the request asynchronously in the system's dialog. */
    void launch (const ChooserRequest& request, Result onResult);

    /** The chooser launched last, while it is held (tests read its title and start). */
    juce::FileChooser* getChooser() const noexcept { return chooser.get(); }

private:
    std::unique_ptr<juce::FileChooser> chooser;
    std::shared_ptr<bool> alive;

    JUCE_DECLARE_NON_COPYABLE (ChooserSlot)
};

} // namespace velmora::ui
