#include "serial_world.hpp"
