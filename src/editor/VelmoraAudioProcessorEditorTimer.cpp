/*
 * Each timer tick of the editor runs autosaveTick and nothing else.
 */
#include "VelmoraAudioProcessorEditor.h"

#include "processor/VelmoraAudioProcessor.h"

void VelmoraAudioProcessorEditor::timerCallback() { autosaveTick(); }
