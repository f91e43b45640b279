// Placeholder until the search features exist.
