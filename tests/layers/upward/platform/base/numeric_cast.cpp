// The host stand-in reaching into the library.
#include "frame/dispatch.hpp"
