// Date-time text in the XML Schema form, through the positional format builder.
#include "text/DateTime.h"

#include "text/FormatString.h"

#include <ctime>

std::string XMLDateTimeText(int year, int month, int day, int hour, int minute, int second, int utcOffsetMinutes)
{
    std::string text = (FormatString("%01:4%-%02:2%-%03:2%T%04:2%:%05:2%:%06:2%") + year + month + day + hour + minute +
                        second)
                           .ToString();
    bool ahead = utcOffsetMinutes >= 0;
    int magnitude = ahead ? utcOffsetMinutes : -utcOffsetMinutes;
    text += (FormatString(ahead ? "+%01:2%:%02:2%" : "-%01:2%:%02:2%") + magnitude / 60 + magnitude % 60).ToString();
    return text;
}

std::string XMLDateTimeNow()
{
    // One reading of the clock gives the date, the time and the offset of the same moment.
    std::time_t now = std::time(nullptr);
    std::tm local{};
    localtime_r(&now, &local);
    return XMLDateTimeText(local.tm_year + 1900, local.tm_mon + 1, local.tm_mday, local.tm_hour, local.tm_min,
                           local.tm_sec, static_cast<int>(local.tm_gmtoff / 60));
}
