// Opens the region of a file that is compiled for AVX2, after all of the file's includes, so that
// library code included there keeps the build's own target and no AVX2 instruction of it reaches a
// processor without AVX2. Only code the skip's choice of path calls on the AVX2 path stands in the
// region; avx2_end.h closes it. No include guard: each file opens its own region.
#if defined(__clang__)
#pragma clang attribute push(__attribute__((target("avx2,popcnt,bmi"))), apply_to = function)
#else
#pragma GCC push_options
#pragma GCC target("avx2,popcnt,bmi")
#endif
