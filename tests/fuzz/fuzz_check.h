// What a fuzz target insists on: a broken promise stops the run with the
// input that broke it.
#pragma once

#include <cstdio>
#include <cstdlib>

#define SHELFY_FUZZ_CHECK(condition)                                                  \
  do {                                                                                \
    if (!(condition)) {                                                               \
      std::fprintf(stderr, "%s:%d: check failed: %s\n", __FILE__, __LINE__, #condition); \
      std::abort();                                                                   \
    }                                                                                 \
  } while (false)
