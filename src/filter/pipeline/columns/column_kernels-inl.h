// Column kernels of the separable pipeline, every family: 32f, 16s, 16u and 16s to 8u/8s.
// A dispatch unit includes only the family it instantiates; this header gathers them for
// code that wants them all. Each part is re-included once per target.
#include "filter/pipeline/columns/column_16s-inl.h"
#include "filter/pipeline/columns/column_16s8-inl.h"
#include "filter/pipeline/columns/column_16u-inl.h"
#include "filter/pipeline/columns/column_32f-inl.h"
