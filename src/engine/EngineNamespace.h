#pragma once

#include "model/ModelNamespace.h"

/** The engine layer's namespace: it sees the names of the layers below it. */
namespace velmora::engine
{
using namespace velmora::model;
} // namespace velmora::engine

namespace velmora::engine::extensions
{
} // namespace velmora::engine::extensions

namespace velmora::engine::platform
{
using namespace velmora::model::platform;
} // namespace velmora::engine::platform
