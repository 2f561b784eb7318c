# Build settings every target of ours gets through shelfy_defaults(target):
# the warnings, -Werror when SHELFY_WERROR is on, and the sanitizers or the
# fuzzing instrumentation when those builds are chosen. Third-party headers
# come in as system includes, so their warnings stay out.

set(SHELFY_SANITIZER_FLAGS -fsanitize=address,undefined -fno-omit-frame-pointer -fno-sanitize-recover=undefined)

if((SHELFY_SANITIZE OR SHELFY_FUZZ) AND NOT CMAKE_CXX_COMPILER_ID MATCHES "Clang")
  message(WARNING "The sanitizer and fuzz builds are made with clang (-DCMAKE_CXX_COMPILER=clang++)")
endif()
if(SHELFY_FUZZ AND NOT CMAKE_CXX_COMPILER_ID MATCHES "Clang")
  message(FATAL_ERROR "SHELFY_FUZZ needs clang: libFuzzer comes with it")
endif()

function(shelfy_defaults target)
  target_compile_options(${target} PRIVATE -Wall -Wextra -Wpedantic -Wshadow -Wconversion -Wno-sign-conversion)
  if(SHELFY_WERROR)
    target_compile_options(${target} PRIVATE -Werror)
  endif()
  if(SHELFY_SANITIZE OR SHELFY_FUZZ)
    target_compile_options(${target} PRIVATE ${SHELFY_SANITIZER_FLAGS})
    target_link_options(${target} PRIVATE -fsanitize=address,undefined)
  endif()
  if(SHELFY_FUZZ)
    # Coverage feedback for the fuzzer in everything it reaches; the fuzz
    # targets themselves add the fuzzer's main.
    target_compile_options(${target} PRIVATE -fsanitize=fuzzer-no-link
      -fsanitize-coverage-ignorelist=${PROJECT_SOURCE_DIR}/tests/fuzz/pixel_loops.ignorelist)
  endif()
endfunction()
