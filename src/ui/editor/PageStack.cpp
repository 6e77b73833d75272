#include "ui/editor/PageStack.h"

#include "processor/plugin/VelmoraAudioProcessor.h"
#include "processor/plugin/VelmoraDocument.h"

PageStack::PageStack (VelmoraAudioProcessor& p)
    : fxMixerPanel (p)
    , playlistSource (p.getDocument().getArrangement())
    , pianoRoll (p.getDocument().getMainSequence())
    , designHostPanel (pianoRoll)
    , builtInSynthShell (builtInSynthPanel, builtInSamplerPanel, builtInSoundFontPanel, builtInKitPanel)
{
}
