#pragma once

// The installation's own record, kv_update.ini in the current folder: the local version and the
// operator's settings of the library, all in one section.
#define LOCAL_CONFIG_PATH ".\\kv_update.ini"
#define LOCAL_CONFIG_SECTION "UPDATE_DATA"
