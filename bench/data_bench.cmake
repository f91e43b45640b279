# Benchmarks of the data files: the file generator, the read benchmark and the
# peak-memory driver.
add_library(verdant_flower_file_generator flower_file_generator.cpp)
target_include_directories(verdant_flower_file_generator PUBLIC ${CMAKE_CURRENT_SOURCE_DIR})
target_link_libraries(verdant_flower_file_generator PUBLIC verdant_data)

add_executable(make_flower_files make_flower_files.cpp)
target_link_libraries(make_flower_files PRIVATE verdant_flower_file_generator)

add_executable(read_bench read_bench.cpp)
target_link_libraries(read_bench PRIVATE verdant_flower_file_generator benchmark::benchmark)

add_executable(read_rss read_rss.cpp)
target_link_libraries(read_rss PRIVATE verdant_data)
