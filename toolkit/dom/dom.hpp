// dom: the view layer in one include.
#pragma once

#include "toolkit/dom/backend.hpp"
#include "toolkit/dom/control.hpp"
#include "toolkit/dom/controlled.hpp"
#include "toolkit/dom/dialog.hpp"
#include "toolkit/dom/element.hpp"
#include "toolkit/dom/layers.hpp"
#include "toolkit/dom/node.hpp"
#include "toolkit/dom/scanner_reader.hpp"
#include "toolkit/dom/tags.hpp"
