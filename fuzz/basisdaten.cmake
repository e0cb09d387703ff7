find_package(Qt6 6.4 REQUIRED COMPONENTS Sql)
zembra_fuzzer(fuzz_basisdaten
  ${CMAKE_CURRENT_SOURCE_DIR}/fuzz_basisdaten.cpp
  ${CMAKE_SOURCE_DIR}/src/exchange/Basisdaten.cpp
  ${CMAKE_SOURCE_DIR}/src/core/Schema.cpp
  ${CMAKE_SOURCE_DIR}/src/core/Zahlen.cpp
  ${CMAKE_SOURCE_DIR}/src/platform/Ansi.cpp)
target_link_libraries(fuzz_basisdaten PRIVATE Qt6::Sql)
