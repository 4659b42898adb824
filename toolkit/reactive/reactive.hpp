// reactive: the whole reactive core in one include (cells, derived values, effects,
// owners, context).
#pragma once

#include "toolkit/reactive/computation.hpp"
#include "toolkit/reactive/context.hpp"
#include "toolkit/reactive/memo.hpp"
#include "toolkit/reactive/owner.hpp"
#include "toolkit/reactive/signal.hpp"
