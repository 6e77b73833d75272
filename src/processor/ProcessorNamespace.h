#pragma once

#include "engine/EngineNamespace.h"

/** The processor layer's namespace: it sees the names of the layers below it. */
namespace velmora::processor
{
using namespace velmora::model;
using namespace velmora::engine;
} // namespace velmora::processor

namespace velmora::processor::platform
{
using namespace velmora::model::platform;
using namespace velmora::engine::platform;
} // namespace velmora::processor::platform

namespace velmora::processor::rack
{
} // namespace velmora::processor::rack
