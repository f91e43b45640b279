# Benchmarks of the data files (defined by the data work).
