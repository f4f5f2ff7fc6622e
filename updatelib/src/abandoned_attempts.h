#pragma once
#include "connect_attempt.h"

// Each module's slot for its one attempt given up on (see ConnectAttempt). The slots live beside the
// modules, not in them: the exported classes keep the layout of the public header, by which a program
// may make modules itself.

// The module's slot, made on first use. It stays where it is until ForgetAbandonedAttempt, so the
// reference may be kept for the length of a call; only the module's own calls use it.
ConnectAttempt*& AbandonedAttemptOf(const CKVUpdateModule* module);

// At the module's end: lets go of its attempt, which runs on by itself, and of its slot.
void ForgetAbandonedAttempt(const CKVUpdateModule* module);
