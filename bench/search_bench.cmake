# Benchmarks of the searches: the whole "Search by Name" path over a large
# sort file. bench/search_vs_tools runs it beside grep and awk on one file.
add_executable(search_bench search_bench.cpp)
target_link_libraries(search_bench PRIVATE verdant_search verdant_scripted_terminal verdant_flower_file_generator
                                           benchmark::benchmark)
