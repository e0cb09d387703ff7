find_package(Qt6 6.4 REQUIRED COMPONENTS Gui)
zembra_fuzzer(fuzz_steuerdatei
  ${CMAKE_CURRENT_SOURCE_DIR}/fuzz_steuerdatei.cpp
  ${CMAKE_SOURCE_DIR}/src/report/Steuerdatei.cpp
  ${CMAKE_SOURCE_DIR}/src/report/Seitenansicht.cpp
  ${CMAKE_SOURCE_DIR}/src/report/Pr.cpp
  ${CMAKE_SOURCE_DIR}/src/report/Aufzeichnungsflaeche.cpp
  ${CMAKE_SOURCE_DIR}/src/core/Zahlen.cpp
  ${CMAKE_SOURCE_DIR}/src/platform/Ansi.cpp)
target_link_libraries(fuzz_steuerdatei PRIVATE Qt6::Gui)
