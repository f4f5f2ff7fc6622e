/*
 * Starting values of the settings; the database ones begin empty.
 */
#include "uvar.h"

std::string DbDsn;
std::string DbUser;
std::string DbPassword;
int32_t ResetLevel = 300;
int32_t ResetGold = 0;
bool PkReset = true;
