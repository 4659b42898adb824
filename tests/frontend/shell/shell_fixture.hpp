// ShellFixture: the shared view fixture as the shell views use it (no provided context).
#pragma once

#include "../common/view_fixture.hpp"

using ShellFixture = ViewFixture;
