/*
 * Builds the window's five pages together and owns them until the stack is destroyed.
 */
#include "ui/editor/shell/PageStack.h"

#include "processor/plugin/sides/EditorSide.h"
#include "ui/editor/pages/MixerPage.h"
#include "ui/editor/pages/PlaylistPage.h"
#include "ui/editor/pages/RackPage.h"
#include "ui/editor/pages/RollPage.h"
#include "ui/editor/pages/SoundPage.h"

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

// Defined here because the unique_ptr members need the complete page types to delete them, while
// the header only declares those types forward.
PageStack::~PageStack() = default;

} // namespace velmora::ui
