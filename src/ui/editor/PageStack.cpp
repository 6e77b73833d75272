#include "ui/editor/PageStack.h"

#include "ui/editor/MixerPage.h"
#include "ui/editor/PlaylistPage.h"
#include "ui/editor/RackPage.h"
#include "ui/editor/RollPage.h"
#include "ui/editor/SoundPage.h"

#include "ui/UiNamespace.h"

namespace velmora::ui
{

PageStack::PageStack (VelmoraAudioProcessorEditor& editor, VelmoraAudioProcessor& processor)
    : mixer (std::make_unique<MixerPage> (processor))
    , playlist (std::make_unique<PlaylistPage> (editor, processor))
    , roll (std::make_unique<RollPage> (processor))
    , sound (std::make_unique<SoundPage> (editor))
    , rack (std::make_unique<RackPage>())
{
}

PageStack::~PageStack() = default;

} // namespace velmora::ui
