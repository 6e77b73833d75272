/*
 * Creates the window's five pages and hands them the editor, the processor side or its document as
 * each constructor asks.
 */
#include "ui/editor/PageStack.h"

#include "processor/plugin/EditorSide.h"
#include "ui/editor/MixerPage.h"
#include "ui/editor/PlaylistPage.h"
#include "ui/editor/RackPage.h"
#include "ui/editor/RollPage.h"
#include "ui/editor/SoundPage.h"

#include "ui/UiNamespace.h"

namespace velmora::ui
{

PageStack::PageStack (VelmoraAudioProcessorEditor& editor, EditorSide& side)
    : mixer (std::make_unique<MixerPage> (side))
    , playlist (std::make_unique<PlaylistPage> (editor, side))
    , roll (std::make_unique<RollPage> (side.getDocument()))
    , sound (std::make_unique<SoundPage> (editor))
    , rack (std::make_unique<RackPage>())
{
}

// Defined here, where the includes make the page types complete, as unique_ptr needs to delete
// them.
PageStack::~PageStack() = default;

} // namespace velmora::ui
