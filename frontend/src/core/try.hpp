// try: the front end's name for the project's one propagation macro family (QM_TRY,
// QM_CO_TRY and their _VOID forms; see common/result/result.hpp). A DecimalError
// propagated out of a function answering Result becomes a PosError on the way.
#pragma once

#include "common/result/result.hpp"
