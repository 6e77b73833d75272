#pragma once

#include <array>

#include "model/ModelNamespace.h"

namespace velmora::model
{

/** The computer keyboard's note keys for each layout (0 QWERTY, 1 AZERTY, 2 QWERTZ): two rows of 17 key codes
    (upper-case letters and the characters of the keys), the lower row the semitone offsets 0..16 and the upper row
    12..28 above the octave's C. The lower row is searched first.
*/
using ComputerKeyRows = std::array<std::array<int, 17>, 2>;

/** The three layouts' rows, in the order of the "keyboardLayout" setting. */
extern const std::array<ComputerKeyRows, 3> computerKeyLayoutRows;

} // namespace velmora::model
