# QUON_FUZZ=ON: every library is built for libFuzzer with AddressSanitizer and
# UndefinedBehaviorSanitizer (clang only); the fuzz targets add libFuzzer's
# main (fuzz/CMakeLists.txt). Undefined behaviour stops the run like a crash,
# so that the fuzzer keeps the input.
if(NOT CMAKE_CXX_COMPILER_ID STREQUAL "Clang")
  message(FATAL_ERROR "QUON_FUZZ needs clang (CMAKE_CXX_COMPILER=clang++); this is ${CMAKE_CXX_COMPILER_ID}")
endif()
set(QUON_SANITIZERS address,undefined)
add_compile_options(-fsanitize=fuzzer-no-link,${QUON_SANITIZERS} -fno-sanitize-recover=all -fno-omit-frame-pointer)
add_link_options(-fsanitize=${QUON_SANITIZERS})
