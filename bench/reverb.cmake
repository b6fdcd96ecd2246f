# The reverb core benchmark; needs only benchmark::benchmark and halcyra_reverb.
add_executable(halcyra_reverb_bench ${CMAKE_CURRENT_LIST_DIR}/ReverbCoreBench.cpp)
target_link_libraries(halcyra_reverb_bench PRIVATE halcyra_reverb benchmark::benchmark)

# One converter stage on its own.
add_executable(halcyra_converter_bench ${CMAKE_CURRENT_LIST_DIR}/ConverterStageBench.cpp)
target_link_libraries(halcyra_converter_bench PRIVATE halcyra_reverb benchmark::benchmark halcyra_warnings)
