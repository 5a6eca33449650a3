// Sanitizer settings of every fuzz target. Images come and go at up to 256 MiB each: a small
// quarantine of freed memory still catches use after free of recent blocks without making
// each run touch fresh pages, and short allocation stacks keep every allocation cheap.
extern "C" const char* __asan_default_options()
{
    return "quarantine_size_mb=16:malloc_context_size=8";
}
