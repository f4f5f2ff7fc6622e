#pragma once
#include <cstdint>
#include <string>

// Display texts of the quick-info grid: a class code and a map number as the operator reads them.
std::string CharClassName(int32_t code);
std::string MapName(int32_t number);
