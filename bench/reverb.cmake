# The reverb core benchmark; needs only benchmark::benchmark and halcyra_reverb.
add_executable(halcyra_reverb_bench ${CMAKE_CURRENT_LIST_DIR}/ReverbCoreBench.cpp)
target_link_libraries(halcyra_reverb_bench PRIVATE halcyra_reverb benchmark::benchmark)
