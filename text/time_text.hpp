#pragma once
// Display texts of datetime, duration and calendarDuration values, with the
// optional format (input 1) and locale (input 2) that string and char accept.
#include <string>

#include "zenvol/zenvol.hpp"

namespace zenvol {

struct time_text_options {
    std::string format;
    std::string locale;
};

// Input 0 is a value of the named class. Each reader starts from the value's
// own format and ICU's default locale; a format of [] (or any empty value of
// a numeric or time class) keeps the value's own.
time_text_options apply_datetime_text_options(const Ins& in);
time_text_options apply_duration_text_options(const Ins& in);
time_text_options apply_calendar_duration_text_options(const Ins& in);

// Element k of texts from element k of the datetime ("NaT" for not-a-time).
void datetime_to_text(const datetime& value, const std::string& format, const std::string& locale,
                      matrix<std::string>& texts);

// The texts of a time value (code 33, 34 or 35) under its options, one per
// element of its data, with the data's dimensions.
std::shared_ptr<matrix<std::string>> time_texts(const Ins& in);

} // namespace zenvol
