// Date-time text in the XML Schema form: 2024-03-01T14:05:09+01:00.
#pragma once

#include <string>

// The current local date and time followed by the offset of local time from UTC, daylight
// saving included.
std::string XMLDateTimeNow();

// The text for the given local date and time and an offset from UTC in minutes.
std::string XMLDateTimeText(int year, int month, int day, int hour, int minute, int second, int utcOffsetMinutes);
