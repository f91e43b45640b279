// Placeholder until the entry features exist.
