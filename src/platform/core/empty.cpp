// Placeholder translation unit for a facility library that has no sources yet.
