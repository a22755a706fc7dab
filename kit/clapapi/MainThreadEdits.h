#pragma once
// A private host extension of ours: the host takes the editor's edits on the main thread, as
// they are made. A CLAP host hears edits as output events of the next process or flush; a
// VST3 host wants beginEdit, performEdit and endEdit from the editor's thread at once, so our
// VST3 adapter offers this. The plug-in still stores each value for its own audio thread, and
// sends no output event for an edit the host took.
//
// ABI, version 1: get_extension(host, "kit.main-thread-edits/1") returns a pointer to
// kit_host_main_thread_edits, or null when the host does not offer it.
#include "kit/clapapi/ClapApi.h"

extern "C" {

static const char KIT_EXT_MAIN_THREAD_EDITS[] = "kit.main-thread-edits/1";

typedef struct kit_host_main_thread_edits {
    // Main thread only. Each answers whether the host took the edit; one it refuses the
    // plug-in sends as output events, as to a host without the extension. The value is plain.
    bool(CLAP_ABI* begin_gesture)(const clap_host_t* host, clap_id param_id);
    bool(CLAP_ABI* value)(const clap_host_t* host, clap_id param_id, double value);
    bool(CLAP_ABI* end_gesture)(const clap_host_t* host, clap_id param_id);
} kit_host_main_thread_edits_t;
}
