#include "zenvol/helpers.hpp"
