/* Platform settings for the SoftFloat sources, written for terrabrick (this
   file is not part of the SoftFloat release). LITTLEENDIAN is not set here:
   it is a public definition of the CMake target, so the library and every
   file that includes softfloat.h lay out extFloat80_t the same way. */
#ifndef TERRABRICK_SOFTFLOAT_PLATFORM_H
#define TERRABRICK_SOFTFLOAT_PLATFORM_H

#define INLINE static inline

#if defined(__GNUC__) || defined(__clang__)
#define SOFTFLOAT_BUILTIN_CLZ 1
#endif
#ifdef __SIZEOF_INT128__
#define SOFTFLOAT_INTRINSIC_INT128 1
#endif
#include "opts-GCC.h"

/* The exception flags are never read; keep them per thread anyway so that
   threads never share a mutable variable. */
#if defined(_MSC_VER) && !defined(__clang__)
#define THREAD_LOCAL __declspec(thread)
#else
#define THREAD_LOCAL _Thread_local
#endif

#endif
