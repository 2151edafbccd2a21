// Placeholder translation unit for a host library without sources of its own.
// Keeps the build configurable while a stand-in is being written.
