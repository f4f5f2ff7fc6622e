#pragma once
#include "pallix.h"

// Events go out only while a callback is registered.
inline void SendUpdateEvent(UPDATE_CALLBACK_FUNC callback, void* module, int event, UPDATING_FILEINFO_STRUCT& info) {
  if (callback) callback(event, module, info);
}
