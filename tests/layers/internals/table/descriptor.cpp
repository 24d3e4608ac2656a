// A relative include would step past the folder names.
#include "../indexing/subscript_info.hpp"
