// web: the page's browser services in one include.
#pragma once

#include "toolkit/web/page.hpp"
