zembra_fuzzer(fuzz_frames
  ${CMAKE_CURRENT_SOURCE_DIR}/fuzz_frames.cpp
  ${CMAKE_SOURCE_DIR}/src/devices/FrameParser.cpp)
