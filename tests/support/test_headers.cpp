// The translation unit the unit tests' precompiled headers are built for.
