#pragma once
// Stand-in only: the evaluator behind the registry's query "evalc_internal"
// (zvworker). The interpreter installs its own; the library never sees this.
#include "zenvol/zo_obj.hpp"

namespace zenvol::registry {

// The text's value, or a value of type code 0 when the text gives none.
// Without an evaluator the query fails.
using text_evaluator = zo_obj (*)(const char* text);
void set_text_evaluator(text_evaluator evaluate);

} // namespace zenvol::registry
