# Benchmarks of the searches (defined by the search work).
