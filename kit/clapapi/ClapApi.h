#pragma once
// The CLAP API as this code base uses it. Upstream 1.2 headers are used when the build
// points at them; otherwise the packaged 1.1 copy is used and the few parts it lacks that we
// rely on (1.2 additions: the tail, POSIX file descriptor, audio-port configuration, remote
// controls and preset load extensions, the preset discovery factory) are declared here with the
// same names and layouts as upstream.

#if __has_include(<clap/clap.h>)
#include <clap/clap.h>
#else
#include <clap/entry.h>
#include <clap/events.h>
#include <clap/ext/audio-ports.h>
#include <clap/ext/gui.h>
#include <clap/ext/latency.h>
#include <clap/ext/note-ports.h>
#include <clap/ext/params.h>
#include <clap/ext/state.h>
#include <clap/ext/thread-check.h>
#include <clap/ext/timer-support.h>
#include <clap/host.h>
#include <clap/plugin-factory.h>
#include <clap/plugin.h>
#include <clap/process.h>
#include <clap/stream.h>
#include <clap/string-sizes.h>
#include <clap/version.h>

static CLAP_CONSTEXPR const char CLAP_EXT_RENDER[] = "clap.render";
static CLAP_CONSTEXPR const char CLAP_EXT_CONTEXT_MENU[] = "clap.context-menu/1";
static CLAP_CONSTEXPR const char CLAP_EXT_CONTEXT_MENU_COMPAT[] = "clap.context-menu.draft/0";
static CLAP_CONSTEXPR const char CLAP_EXT_TAIL[] = "clap.tail";
static CLAP_CONSTEXPR const char CLAP_EXT_POSIX_FD_SUPPORT[] = "clap.posix-fd-support";
static CLAP_CONSTEXPR const char CLAP_EXT_AUDIO_PORTS_CONFIG[] = "clap.audio-ports-config";
static CLAP_CONSTEXPR const char CLAP_EXT_CONFIGURABLE_AUDIO_PORTS[] = "clap.configurable-audio-ports/1";
static CLAP_CONSTEXPR const char CLAP_EXT_CONFIGURABLE_AUDIO_PORTS_COMPAT[] = "clap.configurable-audio-ports.draft1";
static CLAP_CONSTEXPR const char CLAP_EXT_REMOTE_CONTROLS[] = "clap.remote-controls/2";
static CLAP_CONSTEXPR const char CLAP_EXT_REMOTE_CONTROLS_COMPAT[] = "clap.remote-controls.draft/2";
static CLAP_CONSTEXPR const char CLAP_EXT_PRESET_LOAD[] = "clap.preset-load/2";
static CLAP_CONSTEXPR const char CLAP_EXT_PRESET_LOAD_COMPAT[] = "clap.preset-load.draft/2";
static const CLAP_CONSTEXPR char CLAP_PRESET_DISCOVERY_FACTORY_ID[] = "clap.preset-discovery-factory/2";
static const CLAP_CONSTEXPR char CLAP_PRESET_DISCOVERY_FACTORY_ID_COMPAT[] =
   "clap.preset-discovery-factory/draft-2";

#ifdef __cplusplus
extern "C" {
#endif

enum { CLAP_PARAM_IS_ENUM = 1 << 16 };

enum {
   CLAP_RENDER_REALTIME = 0,
   CLAP_RENDER_OFFLINE = 1,
};
typedef int32_t clap_plugin_render_mode;

typedef struct clap_plugin_tail {
   uint32_t(CLAP_ABI *get)(const clap_plugin_t *plugin);
} clap_plugin_tail_t;

typedef struct clap_host_tail {
   void(CLAP_ABI *changed)(const clap_host_t *host);
} clap_host_tail_t;

enum {
   CLAP_POSIX_FD_READ = 1 << 0,
   CLAP_POSIX_FD_WRITE = 1 << 1,
   CLAP_POSIX_FD_ERROR = 1 << 2,
};
typedef uint32_t clap_posix_fd_flags_t;

typedef struct clap_plugin_posix_fd_support {
   void(CLAP_ABI *on_fd)(const clap_plugin_t *plugin, int fd, clap_posix_fd_flags_t flags);
} clap_plugin_posix_fd_support_t;

typedef struct clap_host_posix_fd_support {
   bool(CLAP_ABI *register_fd)(const clap_host_t *host, int fd, clap_posix_fd_flags_t flags);
   bool(CLAP_ABI *modify_fd)(const clap_host_t *host, int fd, clap_posix_fd_flags_t flags);
   bool(CLAP_ABI *unregister_fd)(const clap_host_t *host, int fd);
} clap_host_posix_fd_support_t;

typedef struct clap_audio_ports_config {
   clap_id id;
   char name[CLAP_NAME_SIZE];
   uint32_t input_port_count;
   uint32_t output_port_count;
   bool has_main_input;
   uint32_t main_input_channel_count;
   const char *main_input_port_type;
   bool has_main_output;
   uint32_t main_output_channel_count;
   const char *main_output_port_type;
} clap_audio_ports_config_t;

typedef struct clap_plugin_audio_ports_config {
   uint32_t(CLAP_ABI *count)(const clap_plugin_t *plugin);
   bool(CLAP_ABI *get)(const clap_plugin_t *plugin, uint32_t index, clap_audio_ports_config_t *config);
   bool(CLAP_ABI *select)(const clap_plugin_t *plugin, clap_id config_id);
} clap_plugin_audio_ports_config_t;

typedef struct clap_audio_port_configuration_request {
   bool is_input;
   uint32_t port_index;
   uint32_t channel_count;
   const char *port_type;
   const void *port_details;
} clap_audio_port_configuration_request_t;

typedef struct clap_plugin_configurable_audio_ports {
   bool(CLAP_ABI *can_apply_configuration)(const clap_plugin_t *plugin,
                                           const struct clap_audio_port_configuration_request *requests,
                                           uint32_t request_count);
   bool(CLAP_ABI *apply_configuration)(const clap_plugin_t *plugin,
                                       const struct clap_audio_port_configuration_request *requests,
                                       uint32_t request_count);
} clap_plugin_configurable_audio_ports_t;

typedef struct clap_plugin_render {
   bool(CLAP_ABI *has_hard_realtime_requirement)(const clap_plugin_t *plugin);
   bool(CLAP_ABI *set)(const clap_plugin_t *plugin, clap_plugin_render_mode mode);
} clap_plugin_render_t;

enum {
   CLAP_CONTEXT_MENU_TARGET_KIND_GLOBAL = 0,
   CLAP_CONTEXT_MENU_TARGET_KIND_PARAM = 1,
};

typedef struct clap_context_menu_target {
   uint32_t kind;
   clap_id id;
} clap_context_menu_target_t;

enum {
   CLAP_CONTEXT_MENU_ITEM_ENTRY,
   CLAP_CONTEXT_MENU_ITEM_CHECK_ENTRY,
   CLAP_CONTEXT_MENU_ITEM_SEPARATOR,
   CLAP_CONTEXT_MENU_ITEM_BEGIN_SUBMENU,
   CLAP_CONTEXT_MENU_ITEM_END_SUBMENU,
   CLAP_CONTEXT_MENU_ITEM_TITLE,
};
typedef uint32_t clap_context_menu_item_kind_t;

typedef struct clap_context_menu_entry {
   const char *label;
   bool is_enabled;
   clap_id action_id;
} clap_context_menu_entry_t;

typedef struct clap_context_menu_check_entry {
   const char *label;
   bool is_enabled;
   bool is_checked;
   clap_id action_id;
} clap_context_menu_check_entry_t;

typedef struct clap_context_menu_item_title {
   const char *title;
   bool is_enabled;
} clap_context_menu_item_title_t;

typedef struct clap_context_menu_submenu {
   const char *label;
   bool is_enabled;
} clap_context_menu_submenu_t;

typedef struct clap_context_menu_builder {
   void *ctx;
   bool(CLAP_ABI *add_item)(const struct clap_context_menu_builder *builder,
                            clap_context_menu_item_kind_t item_kind,
                            const void *item_data);
   bool(CLAP_ABI *supports)(const struct clap_context_menu_builder *builder,
                            clap_context_menu_item_kind_t item_kind);
} clap_context_menu_builder_t;

typedef struct clap_plugin_context_menu {
   bool(CLAP_ABI *populate)(const clap_plugin_t *plugin,
                            const clap_context_menu_target_t *target,
                            const clap_context_menu_builder_t *builder);
   bool(CLAP_ABI *perform)(const clap_plugin_t *plugin,
                           const clap_context_menu_target_t *target,
                           clap_id action_id);
} clap_plugin_context_menu_t;

typedef struct clap_host_context_menu {
   bool(CLAP_ABI *populate)(const clap_host_t *host,
                            const clap_context_menu_target_t *target,
                            const clap_context_menu_builder_t *builder);
   bool(CLAP_ABI *perform)(const clap_host_t *host,
                           const clap_context_menu_target_t *target,
                           clap_id action_id);
   bool(CLAP_ABI *can_popup)(const clap_host_t *host);
   bool(CLAP_ABI *popup)(const clap_host_t *host,
                         const clap_context_menu_target_t *target,
                         int32_t screen_index,
                         int32_t x,
                         int32_t y);
} clap_host_context_menu_t;

typedef uint64_t clap_timestamp;
static const CLAP_CONSTEXPR clap_timestamp CLAP_TIMESTAMP_UNKNOWN = 0;

typedef struct clap_universal_plugin_id {
   const char *abi;
   const char *id;
} clap_universal_plugin_id_t;

enum { CLAP_REMOTE_CONTROLS_COUNT = 8 };

typedef struct clap_remote_controls_page {
   char section_name[CLAP_NAME_SIZE];
   clap_id page_id;
   char page_name[CLAP_NAME_SIZE];
   clap_id param_ids[CLAP_REMOTE_CONTROLS_COUNT];
   bool is_for_preset;
} clap_remote_controls_page_t;

typedef struct clap_plugin_remote_controls {
   uint32_t(CLAP_ABI *count)(const clap_plugin_t *plugin);
   bool(CLAP_ABI *get)(const clap_plugin_t *plugin,
                       uint32_t page_index,
                       clap_remote_controls_page_t *page);
} clap_plugin_remote_controls_t;

typedef struct clap_host_remote_controls {
   void(CLAP_ABI *changed)(const clap_host_t *host);
   void(CLAP_ABI *suggest_page)(const clap_host_t *host, clap_id page_id);
} clap_host_remote_controls_t;

enum clap_preset_discovery_location_kind {
   CLAP_PRESET_DISCOVERY_LOCATION_FILE = 0,
   CLAP_PRESET_DISCOVERY_LOCATION_PLUGIN = 1,
};

enum clap_preset_discovery_flags {
   CLAP_PRESET_DISCOVERY_IS_FACTORY_CONTENT = 1 << 0,
   CLAP_PRESET_DISCOVERY_IS_USER_CONTENT = 1 << 1,
   CLAP_PRESET_DISCOVERY_IS_DEMO_CONTENT = 1 << 2,
   CLAP_PRESET_DISCOVERY_IS_FAVORITE = 1 << 3,
};

typedef struct clap_plugin_preset_load {
   bool(CLAP_ABI *from_location)(const clap_plugin_t *plugin,
                                 uint32_t location_kind,
                                 const char *location,
                                 const char *load_key);
} clap_plugin_preset_load_t;

typedef struct clap_host_preset_load {
   void(CLAP_ABI *on_error)(const clap_host_t *host,
                            uint32_t location_kind,
                            const char *location,
                            const char *load_key,
                            int32_t os_error,
                            const char *msg);
   void(CLAP_ABI *loaded)(const clap_host_t *host,
                          uint32_t location_kind,
                          const char *location,
                          const char *load_key);
} clap_host_preset_load_t;

typedef struct clap_preset_discovery_metadata_receiver {
   void *receiver_data;
   void(CLAP_ABI *on_error)(const struct clap_preset_discovery_metadata_receiver *receiver,
                            int32_t os_error,
                            const char *error_message);
   bool(CLAP_ABI *begin_preset)(const struct clap_preset_discovery_metadata_receiver *receiver,
                                const char *name,
                                const char *load_key);
   void(CLAP_ABI *add_plugin_id)(const struct clap_preset_discovery_metadata_receiver *receiver,
                                 const clap_universal_plugin_id_t *plugin_id);
   void(CLAP_ABI *set_soundpack_id)(const struct clap_preset_discovery_metadata_receiver *receiver,
                                    const char *soundpack_id);
   void(CLAP_ABI *set_flags)(const struct clap_preset_discovery_metadata_receiver *receiver,
                             uint32_t flags);
   void(CLAP_ABI *add_creator)(const struct clap_preset_discovery_metadata_receiver *receiver,
                               const char *creator);
   void(CLAP_ABI *set_description)(const struct clap_preset_discovery_metadata_receiver *receiver,
                                   const char *description);
   void(CLAP_ABI *set_timestamps)(const struct clap_preset_discovery_metadata_receiver *receiver,
                                  clap_timestamp creation_time,
                                  clap_timestamp modification_time);
   void(CLAP_ABI *add_feature)(const struct clap_preset_discovery_metadata_receiver *receiver,
                               const char *feature);
   void(CLAP_ABI *add_extra_info)(const struct clap_preset_discovery_metadata_receiver *receiver,
                                  const char *key,
                                  const char *value);
} clap_preset_discovery_metadata_receiver_t;

typedef struct clap_preset_discovery_filetype {
   const char *name;
   const char *description;
   const char *file_extension;
} clap_preset_discovery_filetype_t;

typedef struct clap_preset_discovery_location {
   uint32_t flags;
   const char *name;
   uint32_t kind;
   const char *location;
} clap_preset_discovery_location_t;

typedef struct clap_preset_discovery_soundpack {
   uint32_t flags;
   const char *id;
   const char *name;
   const char *description;
   const char *homepage_url;
   const char *vendor;
   const char *image_path;
   clap_timestamp release_timestamp;
} clap_preset_discovery_soundpack_t;

typedef struct clap_preset_discovery_provider_descriptor {
   clap_version_t clap_version;
   const char *id;
   const char *name;
   const char *vendor;
} clap_preset_discovery_provider_descriptor_t;

typedef struct clap_preset_discovery_provider {
   const clap_preset_discovery_provider_descriptor_t *desc;
   void *provider_data;
   bool(CLAP_ABI *init)(const struct clap_preset_discovery_provider *provider);
   void(CLAP_ABI *destroy)(const struct clap_preset_discovery_provider *provider);
   bool(CLAP_ABI *get_metadata)(const struct clap_preset_discovery_provider *provider,
                                uint32_t location_kind,
                                const char *location,
                                const clap_preset_discovery_metadata_receiver_t *metadata_receiver);
   const void *(CLAP_ABI *get_extension)(const struct clap_preset_discovery_provider *provider,
                                         const char *extension_id);
} clap_preset_discovery_provider_t;

typedef struct clap_preset_discovery_indexer {
   clap_version_t clap_version;
   const char *name;
   const char *vendor;
   const char *url;
   const char *version;
   void *indexer_data;
   bool(CLAP_ABI *declare_filetype)(const struct clap_preset_discovery_indexer *indexer,
                                    const clap_preset_discovery_filetype_t *filetype);
   bool(CLAP_ABI *declare_location)(const struct clap_preset_discovery_indexer *indexer,
                                    const clap_preset_discovery_location_t *location);
   bool(CLAP_ABI *declare_soundpack)(const struct clap_preset_discovery_indexer *indexer,
                                     const clap_preset_discovery_soundpack_t *soundpack);
   const void *(CLAP_ABI *get_extension)(const struct clap_preset_discovery_indexer *indexer,
                                         const char *extension_id);
} clap_preset_discovery_indexer_t;

typedef struct clap_preset_discovery_factory {
   uint32_t(CLAP_ABI *count)(const struct clap_preset_discovery_factory *factory);
   const clap_preset_discovery_provider_descriptor_t *(CLAP_ABI *get_descriptor)(
      const struct clap_preset_discovery_factory *factory, uint32_t index);
   const clap_preset_discovery_provider_t *(CLAP_ABI *create)(
      const struct clap_preset_discovery_factory *factory,
      const clap_preset_discovery_indexer_t *indexer,
      const char *provider_id);
} clap_preset_discovery_factory_t;

#ifdef __cplusplus
}
#endif
#endif

namespace kit {
// Descriptors announce the API version the plug-in is written against, not the header copy.
inline constexpr clap_version_t kClapVersion{1, 2, 6};
}
