#include "ui/editor/PageStack.h"

#include "processor/plugin/VelmoraAudioProcessor.h"

PageStack::PageStack (VelmoraAudioProcessor& p)
    : fxMixerPanel (p)
    , playlistSource (p.getArrangement())
    , pianoRoll (p.getMainSequence())
    , designHostPanel (pianoRoll)
    , builtInSynthShell (builtInSynthPanel, builtInSamplerPanel, builtInSoundFontPanel, builtInKitPanel)
{
}
