// dom: the view layer in one include.
#pragma once

#include "toolkit/dom/backend.hpp"
#include "toolkit/dom/control.hpp"
#include "toolkit/dom/element.hpp"
#include "toolkit/dom/node.hpp"
#include "toolkit/dom/tags.hpp"
