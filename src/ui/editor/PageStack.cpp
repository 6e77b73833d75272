#include "ui/editor/PageStack.h"

#include "processor/plugin/VelmoraAudioProcessor.h"
#include "ui/editor/PlaylistPage.h"
#include "ui/editor/SoundPage.h"

PageStack::PageStack (VelmoraAudioProcessorEditor& editor, VelmoraAudioProcessor& p)
    : fxMixerPanel (p)
    , playlist (std::make_unique<PlaylistPage> (editor, p))
    , pianoRoll (p.getMainSequence())
    , designHostPanel (pianoRoll)
    , sound (std::make_unique<SoundPage> (editor))
{
}

PageStack::~PageStack() = default;
