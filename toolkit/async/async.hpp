// async: tasks, spawning, timers and the event loop in one include.
#pragma once

#include "toolkit/async/event_loop.hpp"
#include "toolkit/async/task.hpp"
#include "toolkit/async/timers.hpp"
