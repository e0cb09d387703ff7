zembra_fuzzer(fuzz_bfs
  ${CMAKE_CURRENT_SOURCE_DIR}/fuzz_bfs.cpp
  ${CMAKE_SOURCE_DIR}/src/core/Bufferdatei.cpp
  ${CMAKE_SOURCE_DIR}/src/core/Codecs.cpp
  ${CMAKE_SOURCE_DIR}/src/platform/Ansi.cpp)
