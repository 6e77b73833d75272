/*
 * Launches a file dialog and passes on its answer only while the slot exists.
 */
#include "ui/choosers/ChooserSlot.h"

#include "ui/UiNamespace.h"

namespace velmora::ui
{

ChooserSlot::ChooserSlot()
    : alive (std::make_shared<bool> (true))
{
}

ChooserSlot::~ChooserSlot() { *alive = false; }

void ChooserSlot::launch (const ChooserRequest& request, Result onResult)
{
    chooser = std::make_unique<juce::FileChooser> (request.title, request.startFolder, request.pattern);
    chooser->launchAsync (
        getChooserFlags (request),
        [stillHere = std::weak_ptr<bool> (alive), onResult = std::move (onResult)] (const juce::FileChooser& done)
        {
            // The callback holds only a weak reference, so it cannot keep the flag alive; a
            // destroyed slot makes the lock fail and drops the answer.
            const auto held = stillHere.lock();

            if (held != nullptr && *held && onResult)
                onResult (done.getResult());
        });
}

} // namespace velmora::ui
