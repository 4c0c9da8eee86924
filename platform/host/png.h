// 8-bit grey PNG files with libpng: screenshots and reference images.
#ifndef KESTO_HOST_PNG_H
#define KESTO_HOST_PNG_H

#include <cstdint>
#include <string>
#include <vector>

namespace host {

bool writeGreyPng(const std::string& path, const uint8_t* pixels, int w, int h);
// Reads a PNG of any colour type as 8-bit grey; false when it cannot.
bool readGreyPng(const std::string& path, std::vector<uint8_t>* pixels, int* w, int* h);

}  // namespace host

#endif
