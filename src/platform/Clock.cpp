/*
 * Builds LocalTime values whose text is made from their own numeric fields: the maker stores the
 * numbers, then the formatter turns them into one line. A weekday or month outside its range
 * prints as Sun or Jan, while the other numbers print as given.
 */
#include "platform/Clock.h"

#include <cstdio>

namespace platform {

std::string FormatAscTime(const LocalTime& time) {
  static const char* const kDays[] = {"Sun", "Mon", "Tue", "Wed", "Thu", "Fri", "Sat"};
  static const char* const kMonths[] = {"Jan", "Feb", "Mar", "Apr", "May", "Jun",
                                        "Jul", "Aug", "Sep", "Oct", "Nov", "Dec"};
  // Out-of-range fields must not index past the tables.
  int weekday = (time.weekday >= 0 && time.weekday < 7) ? time.weekday : 0;
  int month = (time.month >= 1 && time.month <= 12) ? time.month : 1;
  char text[64];
  std::snprintf(text, sizeof text, "%s %s %02d %02d:%02d:%02d %d\n", kDays[weekday], kMonths[month - 1], time.day,
                time.hour, time.minute, time.second, time.year);
  return text;
}

LocalTime MakeLocalTime(int year, int month, int day, int hour, int minute, int second, int weekday) {
  LocalTime t;
  t.year = year;
  t.month = month;
  t.day = day;
  t.hour = hour;
  t.minute = minute;
  t.second = second;
  t.weekday = weekday;
  // Must come last, since the formatter reads the fields set above.
  t.asctimeText = FormatAscTime(t);
  return t;
}

}  // namespace platform
