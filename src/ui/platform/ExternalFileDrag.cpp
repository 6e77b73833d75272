/*
 * Starts a desktop drag of files through JUCE, unless a replacement handler is installed, in which
 * case that handler alone runs and its result is returned.
 */
#include "ui/platform/ExternalFileDrag.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include "ui/UiNamespace.h"

namespace velmora::ui
{

namespace
{
ExternalFileDragHandler& replacedHandler()
{
    // Built empty on first use, so the JUCE path is the default.
    static ExternalFileDragHandler handler;
    return handler;
}
} // namespace

bool startExternalFileDrag (const juce::StringArray& files)
{
    if (auto& handler = replacedHandler())
        return handler (files);

    return juce::DragAndDropContainer::performExternalDragDropOfFiles (files, false, nullptr, nullptr);
}

void setExternalFileDragHandler (ExternalFileDragHandler handler) { replacedHandler() = std::move (handler); }

} // namespace velmora::ui
