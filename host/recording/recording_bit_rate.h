#pragma once

#include <cstdint>

namespace corvane {

// The video bit rate of a file in bits per second: the configured kbit/s
// times 1000 (at most 4,294,967,295), or with 0 configured, three bits per
// pixel and frame-second, kept between 4 and 40 Mbit/s.
std::uint32_t recording_bit_rate(std::uint32_t bitrate_kbps, std::uint32_t width, std::uint32_t height);

}  // namespace corvane
