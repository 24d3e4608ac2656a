#pragma once
// The parts of colon: operand rules, the per-class generators and the
// floating-point fill that the time ranges share.
#include <string>

#include "zenvol/zenvol.hpp"

namespace zenvol {

// The class of a range decided from its operands (0: rejected with message,
// formatted with argument when that is not empty), and for time ranges the
// format and time zone the result takes over.
struct colon_rules {
    int result = 0;
    const char* message = nullptr;
    std::string argument;
    std::string format;
    std::string zone;
};

inline colon_rules colon_refusal(const char* message, std::string argument = {})
{
    colon_rules r;
    r.message = message;
    r.argument = std::move(argument);
    return r;
}
inline colon_rules colon_result(int code)
{
    colon_rules r;
    r.result = code;
    return r;
}

// start:step:stop of a dense class T into r (already reset to the result
// class); complex classes read the real parts and fill a real row.
template <class T> void colon_generate(const zo_obj& start, const zo_obj& step, const zo_obj& stop, zo_obj& r);

// The floating-point fill: element k is k*d + a, with the end-point
// tolerance; T is double or single.
template <class T> void colon_range_fill(matrix<T>& r, T a, T d, T b);

// Datetime and duration ranges: the class rules (they convert the operands
// in ops to milliseconds) and the generator.
colon_rules colon_time_rules(Ins& ops, bool datetime_range);
void colon_generate_time(const Ins& ops, zo_obj& r, const colon_rules& rules);

} // namespace zenvol
