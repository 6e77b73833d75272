#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

#include <functional>

#include "ui/UiNamespace.h"

namespace velmora::ui
{

class SoundSetupCard;
class VelmoraAudioProcessorEditor;

/**
    The Sound page's "Set up your sound" card: shown over the window on request, its six callbacks (the output
    mode's choice and its bend range, the instrument browser, the MIDI-effect edition's web page, and done), and
    its dismissal, after which it does not come back for this instance (soundSetupSeen) nor, as a quick start, for
    new ones ("showSynthQuickStart").

    Message thread only. The callbacks hold the editor through a safe pointer: a card whose editor went does nothing.
*/
struct SoundSetupCommands
{
    /** The web pages the card opens (settings of the build). */
    static const char* const midiFxEditionAddress;
    static const char* const dawGuidesAddress;

    /** Opens a web page in the default browser (tests replace it); false when it could not. */
    static std::function<bool (const juce::URL&)>& browserLauncher();

    /** Shows the card over the whole window (once: an open card stays) and returns it. */
    static SoundSetupCard& showSoundSetupCard (VelmoraAudioProcessorEditor& editor);

    /** The first visit of the Sound page: shows the card when none is open, no saved state was read into the
        instance, the card was not answered for it, the quick start is on ("showSynthQuickStart") and no outside
        synth is loaded or loading. True when shown.
    */
    static bool showOnFirstVisit (VelmoraAudioProcessorEditor& editor);

    /** Gives a card its callbacks. */
    static void installCallbacks (VelmoraAudioProcessorEditor& editor, SoundSetupCard& card);

    /** The card's output mode choice: 0 MPE, 1 pitch wheel; the header's pill follows at once. */
    static void setOutputMode (VelmoraAudioProcessorEditor& editor, int mode);

    /** Answers the card: it is seen, the quick start is off for good, and the card goes after this message. */
    static void dismissSoundSetupCard (VelmoraAudioProcessorEditor& editor);
};

} // namespace velmora::ui
