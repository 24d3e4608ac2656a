// The floor reaching into a subsystem.
#include "convert/convert.hpp"
