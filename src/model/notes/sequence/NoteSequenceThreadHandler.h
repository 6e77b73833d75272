#pragma once

#include "model/ModelNamespace.h"

namespace velmora::model
{

namespace notestore
{
/** What an edit on a wrong thread calls instead of asserting (a test installs one to count them); nullptr brings
    back the assertion. Any thread may install it.
*/
using WrongThreadHandler = void (*)();
void setWrongThreadHandler (WrongThreadHandler handler) noexcept;
} // namespace notestore

} // namespace velmora::model
