#pragma once
// The time stamp the engine and its tools write: "YYYY-MM-DD HH:MM:SS", UTC.
#include <ctime>
#include <string>

namespace zpa {

inline std::string now() {
    time_t t = time(nullptr);
    struct tm parts;
    gmtime_r(&t, &parts);
    char text[32];
    strftime(text, sizeof text, "%Y-%m-%d %H:%M:%S", &parts);
    return text;
}

}  // namespace zpa
