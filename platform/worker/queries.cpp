#include <cstring>

#include "zenvol/registry.hpp"

namespace zenvol {

// Evaluation queries by name; names not known to the stand-in answer false.
bool R5MQueryInplace(const char*, void*, void*) { return false; }

bool R5MQuery(const char*, void*) { return false; }

} // namespace zenvol
