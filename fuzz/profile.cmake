zembra_fuzzer(fuzz_profile
  ${CMAKE_CURRENT_SOURCE_DIR}/fuzz_profile.cpp
  ${CMAKE_SOURCE_DIR}/src/platform/ProfileFile.cpp
  ${CMAKE_SOURCE_DIR}/src/platform/Ansi.cpp
  ${CMAKE_SOURCE_DIR}/src/platform/Files.cpp)
