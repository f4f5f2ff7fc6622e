#pragma once
#include "connect_attempt.h"

// What the library keeps for each module beside it, not in it: the exported classes keep the layout
// of the public header, by which a program may make modules itself. Made on first use; it stays where
// it is until ForgetModuleSide, so a reference may be kept for the length of a call. Only the module's
// own calls use it.

// The module's slot for its one attempt given up on (see ConnectAttempt).
ConnectAttempt*& AbandonedAttemptOf(const CKVUpdateModule* module);

// Whether the library gave the module's FTP session up (a step given up on took it), so that the next
// download logs in anew; it stays set until a connect succeeds or the module's owner disconnects.
bool& SessionLostOf(const CKVUpdateModule* module);

// At the module's end: lets go of its attempt, which runs on by itself, and of what is kept beside it.
void ForgetModuleSide(const CKVUpdateModule* module);

// Takes the module's attempt out of its slot (the caller then holds its reference), and puts one into
// a module's empty slot: AU_CHECKUPDATE passes what one call's module gave up on to the next call's.
ConnectAttempt* TakeAbandonedAttempt(const CKVUpdateModule* module);
void GiveAbandonedAttempt(const CKVUpdateModule* module, ConnectAttempt* attempt);
