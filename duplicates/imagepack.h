#pragma once
#include <cstddef>
#include <cstdint>
#include <string>

// A lossless compact form of an item image: one kind byte per slot (all zero, all 0xFF, or stored)
// followed by the ten bytes of each stored slot. An empty packed text is an all-zero image.
namespace tarnby {

// The kind byte of a slot whose ten bytes follow it.
const char kPackedStoredSlot = 2;

std::string PackImage(const uint8_t* image, size_t slots);
void UnpackImage(const std::string& packed, uint8_t* image, size_t slots);

}  // namespace tarnby
