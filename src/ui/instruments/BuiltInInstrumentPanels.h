#pragma once

// The editing panels of the four built-in instruments, shown as tabs of BuiltInSynthShell: each in its own header
#include "ui/instruments/BuiltInKitPanel.h"
#include "ui/instruments/BuiltInSamplerPanel.h"
#include "ui/instruments/BuiltInSoundFontPanel.h"
#include "ui/instruments/BuiltInSynthPanel.h"
