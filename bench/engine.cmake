# The engine host benchmark, run against the engine tests' fake patcher so that it measures the host alone.
find_package(Threads REQUIRED)
add_executable(halcyra_engine_bench
    ${CMAKE_CURRENT_LIST_DIR}/EngineBench.cpp
    ${PROJECT_SOURCE_DIR}/tests/engine/FakePatcher.cpp
    ${PROJECT_SOURCE_DIR}/tests/engine/FakePatcherFactory.cpp)
target_include_directories(halcyra_engine_bench PRIVATE ${PROJECT_SOURCE_DIR}/tests/engine)
target_link_libraries(halcyra_engine_bench PRIVATE halcyra_engine benchmark::benchmark Threads::Threads halcyra_warnings)
