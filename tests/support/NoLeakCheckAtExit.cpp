// Editor test programs run the graphics driver, whose worker threads the leak checker's
// stopping of all threads was seen to crash on (under load, in the sanitizer build). These
// programs therefore skip the leak check; address and undefined-behaviour checks stay on, and
// every other test program keeps its leak check.
#if defined(__SANITIZE_ADDRESS__)
extern "C" __attribute__((visibility("default"))) const char* __asan_default_options() {
    return "leak_check_at_exit=0";
}
#endif
