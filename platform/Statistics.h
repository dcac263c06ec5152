#pragma once
// Minimum, average and maximum of a run of samples, NaN samples left out; all
// three 0 when no sample counts. The one summation order of the program: the
// chart kit's ChartArray and the importers take their figures here.
#include "platform/Types.h"

struct SampleStats {
  Double Min = 0, Avg = 0, Max = 0;
  Int64 Count = 0;  // samples that are not NaN
  // The range of the finite samples (Min and Max unless an infinity is
  // among them); 0 and 0 when none is finite.
  Double FiniteMin = 0, FiniteMax = 0;
};

SampleStats TakeStatistics(const Double* values, Int64 count);
