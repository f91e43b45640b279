// Placeholder until the cultural features exist.
